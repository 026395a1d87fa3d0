// avl with its speed-ups switched off one by one, for the benchmarks to
// compare against: the same dialogue, byte for byte.
//   avl_variant [--no-lookahead] [--no-huge-pages] [--plain-walk] < session
#include <cstring>

#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"
#include "node_pool.h"
#include "path_walk.h"

int main(int argc, char** argv) {
  bool lookahead = true, huge_pages = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-lookahead") == 0) lookahead = false;
    if (std::strcmp(argv[i], "--no-huge-pages") == 0) huge_pages = false;
    if (std::strcmp(argv[i], "--plain-walk") == 0) set_wide_walk(false);
  }
  node_pool().set_huge_pages(huge_pages);
  node* root = nullptr;
  int status = menu_loop(root, MenuHooks{}, lookahead);
  console().flush();
  destroy_tree(root);
  return status;
}
