// A tree owned by one test: made by inserting values, given back to the pool
// at the end.
#ifndef TEST_TREE_H_
#define TEST_TREE_H_

#include <cstdint>
#include <initializer_list>

#include "avl_tree.h"

struct Tree {
  node* root = nullptr;
  explicit Tree(std::initializer_list<int32_t> values = {}) {
    for (int32_t v : values) root = insert(root, v);
  }
  ~Tree() { destroy_tree(root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
};

#endif  // TEST_TREE_H_
