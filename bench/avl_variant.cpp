// avl with its speed-ups switched off one by one, for the benchmarks to
// compare against: the same dialogue, byte for byte.
//   avl_variant [--no-lookahead] [--no-huge-pages] < session
#include <cstring>

#include "avl_tree.h"
#include "console.h"
#include "huge_page_heap.h"
#include "menu_loop.h"

int main(int argc, char** argv) {
  bool lookahead = true, huge_pages = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-lookahead") == 0) lookahead = false;
    if (std::strcmp(argv[i], "--no-huge-pages") == 0) huge_pages = false;
  }
  if (huge_pages) prefer_huge_pages_for_heap();
  node* root = nullptr;
  int status = menu_loop(root, MenuHooks{}, lookahead);
  console().flush();
  destroy_tree(root);
  return status;
}
