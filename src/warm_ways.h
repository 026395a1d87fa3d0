// What a walk of the lookahead keeps of the paths it walked: the ways that
// insert_along() and delete_along() start from.
#ifndef WARM_WAYS_H_
#define WARM_WAYS_H_

#include <cstddef>
#include <cstdint>

// The most paths warm_paths() walks together; more are ignored. Taking
// eight a step, a round of 64 ends before the prefetches of the round
// before it come back from memory; 128 give them the time.
constexpr size_t kMaxWarmPaths = 128;

// Which operation a descent is for: it decides where the descent goes at a
// node that holds the value. An insertion goes on to the left, a deletion on
// to the in-order successor, which takes the node's place; a search stops.
enum class PathKind : uint8_t { insertion, deletion, search };

// The ways the paths of a warm_paths() walk went, by depth: nodes[d][k] is
// the slot number of the node path k met at depth d (the root's is 0).
// Past the path's last node it holds 0, in every row the walk wrote. An
// insertion's way ends at the node whose empty link the new leaf takes; a
// deletion's at the node holding the value, or on from there to its
// in-order successor.
//
// Invariants:
//   rows == 0, or rows - 1 is the last row written, and it is all 0.
//   Where nodes[d][k] != 0 and d > 0, nodes[d - 1][k] != 0.
//   matched[k] < rows for a deletion whose way met its value; else kNoMatch.
constexpr size_t kMaxWarmDepth = 64;  // past any AVL tree of 2^40 nodes
struct WarmWays {
  static constexpr uint8_t kNoMatch = 0xff;
  uint32_t nodes[kMaxWarmDepth + 1][kMaxWarmPaths];
  uint8_t matched[kMaxWarmPaths];  // the depth where a deletion met its value
  size_t rows = 0;                 // 0 when the walk kept no ways
};

// One path of a WarmWays: the way an insertion or a deletion went; none
// where `ways` is nullptr.
struct WarmPath {
  const WarmWays* ways;
  size_t path;
};

#endif  // WARM_WAYS_H_
