// The trace's narration: every sentence it says, each a function of the
// facts of the step it belongs to (values, the names the recorder gives
// nodes, balance factors and heights read from the step's tree), never of
// the live tree. The recorder (trace.h) gathers the facts and says these.
#ifndef NARRATION_H_
#define NARRATION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menu_choice.h"
#include "tree_events.h"

// A node as the narration names it, with its balance factor.
struct NamedFactor {
  int32_t value = 0;
  int32_t balance = 0;
};

// Returns what the continue question will meet in `waiting`, the input not
// read yet, as a clause: '"abc" stays in the input, so the continue question
// takes its "a", which ends the run'; "" when nothing is waiting (or, with
// `glued_only`, when what waits is not glued to what was read).
std::string continue_clause(std::string_view waiting, bool glued_only);

// A choice that could not be read ("choice: out of range (...), so an
// invalid choice"), then `follows` (a continue_clause(), or "").
std::string unreadable_choice_sentence(bool out_of_range, const std::string& follows);
// An operation's value that could not be read.
std::string unreadable_value_sentence(MenuChoice choice, bool out_of_range,
                                      const std::string& follows);
// A number on no line of the menu.
std::string off_menu_sentence(int32_t choice);

// Returns the operation as the steps name it: "insert 30", "delete 5",
// "search 7" for a choice that takes a value, "inorder", "preorder",
// "postorder" for a traversal.
std::string operation_named(MenuChoice choice, int32_t value);
// The line a traversal starts with: "in-order traversal of the tree (...):".
std::string traversal_sentence(MenuChoice order);
// What the dialogue prints for a traversal: "  it prints 1 2 3".
std::string printed_sentence(const std::vector<int32_t>& visited);

// Returns the path as "50 (35 < 50, left) -> 35 (equal, left) -> 30 (35 > 30,
// right)": each node with the comparison made there and the way taken; a
// node where a search stops reads "40 (equal)".
std::string path_text(const std::vector<int32_t>& path, int32_t value, PathKind how);
// The way an operation went: `path` the values met, `found` whether a
// search or deletion found its value.
std::string descent_sentence(const std::string& operation, MenuChoice choice, int32_t value,
                             const std::vector<int32_t>& path, bool found,
                             const std::string& follows);

std::string no_memory_sentence();
// rotate_left(pivot) or rotate_right(pivot): `raised` takes its place.
std::string rotation_sentence(bool left, int32_t pivot, int32_t raised);

// Returns "left-right case, double rotation" and the like.
std::string case_in_words(RotationCase c);

// The node out of balance after an insertion, named `name`, with its
// subtrees' heights; `value` went left or right at its heavy child `child`.
std::string insert_imbalance_sentence(const std::string& name, int32_t balance, int32_t left,
                                      int32_t right, int32_t value, bool went_left,
                                      const std::string& child, bool equal_to_child,
                                      RotationCase c);
// The nodes above it out of balance too, which mending `lowest` mends.
std::string mended_above_sentence(const std::vector<NamedFactor>& above, int32_t lowest);
// The node out of balance after a deletion, and its heavy child's factor.
std::string delete_imbalance_sentence(const std::string& name, int32_t balance, int32_t left,
                                      int32_t right, const std::string& child,
                                      int32_t child_balance, RotationCase c);
// A node found out of balance in the middle of a repair: the middle node of
// a double rotation (`middle`, named by value), or a node above a deletion's
// repair.
std::string still_unbalanced_sentence(bool middle, const std::string& name, int32_t left,
                                      int32_t right);

// `who` takes its in-order successor's value; `path` names the way to it.
std::string successor_sentence(const std::string& who, int32_t successor,
                               const std::vector<std::string>& path);
// Going down for the successor's value, the deletion met another node
// holding it first.
std::string stops_above_successor_sentence(int32_t value);
// `who` leaves the tree: a leaf, or a node whose left child takes its place.
std::string unlinked_sentence(const std::string& who, bool has_left_child, int32_t left_child);

// Names a node: "35", or with its place when another node holds the same
// value, "35 (the left child of 50)".
std::string named_with_place(int32_t value, const std::string& place);
// Returns "the root", or "the left child of <parent>".
std::string place_named(bool is_root, bool left, const std::string& parent);
// The successor's own node ("the successor's own node, 40 (...),"), its
// place given unless it hangs from the node that took its value.
std::string successor_own_node(int32_t value, const std::string& place);

// What a tree too large to draw is summed up as: "tree: 2001 values,
// height 11", its height in levels.
std::string size_summary(size_t count, int32_t levels);

#endif  // NARRATION_H_
