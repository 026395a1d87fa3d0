/*
 * Checks a tree against heights and order worked out afresh from its links, and captures what a
 * traversal writes. The height check runs first and the order check follows only if it found
 * nothing, with an empty string meaning no fault in both. A separate recursive walk builds the
 * text that a traversal's output can be compared with.
 */
#include "tree_invariants.h"

#include <algorithm>

#include "console.h"

namespace {

// Returns the true height of the subtree (-1 when empty) and records the
// first fault met, checking each node against its recomputed children.
int checked_height(const node* n, std::string* fault) {
  if (n == nullptr) return -1;
  int left = checked_height(n->left, fault);
  int right = checked_height(n->right, fault);
  // An empty child counts as -1, so a leaf gets max(-1, -1) + 1 = 0.
  int actual = std::max(left, right) + 1;
  // Both subtrees have been checked by now, so a fault from below, left before right, is kept.
  if (fault->empty()) {
    if (n->ht != actual) {
      *fault = "node " + std::to_string(n->data) + " stores ht " + std::to_string(n->ht) +
               ", true height " + std::to_string(actual);
    } else if (left - right < -1 || left - right > 1) {
      *fault = "node " + std::to_string(n->data) + " has balance " + std::to_string(left - right);
    } else if (n->tilt != left - right) {
      *fault = "node " + std::to_string(n->data) + " stores tilt " + std::to_string(n->tilt) +
               ", true balance " + std::to_string(left - right);
    }
  }
  // Passing up the recomputed height keeps one wrong ht from making the ancestors look wrong too.
  return actual;
}

void collect(const node* n, std::vector<int32_t>* out) {
  if (n == nullptr) return;
  collect(n->left, out);
  out->push_back(n->data);
  collect(n->right, out);
}

}  // namespace

std::vector<int32_t> inorder_values(const node* root) {
  std::vector<int32_t> values;
  collect(root, &values);
  return values;
}

std::string tree_fault(const node* root) {
  std::string fault;
  checked_height(root, &fault);
  if (!fault.empty()) return fault;
  std::vector<int32_t> values = inorder_values(root);
  // Equal neighbours count as sorted, so repeated values pass on either side.
  if (!std::is_sorted(values.begin(), values.end())) return "in-order walk is not sorted";
  return "";
}

std::string written_by(void (*traversal)(const node*), const node* root) {
  std::string out;
  {
    // Leaving this block ends the scope first, then the console, before the text is returned.
    Console memory("", &out);
    ConsoleScope scope(memory);
    traversal(root);
  }
  return out;
}

namespace {

void plain_walk(const node* n, WalkOrder order, std::string* out) {
  if (n == nullptr) return;
  if (order == WalkOrder::pre) *out += std::to_string(n->data) + " ";
  plain_walk(n->left, order, out);
  if (order == WalkOrder::in) *out += std::to_string(n->data) + " ";
  plain_walk(n->right, order, out);
  if (order == WalkOrder::post) *out += std::to_string(n->data) + " ";
}

}  // namespace

std::string walk_plainly(const node* root, WalkOrder order) {
  std::string out;
  plain_walk(root, order, &out);
  return out;
}
