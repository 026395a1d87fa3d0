// Checks of the tree's invariants, shared by the tests and the fuzzer.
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

#endif  // TREE_INVARIANTS_H_
