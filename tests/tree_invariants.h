// Looking at a tree from outside, for the tests and the fuzzer: checks of
// its invariants, its values, and what a traversal writes.
#ifndef TREE_INVARIANTS_H_
#define TREE_INVARIANTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "avl_tree.h"

// Returns "" when order, stored heights, balance and tilts all hold under `root`,
// otherwise a description of the first fault found.
std::string tree_fault(const node* root);

// Returns the values under `root` in in-order.
std::vector<int32_t> inorder_values(const node* root);

// Returns what `traversal` (inorder, preorder or postorder) writes for `root`.
std::string written_by(void (*traversal)(const node*), const node* root);

// The traversals' orders, as walk_plainly() takes them.
enum class WalkOrder { pre, in, post };

// Returns what a traversal in `order` should write for `root`, from the
// plain recursive walk, with no fetching ahead.
std::string walk_plainly(const node* root, WalkOrder order);

#endif  // TREE_INVARIANTS_H_
