#include "avl_tree.h"

#include <cstdlib>
#include <new>

#include "console.h"
#include "node_pool.h"
#include "tree_events.h"

TreeEventHook tree_event_hook = nullptr;

namespace {

// Deeper than any tree that keeps the balance invariant: an AVL tree of
// height 128 holds more than 2^80 nodes.
constexpr size_t kMaxDepth = 128;

// Tells the hook, if any, of `event`. The events are rare, so the test
// costs nothing measurable when tracing is off.
inline void report(const TreeEvent& event) {
  if (tree_event_hook != nullptr) tree_event_hook(event);
}

void report_imbalance(TreeEvent::Kind kind, const node* n, const node* child, int32_t value,
                      bool went_left) {
  if (tree_event_hook == nullptr) return;
  report({kind, n, child, value, balance_factor(n), balance_factor(child), went_left});
}

// A child's share of its parent's height: its own height plus the edge to it.
int32_t contribution(const node* child) { return child != nullptr ? child->ht + 1 : 0; }

// Balance for a node whose left side is two higher than its right (after a
// deletion); the left child's balance picks single or double rotation.
node* repair_left_heavy(node* n) {
  report_imbalance(TreeEvent::Kind::delete_imbalance, n, n->left, n->data, false);
  if (balance_factor(n->left) < 0) n->left = rotate_left(n->left);
  return rotate_right(n);
}

// Mirror image of repair_left_heavy.
node* repair_right_heavy(node* n) {
  report_imbalance(TreeEvent::Kind::delete_imbalance, n, n->right, n->data, false);
  if (balance_factor(n->right) > 0) n->right = rotate_right(n->right);
  return rotate_left(n);
}

enum class Order { pre, in, post };

// Walks the subtree under `n`, calling visit(node) at each node in `order`.
// The walk is a chain of cache misses, each child's address read from its
// parent; two prefetches break it up. A node's right child is fetched on
// entry, to be warm once the left subtree is done. And while a node's left
// subtree is walked, the left spine of its right subtree, where the walk
// goes next, is fetched one level further each time the walk passes from a
// left subtree to a right one: `spine` is that cursor for the nearest
// ancestor whose left subtree holds `n`. Every field is read before visit(),
// which may give the node back.
template <Order order, typename Node, typename Visit>
void walk(Node* n, const node** spine, const Visit& visit) {
  if (n == nullptr) return;
  Node* const left = n->left;
  Node* const right = n->right;
  __builtin_prefetch(right);
  const node* right_spine = right;
  if (order == Order::pre) visit(n);
  walk<order>(left, &right_spine, visit);
  if (order == Order::in) visit(n);
  if (*spine != nullptr) {
    *spine = (*spine)->left;
    __builtin_prefetch(*spine);
  }
  walk<order>(right, spine, visit);
  if (order == Order::post) visit(n);
}

template <Order order, typename Node, typename Visit>
void walk(Node* root, const Visit& visit) {
  const node* no_spine = nullptr;
  walk<order>(root, &no_spine, visit);
}

template <Order order>
void write_values(const node* root) {
  Console& out = console();
  walk<order>(root, [&out](const node* n) { out.write_value(n->data); });
}

}  // namespace

node* create(int32_t value) {
  static_assert(sizeof(node) <= NodePool::kSlotSize && alignof(node) <= NodePool::kSlotSize,
                "a node fits one pool slot");
  void* const slot = node_pool().allocate();
  if (slot == nullptr) {
    console().write("\nMemory can't be allocated\n");
    report({TreeEvent::Kind::allocation_failed, nullptr, nullptr, value, 0, 0, false});
    return nullptr;
  }
  node* const n = new (slot) node{value, 0, nullptr, nullptr};
  report({TreeEvent::Kind::node_created, n, nullptr, value, 0, 0, false});
  return n;
}

int32_t height(const node* n) {
  if (n == nullptr) return 0;
  int32_t left = contribution(n->left);
  int32_t right = contribution(n->right);
  return left > right ? left : right;
}

int32_t balance_factor(const node* n) {
  if (n == nullptr) return 0;
  return contribution(n->left) - contribution(n->right);
}

// The analyzer cannot follow that a balance factor of +2 or -2, read from the
// stored heights, means the child on the heavy side exists; every caller
// rotates only there, so the child these two take is never null.
node* rotate_left(node* x) {
  node* y = x->right;  // NOLINT(clang-analyzer-core.NullDereference): see above
  x->right = y->left;
  y->left = x;
  x->ht = height(x);  // x first: it now hangs below y.
  y->ht = height(y);
  report({TreeEvent::Kind::rotated_left, x, y, x->data, 0, 0, false});
  return y;
}

node* rotate_right(node* x) {
  node* y = x->left;
  x->left = y->right;  // NOLINT(clang-analyzer-core.NullDereference): see above
  y->right = x;
  x->ht = height(x);
  y->ht = height(y);
  report({TreeEvent::Kind::rotated_right, x, y, x->data, 0, 0, false});
  return y;
}

node* insert(node* root, int32_t value) {
  // Down: the path to the empty link where the new leaf goes.
  node* path[kMaxDepth];
  size_t depth = 0;
  for (node* n = root; n != nullptr; n = n->data < value ? n->right : n->left) {
    if (depth == kMaxDepth) std::abort();  // only a tree that breaks the invariants
    path[depth++] = n;
  }
  node* child = create(value);
  if (child == nullptr) return root;
  // Up: link the changed subtree in, rebalance, refresh the height. Once a
  // subtree keeps its root and its height, nothing above it changes.
  while (depth > 0) {
    node* const before = path[--depth];
    node* n = before;
    if (n->data < value) {
      n->right = child;
      if (balance_factor(n) == -2) {
        // The side the value took at the child decides single or double.
        report_imbalance(TreeEvent::Kind::insert_imbalance, n, n->right, value,
                         !(n->right->data < value));
        if (n->right->data < value) {
          n = rotate_left(n);
        } else {
          n->right = rotate_right(n->right);
          n = rotate_left(n);
        }
      }
    } else {
      n->left = child;  // Equal values go left.
      if (balance_factor(n) == 2) {
        report_imbalance(TreeEvent::Kind::insert_imbalance, n, n->left, value,
                         value <= n->left->data);
        if (value <= n->left->data) {
          n = rotate_right(n);
        } else {
          n->left = rotate_left(n->left);
          n = rotate_right(n);
        }
      }
    }
    const int32_t ht = height(n);
    if (n == before && n->ht == ht) return root;
    n->ht = ht;
    child = n;
  }
  return child;
}

node* deleteNode(node* root, int32_t value) {
  // Down: the path to the node that leaves, with the side taken at each step.
  // A node with a right subtree takes its in-order successor's value, and the
  // descent goes on into that subtree for the successor's value.
  node* path[kMaxDepth];
  bool went_right[kMaxDepth];
  size_t depth = 0;
  node* child = nullptr;
  for (node* n = root;;) {
    if (n == nullptr) return root;         // not stored: nothing changed
    if (depth == kMaxDepth) std::abort();  // only a tree that breaks the invariants
    if (n->data < value) {
      path[depth] = n;
      went_right[depth++] = true;
      n = n->right;
    } else if (n->data > value) {
      path[depth] = n;
      went_right[depth++] = false;
      n = n->left;
    } else if (n->right != nullptr) {
      const node* successor = n->right;
      while (successor->left != nullptr) successor = successor->left;
      report({TreeEvent::Kind::successor_copied, n, successor, n->data, 0, 0, false});
      n->data = successor->data;
      value = n->data;
      path[depth] = n;
      went_right[depth++] = true;
      n = n->right;
    } else {
      child = n->left;
      report({TreeEvent::Kind::unlinked, n, child, n->data, 0, 0, false});
      node_pool().release(n);
      break;
    }
  }
  // Up: as in insert, stopping where a subtree keeps its root and height.
  while (depth > 0) {
    node* const before = path[--depth];
    node* n = before;
    if (went_right[depth]) {
      n->right = child;
      if (balance_factor(n) == 2) n = repair_left_heavy(n);
    } else {
      n->left = child;
      if (balance_factor(n) == -2) n = repair_right_heavy(n);
    }
    const int32_t ht = height(n);
    if (n == before && n->ht == ht) return root;
    n->ht = ht;
    child = n;
  }
  return child;
}

const node* search(const node* n, int32_t value) {
  while (n != nullptr && n->data != value) n = n->data < value ? n->right : n->left;
  return n;
}

void warm_paths(const node* n, const int32_t* values, const PathKind* kinds, size_t count,
                bool* found) {
  const node* at[kMaxWarmPaths];
  int32_t value[kMaxWarmPaths];
  PathKind kind[kMaxWarmPaths];
  if (count > kMaxWarmPaths) count = kMaxWarmPaths;
  for (size_t k = 0; k < count; ++k) {
    at[k] = n;
    value[k] = values[k];
    kind[k] = kinds[k];
    if (found != nullptr) found[k] = false;
  }
  for (bool going = n != nullptr; going;) {
    going = false;
    for (size_t k = 0; k < count; ++k) {
      const node* here = at[k];
      if (here == nullptr) continue;
      // Both children: the descent goes on in one, and on the way back up
      // insertion and deletion read the other's height for the balance.
      __builtin_prefetch(here->left);
      __builtin_prefetch(here->right);
      // The side is chosen without a branch: the comparison is a coin toss
      // that a branch would mispredict at every other level.
      const node* const children[2] = {here->left, here->right};
      const node* next = children[here->data < value[k]];
      if (__builtin_expect(here->data == value[k], 0)) {  // once a path at most
        if (kind[k] == PathKind::search) {
          next = nullptr;
          if (found != nullptr) found[k] = true;
        } else if (kind[k] == PathKind::deletion) {
          // The successor: one step right, then left all the way, which is
          // where a descent for the smallest value goes.
          next = here->right;
          value[k] = INT32_MIN;
          kind[k] = PathKind::insertion;
        }
      }
      going |= next != nullptr;
      at[k] = next;
    }
  }
}

void inorder(const node* n) { write_values<Order::in>(n); }
void preorder(const node* n) { write_values<Order::pre>(n); }
void postorder(const node* n) { write_values<Order::post>(n); }

void destroy_tree(node* n) {
  walk<Order::post>(n, [](node* gone) { node_pool().release(gone); });
}
