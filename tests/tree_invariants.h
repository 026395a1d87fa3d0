// Looking at a tree from outside, for the tests and the fuzzer: checks of
// its invariants, its values, and what a traversal writes.
#ifndef TREE_INVARIANTS_H_
#define TREE_INVARIANTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "avl_tree.h"

// Returns "" when order, stored heights and balance all hold under `root`,
// otherwise a description of the first fault found.
std::string tree_fault(const node* root);

// Returns the values under `root` in in-order.
std::vector<int32_t> inorder_values(const node* root);

// Returns what `traversal` (inorder, preorder or postorder) writes for `root`.
std::string written_by(void (*traversal)(const node*), const node* root);

#endif  // TREE_INVARIANTS_H_
