// A program that misuses the tree on purpose, so that the test suite can
// check that the memory checkers still see it through the node pool:
//   faulty_tree_user leak               forgets one node instead of giving it back
//   faulty_tree_user use-after-release  reads a node after giving it back
// Run under valgrind or a sanitizer build, each must be reported as an error.
#include <cstdio>
#include <cstring>

#include "avl_tree.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  node* root = nullptr;
  for (int32_t v = 1; v <= 100; ++v) root = insert(root, v);
  if (std::strcmp(argv[1], "leak") == 0) {
    node* n = root;
    while (n->left->left != nullptr) n = n->left;
    n->left = nullptr;  // the leftmost leaf is lost, not given back
    destroy_tree(root);
    return 0;
  }
  if (std::strcmp(argv[1], "use-after-release") == 0) {
    const node* gone = search(root, 1);
    root = deleteNode(root, 1);
    volatile int32_t value = gone->data;
    std::printf("%d\n", static_cast<int>(value));
    destroy_tree(root);
    return 0;
  }
  return 2;
}
