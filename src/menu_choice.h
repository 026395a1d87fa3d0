// The menu's choices, and the one place where a number read becomes one.
#ifndef MENU_CHOICE_H_
#define MENU_CHOICE_H_

#include <cstdint>

#include "avl_tree.h"

// In the menu's order: insert is 1, exit is 7.
enum class MenuChoice { none, insert, remove, search, inorder, preorder, postorder, exit };

// Returns the choice `number` stands for, or none when it is not on the menu.
constexpr MenuChoice menu_choice(int32_t number) {
  return number >= 1 && number <= 7 ? static_cast<MenuChoice>(number) : MenuChoice::none;
}

// Returns true for insert, delete and search, which ask for a value.
constexpr bool takes_value(MenuChoice c) {
  return c == MenuChoice::insert || c == MenuChoice::remove || c == MenuChoice::search;
}

// Returns true for the three orders.
constexpr bool is_traversal(MenuChoice c) {
  return c == MenuChoice::inorder || c == MenuChoice::preorder || c == MenuChoice::postorder;
}

// Returns the tree operation that a choice taking a value runs on it.
constexpr PathKind path_kind_of(MenuChoice c) {
  return c == MenuChoice::insert   ? PathKind::insertion
         : c == MenuChoice::remove ? PathKind::deletion
                                   : PathKind::search;
}

#endif  // MENU_CHOICE_H_
