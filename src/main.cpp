// avl: an interactive console program over an AVL tree of integers.
#include <unistd.h>

#include <string>

#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"

namespace {

node* root = nullptr;  // The one tree of the run; empty at start.

constexpr int kTrouble = 2;

// Writes "avl: <what>" as a line on standard error.
void report(const std::string& what) {
  const std::string line = "avl: " + what + "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

int main() {
  int status = menu_loop(root);
  // Everything written goes out before the tree is freed, which takes a while
  // for a large tree: the user sees the last words at once.
  Console& io = console();
  io.flush();
  if (io.failed()) {
    report(io.failure());
    status = kTrouble;
  }
  destroy_tree(root);
  root = nullptr;
  return status;
}
