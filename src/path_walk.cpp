#include "path_walk.h"

#include <algorithm>
#include <cstring>

#include "node_pool.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PATH_WALK_WIDE 1
#endif

namespace {

using Number = uint32_t;

static_assert(offsetof(node, data) == 0 && offsetof(node, left) == 8 &&
                  offsetof(node, right) == 12 && sizeof(NodeLink) == sizeof(Number),
              "the walk reads a node's fields by their places");

// What both forms share: the paths' values and kinds, which change where a
// deletion meets its value, and what a path does there.
struct Paths {
  int32_t value[kMaxWays];
  PathKind kind[kMaxWays];
  // All ones where the path's operation may read the way's other children
  // on its way back up, else 0: a deletion's repair reads the other child,
  // the heavier side, and repairs after a deletion are common at the bottom
  // of the tree. An insertion finds all it needs in the tilts on its way,
  // and a search goes back up no way.
  int32_t sibling_mask[kMaxWays];
  bool* found;
  Ways* ways;

  // Path k met its value at node `n` at depth `round`: returns where it goes
  // on, given `next`, the left child where it would go as an insertion.
  Number met(size_t k, const node& n, size_t round, Number next) {
    if (kind[k] == PathKind::search) {
      if (found != nullptr) found[k] = true;
      return 0;
    }
    if (kind[k] == PathKind::deletion) {
      // The successor: one step right, then left all the way, which is
      // where a descent for the smallest value goes.
      ways->matched[k] = static_cast<uint8_t>(round);
      value[k] = INT32_MIN;
      kind[k] = PathKind::insertion;
      return n.right.number();
    }
    return next;
  }
};

// One path at a time. Returns whether the walk ended within kMaxWayDepth.
bool walk_plainly(const SlotRange slots, Paths& p, size_t count) {
  Ways& w = *p.ways;
  // A round takes one step on every path still going: it reads the row of
  // its depth and writes the next, 0 where a path has ended. `live` gathers
  // the next steps' numbers, so that none left is seen once the round is
  // over.
  for (size_t round = 0; round < kMaxWayDepth; ++round) {
    const Number* const here_row = w.nodes[round];
    Number* const next_row = w.nodes[round + 1];
    Number live = 0;
    for (size_t k = 0; k < count; ++k) {
      const Number here = here_row[k];
      Number next = 0;
      if (here != 0) {
        const node& n = *static_cast<const node*>(slots.at(here));
        // The child by an indexed load: a coin toss that a branch would
        // mispredict at every other step.
        int64_t difference = int64_t{n.data} - p.value[k];
        __asm__("" : "+r"(difference));  // keeps the compiler from branching on it
        const auto side = static_cast<size_t>(static_cast<uint64_t>(difference) >> 63);
        const char* const links = reinterpret_cast<const char*>(&n) + offsetof(node, left);
        std::memcpy(&next, links + side * sizeof(NodeLink), sizeof next);
        // The child the path goes to, and the other one where its operation
        // may read it on the way back up (a deletion's).
        Number other = 0;
        std::memcpy(&other, links + (1 - side) * sizeof(NodeLink), sizeof other);
        __builtin_prefetch(slots.at(next));
        if (p.sibling_mask[k] != 0) __builtin_prefetch(slots.at(other));
        if (__builtin_expect(difference == 0, 0)) next = p.met(k, n, round, next);
      }
      live |= next;
      next_row[k] = next;
    }
    if (live == 0) {
      w.rows = round + 2;
      return true;
    }
  }
  return false;
}

#ifdef PATH_WALK_WIDE

// Eight paths a step: each of a node's three fields is gathered for eight
// paths by one instruction, and the side is picked by a blend. Lanes whose
// path has ended are masked off and load nothing.
//
// A gather's indices are signed 32-bit: the numbers are taken less 2^31
// (their top bit flipped), from a base 2^31 steps on, so that every number
// up to 2^32 - 2 reaches its slot.
__attribute__((target("avx2"))) bool walk_widely(const SlotRange slots, Paths& p, size_t count) {
  Ways& w = *p.ways;
  const size_t groups = (count + 7) / 8;
  const char* const base = static_cast<const char*>(slots.at(uint32_t{1} << 31));
  const auto* const data_base = reinterpret_cast<const int*>(base + offsetof(node, data));
  const auto* const left_base = reinterpret_cast<const int*>(base + offsetof(node, left));
  const auto* const right_base = reinterpret_cast<const int*>(base + offsetof(node, right));
  const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
  const __m256i zero = _mm256_setzero_si256();
  for (size_t round = 0; round < kMaxWayDepth; ++round) {
    const Number* const here_row = w.nodes[round];
    Number* const next_row = w.nodes[round + 1];
    __m256i live = zero;
    for (size_t g = 0; g < groups; ++g) {
      const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(here_row + 8 * g));
      const __m256i going = _mm256_xor_si256(_mm256_cmpeq_epi32(here, zero), _mm256_set1_epi32(-1));
      const __m256i index = _mm256_xor_si256(here, top_bit);
      const __m256i data = _mm256_mask_i32gather_epi32(zero, data_base, index, going, 8);
      const __m256i left = _mm256_mask_i32gather_epi32(zero, left_base, index, going, 8);
      const __m256i right = _mm256_mask_i32gather_epi32(zero, right_base, index, going, 8);
      const __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.value + 8 * g));
      // Right where the value is greater; an equal value goes left, as an
      // insertion does, unless the path's kind says otherwise below.
      const __m256i greater = _mm256_cmpgt_epi32(value, data);
      __m256i next = _mm256_blendv_epi8(left, right, greater);
      // The child the path goes to, and the other one where the path's
      // operation may read it on the way back up (a deletion's): a gather
      // waits for its loads, where a prefetch lets the walk go on.
      const __m256i other = _mm256_and_si256(
          _mm256_blendv_epi8(right, left, greater),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.sibling_mask + 8 * g)));
      Number children[8];
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(children), next);
      for (Number child : children) __builtin_prefetch(slots.at(child));
      if (!_mm256_testz_si256(other, other)) {  // none where no deletion walks
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(children), other);
        for (Number child : children) __builtin_prefetch(slots.at(child));
      }
      const __m256i met = _mm256_and_si256(_mm256_cmpeq_epi32(value, data), going);
      if (__builtin_expect(!_mm256_testz_si256(met, met), 0)) {
        Number lanes[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), next);
        Number nodes[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(nodes), here);
        for (auto mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(met)));
             mask != 0; mask &= mask - 1) {
          const auto lane = static_cast<size_t>(__builtin_ctz(mask));
          const size_t k = 8 * g + lane;
          const node& n = *static_cast<const node*>(slots.at(nodes[lane]));
          lanes[lane] = p.met(k, n, round, lanes[lane]);
        }
        next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(next_row + 8 * g), next);
      live = _mm256_or_si256(live, next);
    }
    if (_mm256_testz_si256(live, live)) {
      w.rows = round + 2;
      return true;
    }
  }
  return false;
}

#endif  // PATH_WALK_WIDE

// A switch for the tests and benchmarks (set_wide_walk()), global so that
// they reach the walk the lookahead makes without it being passed down.
bool wide_walk_wanted = true;

}  // namespace

void set_wide_walk(bool on) { wide_walk_wanted = on; }

bool walk_ways(const node* root, const int32_t* values, const PathKind* kinds, size_t count,
               Ways& ways, bool* found) {
  Paths p;
  p.found = found;
  p.ways = &ways;
  Ways& w = *p.ways;
  w.rows = 0;
  if (count > kMaxWays) count = kMaxWays;
  const SlotRange slots = node_pool().slots();
  const Number start = root == nullptr ? 0 : slots.number_of(root);
  for (size_t k = 0; k < count; ++k) {
    w.nodes[0][k] = start;
    w.matched[k] = Ways::kNoMatch;
    p.value[k] = values[k];
    p.kind[k] = kinds[k];
    p.sibling_mask[k] = kinds[k] == PathKind::deletion ? -1 : 0;
    if (found != nullptr) found[k] = false;
  }
  bool walked = false;
#ifdef PATH_WALK_WIDE
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  // An empty tree, where the pool may not be open yet, has nothing to gather.
  if (wide_walk_wanted && has_avx2 && start != 0) {
    // The last group's lanes past `count` start ended.
    for (size_t k = count; k % 8 != 0; ++k) {
      w.nodes[0][k] = 0;
      p.value[k] = 0;
      p.sibling_mask[k] = 0;
    }
    walked = walk_widely(slots, p, count);
  } else {
    walked = walk_plainly(slots, p, count);
  }
#else
  walked = walk_plainly(slots, p, count);
#endif
  if (!walked) {  // deeper than any AVL tree: nothing the walk found is kept
    w.rows = 0;
    if (found != nullptr) std::fill(found, found + count, false);
  }
  return walked;
}
