// The tree of one step as a value: every node as the step shows it, in
// pre-order, with everything a view draws (its id, value, balance factor,
// levels, children, mark, visit and tag), worked out once from the live tree
// when the step is made. This is the one place where heights and balance
// factors are measured; views read the value and never the live tree, which
// has moved on by the time most of them draw.
#ifndef STEP_TREE_H_
#define STEP_TREE_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "node_ids.h"
#include "picture.h"

struct StepNode {
  // What a node is marked as; more than one may hold (a fresh node on the
  // path). The mark shown in text is the first that holds, in this order.
  enum Flag : uint8_t {
    kUnbalanced = 1,  // '!' at +2 or -2 in the shape shown
    kFresh = 2,       // '*' the new leaf, or a node that took its successor's value
    kSought = 4,      // '=' the node holding the value sought
    kRotated = 8,     // '^' a node whose parent a rotation changed
    kOnPath = 16,     // '>' on the operation's path
  };
  int id = 0;  // the lesson's id of the node (see node_ids.h)
  int32_t value = 0;
  int32_t balance = 0;        // from the shape shown, which may be in mid-rotation
  int32_t levels = 0;         // of its subtree as shown: 1 for a leaf
  int32_t stored_height = 0;  // the tree code's own, which may be stale mid-operation
  int left = -1;              // the children's places in StepTree::nodes, or -1
  int right = -1;
  uint8_t flags = 0;
  char mark = 0;     // '!', '*', '=', '^', '>' or 0: the first of `flags`
  size_t visit = 0;  // its place in a traversal's order, from 1; 0 when not visited
  int tag = 0;       // tells equal values apart ("35 #2"), 0 when it needs none

  bool has(Flag flag) const { return (flags & flag) != 0; }
};

struct StepTree {
  std::vector<StepNode> nodes;  // in pre-order: the root first, when any
  int levels = 0;               // the tree's height in levels, 0 when empty
  bool hide_balance = false;    // drawn as "50[?]", for a question on the balance

  bool empty() const { return nodes.empty(); }
  const StepNode& root() const { return nodes.front(); }
  // Returns the levels of the subtree at `place` in `nodes`: 0 for -1.
  int32_t levels_at(int place) const {
    return place < 0 ? 0 : nodes[static_cast<size_t>(place)].levels;
  }
  // Returns the place in `nodes` of the node with `id`, or -1.
  int place_of(int id) const;
};

// The lesson's numbers for nodes holding equal values, kept per node from
// step to step (see Picture::tags).
using EqualValueNumbers = std::unordered_map<const node*, int>;

// Returns the tree `picture` shows, its nodes named by `*ids` and equal
// values numbered after `picture.tags`.
StepTree step_tree_of(const Picture& picture, NodeIds* ids);

// Returns the tree `picture` shows with no equal values numbered yet, and
// puts the live node of each of its nodes, in the same order, in `*shown`:
// for number_equal_values(), once the numbers are known.
StepTree unnumbered_step_tree_of(const Picture& picture, NodeIds* ids,
                                 std::vector<const node*>* shown);

// Makes `*tree` the tree `picture` shows, as unnumbered_step_tree_of()
// does, and `*shown` its live nodes, in the room they already hold: a trace
// that draws every step keeps its heap still.
void measure_step_tree(const Picture& picture, NodeIds* ids, StepTree* tree,
                       std::vector<const node*>* shown);

// Numbers the nodes of `*tree` that share their value: each by `*lasting`
// where it has the node, the others after the largest number of their
// value, in pre-order (each from 1 without `lasting`). `shown` holds the
// tree's live nodes, as unnumbered_step_tree_of() gave them.
void number_equal_values(const std::vector<const node*>& shown, const EqualValueNumbers* lasting,
                         StepTree* tree);

// Returns `tree` as a question on the balance shows it: every factor
// hidden, so no node marked out of balance.
StepTree with_balance_hidden(StepTree tree);

// Returns `tree` with only its shape and factors: no marks but the nodes
// out of balance, no visits.
StepTree unmarked(StepTree tree);

#endif  // STEP_TREE_H_
