// The menu's choices, and the one place where a number read becomes one.
#ifndef MENU_CHOICE_H_
#define MENU_CHOICE_H_

#include <cstdint>

#include "avl_tree.h"

// In the menu's order: insert is 1, exit is 7.
enum class MenuChoice { none, insert, remove, search, inorder, preorder, postorder, exit };

// Returns the choice `number` stands for, or none when it is not on the menu.
constexpr MenuChoice menu_choice(int32_t number) {
  // One comparison: below 1 wraps past 6.
  return static_cast<uint32_t>(number) - 1 < 7 ? static_cast<MenuChoice>(number) : MenuChoice::none;
}

// Returns true for insert, delete and search, which ask for a value.
constexpr bool takes_value(MenuChoice c) {
  // Insert, delete and search are 1 to 3: one comparison.
  return static_cast<uint32_t>(c) - static_cast<uint32_t>(MenuChoice::insert) <
         static_cast<uint32_t>(MenuChoice::inorder) - static_cast<uint32_t>(MenuChoice::insert);
}

// Returns true for the three orders.
constexpr bool is_traversal(MenuChoice c) {
  return c == MenuChoice::inorder || c == MenuChoice::preorder || c == MenuChoice::postorder;
}

// Returns the tree operation that a choice taking a value runs on it;
// requires takes_value(c).
constexpr PathKind path_kind_of(MenuChoice c) {
  // The two enums list insert, delete and search in the same order.
  static_assert(static_cast<int>(MenuChoice::remove) - static_cast<int>(MenuChoice::insert) ==
                    static_cast<int>(PathKind::deletion) - static_cast<int>(PathKind::insertion),
                "insert and delete one apart in both");
  static_assert(static_cast<int>(MenuChoice::search) - static_cast<int>(MenuChoice::insert) ==
                    static_cast<int>(PathKind::search) - static_cast<int>(PathKind::insertion),
                "insert and search two apart in both");
  return static_cast<PathKind>(static_cast<int>(c) - static_cast<int>(MenuChoice::insert));
}

#endif  // MENU_CHOICE_H_
