// avl: an interactive console program over an AVL tree of integers.
#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"

namespace {
node* root = nullptr;  // The one tree of the run; empty at start.
}  // namespace

int main() {
  int status = menu_loop(root);
  destroy_tree(root);
  root = nullptr;
  console().flush();
  return status;
}
