// The tree's structural changes, reported as they happen to the observer an
// operation is given (the trace), so that a learner can see why the tree
// took its shape.
//
// Each event is a fact the tree decided, so that whoever watches never works
// it out again: the way a descent went, a node made or not made, a rotation,
// a rebalancing decision, a successor's value copied, a node unlinked, the
// visits of a traversal. A descent is told once it has gone its way, as one
// event, never level by level: an operation nobody watches pays nothing for
// the telling.
#ifndef TREE_EVENTS_H_
#define TREE_EVENTS_H_

#include <cstddef>
#include <cstdint>

struct node;

// Which repair a node out of balance takes, as the tree decides it: the
// heavy side, then the side of the heavy child that is taller (or that the
// new value went to). The same letters twice: one rotation; else two.
enum class RotationCase { left_left, left_right, right_right, right_left };

// Returns "LL", "LR", "RR" or "RL".
constexpr const char* case_letters(RotationCase c) {
  return c == RotationCase::left_left     ? "LL"
         : c == RotationCase::left_right  ? "LR"
         : c == RotationCase::right_right ? "RR"
                                          : "RL";
}

struct TreeEvent {
  enum class Kind {
    // The descent for `value` met the nodes `path` (from the top down); for
    // a search or a deletion `subject` is the node holding `value` where it
    // stopped, nullptr when it found none. Told before anything else the
    // operation does. A deletion that goes on for a successor's value tells
    // the rest of its way the same way, before the next copy or unlinking,
    // with `subject` the node that copy or unlinking is about.
    descended,
    node_created,       // `subject` is the new leaf
    allocation_failed,  // no node could be made for `value`
    rotated_left,       // `subject` turned about its right child, now `other`
    rotated_right,      // `subject` turned about its left child, now `other`
    // Insertion found `subject` out of balance (`balance` +2 or -2); `other`
    // is the child on the heavy side, and `value` went left at it when
    // `went_left` (equal values go left). Then the rotations of
    // `rotation_case` follow.
    insert_imbalance,
    // Deletion found `subject` out of balance; `other` is the child on the
    // heavy side, whose balance factor `child_balance` picked `rotation_case`.
    delete_imbalance,
    // The two ways a deletion deals with the node holding its value. For
    // both, `parent` is the node `subject` hangs from (nullptr for the root),
    // and `went_left` whether it is that node's left child.
    //
    // `subject`, holding `value`, has a right child and takes the value of
    // its in-order successor `other`; that value is then deleted from the
    // right subtree, as a value: the first node holding it on the way down
    // is the next event's subject, which need not be `other`. `path` is the
    // way to the successor: the right child of `subject`, then left children
    // down to `other`.
    successor_copied,
    // `subject`, holding `value`, has no right child and leaves the tree; its
    // left child `other` (possibly nullptr) takes its place.
    unlinked,

    // A traversal visits `subject`: told for every node in the traversal's
    // order, before anything is written, then `visits_done` once.
    visited,
    visits_done,
  };
  Kind kind;
  const node* subject;
  const node* other;
  int32_t value;
  int32_t balance;
  int32_t child_balance;
  bool went_left;
  const node* parent;
  RotationCase rotation_case = RotationCase::left_left;  // for the two imbalances
  const node* const* path = nullptr;                     // for descended and successor_copied
  size_t path_length = 0;
};

// Whoever an operation is given to tell its events to: `on_event` is called
// with each, and `context`. An operation given none, or one whose `on_event`
// is nullptr, tells nothing and does nothing more than untold.
struct TreeObserver {
  void (*on_event)(const TreeEvent& event, void* context) = nullptr;
  void* context = nullptr;
};

#endif  // TREE_EVENTS_H_
