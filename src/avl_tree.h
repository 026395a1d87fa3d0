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
//   Tilt:    every node's `tilt` is its `balance_factor`.
#ifndef AVL_TREE_H_
#define AVL_TREE_H_

#include <cstddef>
#include <cstdint>

#include "node_pool.h"
#include "tree_events.h"
#include "ways.h"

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

// 16 bytes, one pool slot: four 32-bit fields, `ht` sharing its own with
// `tilt`.
struct node {
  int32_t data;      // the stored value
  int32_t tilt : 8;  // balance_factor(this), kept here so that an insertion
                     // or a deletion finds it on its way back up without
                     // reading the other child, a cache miss past the caches
  int32_t ht : 24;   // height of the subtree rooted here, in edges
  NodeLink left;     // no node when there is no left child
  NodeLink right;    // no node when there is no right child
};

// Returns a new leaf holding `value`, or nullptr when no memory is left.
// Either is told to `observer`, if any, as are the events of the operations
// below. The tree writes nothing anywhere: saying that memory ran out is the
// dialogue's part.
node* create(int32_t value, const TreeObserver* observer = nullptr);

// Returns the height of `n` computed from its children's stored `ht`; 0 for
// nullptr. Requires the children's `ht` to be correct.
int32_t height(const node* n);

// Returns left height minus right height (positive means left-heavy), from the
// children's stored `ht`; 0 for nullptr.
int32_t balance_factor(const node* n);

// Turns `x` about its right child and returns the new root.
// REQUIRES: x and its right child exist.
node* rotate_left(node* x);

// Turns `x` about its left child and returns the new root.
// REQUIRES: x and its left child exist.
node* rotate_right(node* x);

// Adds one occurrence of `value` under `n` and returns the subtree's new root.
// When no node can be allocated the tree is left exactly as it was, `n` is
// returned (nullptr for an empty tree) and `*refused`, if given, is set.
node* insert(node* n, int32_t value, const TreeObserver* observer = nullptr,
             bool* refused = nullptr);

// Removes one occurrence of `value` under `n`, gives its node back to the pool,
// and returns the subtree's new root (nullptr once the subtree is empty). A
// value that is not stored changes nothing.
node* deleteNode(node* n, int32_t value, const TreeObserver* observer = nullptr);

// Returns the highest node on the search path holding `value`, or nullptr;
// tells its way to `observer`, if any.
const node* search(const node* n, int32_t value, const TreeObserver* observer = nullptr);

// How high up the tree changed since a walk_ways() walk (see ways.h).
//
// Invariants:
//   No node above depth `shallowest` (the root's is 0) has had a link or its
//   value written since the walk, so every way's part above it is still the
//   tree's, and only the part from there down needs checking.
//   insert_along() and delete_along() lower it for what they change; any
//   other change to the tree after the walk sets it to 0 (the Lookahead,
//   through which every change goes, sees to that).
struct WalkChanges {
  size_t shallowest = kMaxWayDepth;
  // How many of the batch's insertions and deletions found their way
  // changed and descended again: the lookahead's measure of stale ways.
  size_t descended = 0;
};

// Does what insert(n, value, nullptr, refused) does, with every shape and
// height the same, starting from `way`, the way the walk went for `value`.
// Its find half checks the way against the tree as it is now, from where
// `changes` says the tree may differ from the walk's; where it holds, it is
// the descent (asserted in checked builds), and the apply half is
// insert()'s. Where it does not, insert() descends again.
// REQUIRES: way.ways != nullptr; the way was walked on this tree, and every
// change since is in `changes`.
node* insert_along(node* n, int32_t value, const Way& way, WalkChanges& changes,
                   bool* refused = nullptr);

// Does what deleteNode(n, value) does, in the same way, from a deletion's
// `way`. REQUIRES: as insert_along's.
node* delete_along(node* n, int32_t value, const Way& way, WalkChanges& changes);

// Where a traversal hands its values, a block at a time, in order: take()
// gets every full block and the last one.
struct ValueSink {
  static constexpr size_t kBlock = 512;
  void (*take)(const int32_t* values, size_t count, void* context);
  void* context;
};

enum class TraversalOrder { in, pre, post };

// Hands the subtree's values to `sink` in `order`; an empty tree hands
// none. The visits are told to `observer`, if any, before any value is
// handed. (tree_output.h writes them to the console.)
void traverse(const node* n, TraversalOrder order, const ValueSink& sink,
              const TreeObserver* observer = nullptr);

// Gives every node under `n` back to the pool.
void destroy_tree(node* n);

// Ends the run's tree: where nothing checks each node, gives every slot
// back at once with NodePool::abandon_in_use(), not node by node (a walk
// of the whole tree, one cache miss a node past the caches); checked builds
// destroy it and check that it held every node.
// REQUIRES: the tree under `n` holds every node in use, and no node is used
// after.
void discard_tree(node* n);

#endif  // AVL_TREE_H_
