// Ways: what the lookahead's walk found, and what insertions and deletions
// start from.
//
// A way is the descent one waiting operation would make, as the walk
// (walk_ways(), path_walk.h) found it on the tree before any operation of
// its batch ran: the slot numbers of the nodes from the root down. An
// insertion's way ends at the node whose empty link takes the new leaf. A
// deletion's way goes to the highest node holding its value and, where that
// node has a right subtree, on to the in-order successor: the walk takes the
// rest as an insertion of INT32_MIN, which descends one step right and then
// left to the end.
//
// A way goes stale when an operation before it in the batch writes a link
// or a value on it: an insertion of an equal or a neighbouring value, a
// rotation above it. WalkChanges (avl_tree.h) says how high up anything was
// written since the walk. insert_along() and delete_along() check the way
// from there down against the tree as it is now and use it only where it
// is exactly the descent; else they descend again. The Lookahead
// (lookahead.h) owns the batch's ways and its WalkChanges, and every change
// to the tree goes through it.
#ifndef WAYS_H_
#define WAYS_H_

#include <cstddef>
#include <cstdint>

#include "invariant_checks.h"

// The most ways a walk finds together; more are ignored. Taking eight a
// step, a round of 64 ends before the prefetches of the round before it
// come back from memory; 128 give them the time.
constexpr size_t kMaxWays = 128;

// Deeper than any AVL tree of 2^40 nodes.
constexpr size_t kMaxWayDepth = 64;

// Which operation a descent is for: it decides where the descent goes at a
// node that holds the value. An insertion goes on to the left, a deletion on
// to the in-order successor, which takes the node's place; a search stops.
enum class PathKind : uint8_t { insertion, deletion, search };

// The ways of one batch, by depth: nodes[d][k] is the slot number of the
// node way k met at depth d (the root's is 0), and 0 past its last node in
// every row the walk wrote.
//
// Invariants (checked by check_ways_invariants() in checked builds):
//   rows == 0 (no ways kept), or rows - 1 is the last row written, all 0.
//   Where nodes[d][k] != 0 and d > 0, nodes[d - 1][k] != 0.
//   matched[k] is the depth where deletion k met its value, or kNoMatch.
struct Ways {
  static constexpr uint8_t kNoMatch = 0xff;
  uint32_t nodes[kMaxWayDepth + 1][kMaxWays];
  uint8_t matched[kMaxWays];
  size_t rows = 0;
};

// One way of a batch: column `path` of `ways`, read by depth. No way where
// `ways` is nullptr.
struct Way {
  Way() = default;
  Way(const Ways* of, size_t column)
      : ways(of), path(column), first_(of == nullptr ? nullptr : &of->nodes[0][column]) {}

  // Returns the slot number of the node at `depth`, 0 past the way's end.
  // REQUIRES: ways != nullptr, depth < ways->rows.
  uint32_t operator[](size_t depth) const {
    AVL_CHECK(ways != nullptr && depth < ways->rows);
    return first_[depth * kMaxWays];
  }
  // Returns the depth where a deletion's way met its value, or
  // Ways::kNoMatch.
  size_t matched() const { return ways->matched[path]; }

  const Ways* ways = nullptr;
  size_t path = 0;

 private:
  const uint32_t* first_ = nullptr;  // the way's root: its column read from here
};

// Aborts with a message where `ways` breaks one of its invariants for its
// first `count` ways; does nothing in a release build.
inline void check_ways_invariants(const Ways& ways, size_t count) {
#if AVL_CHECKS
  if (ways.rows == 0) return;
  AVL_CHECK(ways.rows <= kMaxWayDepth + 1);
  for (size_t k = 0; k < count; ++k) {
    AVL_CHECK(ways.nodes[ways.rows - 1][k] == 0);
    for (size_t d = 1; d < ways.rows; ++d) {
      AVL_CHECK(ways.nodes[d][k] == 0 || ways.nodes[d - 1][k] != 0);
    }
    AVL_CHECK(ways.matched[k] == Ways::kNoMatch || ways.matched[k] < ways.rows);
  }
#else
  (void)ways;
  (void)count;
#endif
}

#endif  // WAYS_H_
