// An AVL tree of 32-bit integers that keeps duplicates (a multiset).
//
// A tree is a link to its root `node`; the empty tree is nullptr. Every
// operation is a free function on such a link. The two that change the tree,
// `insert` and `deleteNode`, return the subtree's new root, and the caller must
// store it back into the link it passed.
//
// Invariants, restored by `insert` and `deleteNode` before they return:
//   Order:   an in-order walk meets the values in non-decreasing order; equal
//            values descend to the left when inserted.
//   Height:  a leaf's `ht` is 0; any other node's `ht` is one more than the
//            greater `ht` of its present children (heights count edges).
//   Balance: every node's `balance_factor` is -1, 0 or +1.
#ifndef AVL_TREE_H_
#define AVL_TREE_H_

#include <cstddef>
#include <cstdint>

#include "node_pool.h"
#include "tree_events.h"
#include "warm_ways.h"

struct node;

// A link to a node, held as the 32-bit number of the node's slot in the pool
// (0 for none), so that a node takes 16 bytes. It reads and is assigned as a
// `node*` (nullptr for none), so that code reading the tree never sees the
// numbers; the tree's own operations use number() for speed.
class NodeLink {
 public:
  NodeLink() = default;
  NodeLink(node* n) { *this = n; }  // NOLINT(google-explicit-constructor): a link is a pointer
  NodeLink& operator=(node* n) {
    number_ = n == nullptr ? 0 : node_pool().slots().number_of(n);
    return *this;
  }
  operator node*() const {  // NOLINT(google-explicit-constructor)
    return number_ == 0 ? nullptr : static_cast<node*>(node_pool().slots().at(number_));
  }
  node* operator->() const { return *this; }

  // Returns the slot number linked to, 0 for none.
  uint32_t number() const { return number_; }
  void set_number(uint32_t number) { number_ = number; }

 private:
  uint32_t number_ = 0;
};

// 16 bytes, one pool slot: four 32-bit fields.
struct node {
  int32_t data;    // the stored value
  int32_t ht;      // height of the subtree rooted here, in edges
  NodeLink left;   // no node when there is no left child
  NodeLink right;  // no node when there is no right child
};

// Returns a new leaf holding `value`, or nullptr (after writing the
// allocation-failure message to the console) when no memory is left. Either
// is told to `observer`, if any, as are the events of the operations below.
node* create(int32_t value, const TreeObserver* observer = nullptr);

// Returns the height of `n` computed from its children's stored `ht`; 0 for
// nullptr. Requires the children's `ht` to be correct.
int32_t height(const node* n);

// Returns left height minus right height (positive means left-heavy), from the
// children's stored `ht`; 0 for nullptr.
int32_t balance_factor(const node* n);

// Turns `x` about its right child, which must exist; returns the new root.
node* rotate_left(node* x);

// Turns `x` about its left child, which must exist; returns the new root.
node* rotate_right(node* x);

// Adds one occurrence of `value` under `n` and returns the subtree's new root.
// Returns nullptr only when `n` was empty and no node could be allocated; on a
// failed allocation the tree is left exactly as it was.
node* insert(node* n, int32_t value, const TreeObserver* observer = nullptr);

// Removes one occurrence of `value` under `n`, gives its node back to the pool,
// and returns the subtree's new root (nullptr once the subtree is empty). A
// value that is not stored changes nothing.
node* deleteNode(node* n, int32_t value, const TreeObserver* observer = nullptr);

// Returns the highest node on the search path holding `value`, or nullptr;
// tells its way to `observer`, if any.
const node* search(const node* n, int32_t value, const TreeObserver* observer = nullptr);

// How high up the tree changed since a warm_paths() walk: no node above
// depth `shallowest` (the root's is 0) has had a link or its value written
// since, so every way's part above it is still the tree's, and only the
// part from there down needs checking. insert_along() and delete_along()
// lower it for what they change; anything else that changes the tree after
// the walk must set it to 0.
struct WalkChanges {
  size_t shallowest = kMaxWarmDepth;
  // How many of the batch's insertions and deletions found their way
  // changed and descended again: the lookahead's measure of stale ways.
  size_t descended = 0;
};

// Does what insert(n, value) does, with every byte, shape and height the
// same, starting from `way`, the way a warm_paths() walk went for `value`,
// with `changes` since that walk: checked against the tree as it is now, it
// spares the descent where nothing changed it since, and insert() descends
// again where something did.
node* insert_along(node* n, int32_t value, const WarmPath& way, WalkChanges& changes);

// Does what deleteNode(n, value) does, in the same way, from a deletion's
// `way`.
node* delete_along(node* n, int32_t value, const WarmPath& way, WalkChanges& changes);

// Write the subtree's values to the console, each followed by one blank, in
// in-order, pre-order and post-order. An empty tree writes nothing. The
// visits are told to `observer`, if any, before anything is written.
void inorder(const node* n);
void preorder(const node* n);
void postorder(const node* n);
void inorder(const node* n, const TreeObserver* observer);
void preorder(const node* n, const TreeObserver* observer);
void postorder(const node* n, const TreeObserver* observer);

// Gives every node under `n` back to the pool.
void destroy_tree(node* n);

#endif  // AVL_TREE_H_
