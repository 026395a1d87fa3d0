// The operations of a session file run on the tree with no console at all:
// the floor of what the session costs. The file is parsed before the clock
// starts; traversals walk the tree and sum the values instead of writing.
// Prints the seconds the operations took.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "tree_output.h"

namespace {

struct Op {
  int choice;
  int32_t value;
};

// Reads "choice [value] answer" records until choice 7 or the end.
std::vector<Op> parse(const std::string& text) {
  std::vector<Op> ops;
  const char* p = text.c_str();
  auto next_int = [&p](int64_t* out) {
    char* end = nullptr;
    *out = std::strtoll(p, &end, 10);
    bool ok = end != p;
    p = end;
    return ok;
  };
  int64_t choice = 0, value = 0;
  while (next_int(&choice)) {
    Op op{static_cast<int>(choice), 0};
    if (choice >= 1 && choice <= 3) {
      if (!next_int(&value)) break;
      op.value = static_cast<int32_t>(value);
    }
    ops.push_back(op);
    if (choice == 7) break;
    while (*p == ' ' || *p == '\n') ++p;
    if (*p != '\0') ++p;  // the continue answer
  }
  return ops;
}

int64_t sum_inorder(const node* n) {
  if (n == nullptr) return 0;
  return sum_inorder(n->left) + n->data + sum_inorder(n->right);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tree_only SESSION_FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<Op> ops = parse(text);

  const auto start = std::chrono::steady_clock::now();
  node* root = nullptr;
  int64_t seen = 0;
  for (const Op& op : ops) {
    switch (op.choice) {
      case 1:
        root = insert(root, op.value);
        break;
      case 2:
        root = deleteNode(root, op.value);
        break;
      case 3:
        seen += search(root, op.value) != nullptr;
        break;
      case 4:
      case 5:
      case 6:
        seen += sum_inorder(root);
        break;
      default:
        break;
    }
  }
  destroy_tree(root);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %lld\n", took.count(), static_cast<long long>(seen));
  return 0;
}
