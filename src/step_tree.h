// The tree of one step as a value: every node as the step shows it, in
// pre-order, with everything a view draws (its id, value, balance factor,
// levels, children, mark, visit and tag), worked out once from the live tree
// when the step is made. Views read it and never the live tree, which has
// moved on by the time most of them draw.
#ifndef STEP_TREE_H_
#define STEP_TREE_H_

#include <cstddef>
#include <cstdint>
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
  char mark = 0;     // '!', '*', '=', '^', '>' or 0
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
};

// Returns the tree `picture` shows, its nodes named by `*ids`.
StepTree step_tree_of(const Picture& picture, NodeIds* ids);

#endif  // STEP_TREE_H_
