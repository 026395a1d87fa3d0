// The lookahead's walk: the descent paths of a batch of operations walked
// together, one level of each in turn, so that their cache misses overlap
// instead of coming one after another.
#ifndef PATH_WALK_H_
#define PATH_WALK_H_

#include <cstddef>
#include <cstdint>

#include "avl_tree.h"
#include "ways.h"

// Walks the paths of the operations `kinds[k]` on `values[k]`, for k from
// 0 to count - 1, from `n`, fetching their nodes into the cache. Changes
// nothing; the operations that follow on those values then find their paths
// warm. Each path's way is kept in `ways`, for insert_along() and
// delete_along(). With `found`, found[k] tells for each search whether its
// path met its value: what search() answers on the tree as it is now.
// Returns false, and keeps no ways, only for a tree deeper than
// kMaxWayDepth, which breaks the balance invariant.
//
// Where the processor has AVX2, eight paths take each step together, by
// gathering loads; else one path at a time. Both find the same.
bool walk_ways(const node* n, const int32_t* values, const PathKind* kinds, size_t count,
               Ways& ways, bool* found = nullptr);

// Whether walk_ways() takes eight paths a step where the processor can (the
// default); off, it takes one at a time, for tests and benchmarks to
// compare.
void set_wide_walk(bool on);

#endif  // PATH_WALK_H_
