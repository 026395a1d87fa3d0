// The menu's choices as the tree sees them: which operation a choice that
// takes a value runs. Below both the dialogue and the lookahead, which read
// the same choices.
#ifndef MENU_CHOICES_H_
#define MENU_CHOICES_H_

#include <cstdint>

#include "avl_tree.h"

// Returns the tree operation that menu choice 1, 2 or 3 runs on its value.
inline PathKind path_kind_of(int32_t choice) {
  return choice == 1 ? PathKind::insertion : choice == 2 ? PathKind::deletion : PathKind::search;
}

#endif  // MENU_CHOICES_H_
