#include "lookahead.h"

#include <algorithm>
#include <cstring>

#include "console.h"
#include "digit_run.h"
#include "node_pool.h"
#include "path_walk.h"

namespace {

constexpr size_t kCachedTree = size_t{1} << 13;
// A switch for the tests and the fuzzer (set_cached_trees_skipped()), global
// so that they reach the lookahead the dialogue makes without the dialogue
// passing a setting down.
bool cached_trees_skipped = true;

// These run for every pass a script sends, so they are inlined: as calls,
// their entry and exit cost more than the reading.
[[gnu::always_inline]] inline bool is_space(char c) {
  return is_input_space(static_cast<unsigned char>(c));
}

[[gnu::always_inline]] inline bool is_digit(char c) {
  return is_input_digit(static_cast<unsigned char>(c));
}

[[gnu::always_inline]] inline void skip_space(std::string_view text, size_t* at) {
  while (*at < text.size() && is_space(text[*at])) ++*at;
}

// Reads a number at `*at` as the console would, but only one that ends
// before the end of `text`; returns false, for the lookahead to stop, on
// anything else.
[[gnu::always_inline]] inline bool complete_number(std::string_view text, size_t* at,
                                                   int32_t* value) {
  size_t i = *at;
  // A lone digit, as every menu choice is, needs none of what follows.
  if (i + 1 < text.size() && is_digit(text[i]) && !is_digit(text[i + 1])) {
    *value = text[i] - '0';
    *at = i + 1;
    return true;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size() || !is_digit(text[i])) return false;
  int64_t magnitude = 0;
  i += read_digits(text.data() + i, text.data() + text.size(), &magnitude);
  if (i == text.size()) return false;  // more digits may follow
  const int64_t v = negative ? -magnitude : magnitude;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  *at = i;
  return true;
}

}  // namespace

void set_cached_trees_skipped(bool on) { cached_trees_skipped = on; }

size_t upcoming_passes(std::string_view waiting, UpcomingPass* passes, size_t max) {
  size_t count = 0;
  size_t at = 0;
  while (count < max) {
    UpcomingPass& pass = passes[count];
    const size_t start = at;
    // A pass as a script writes it, "\ny\n1\n-123\n" (the line break that
    // ends the value before it first), is read in one go from two loads;
    // anything else step by step below, which takes the same.
    if (waiting.size() - at >= 24) {
      uint64_t head = 0;
      std::memcpy(&head, waiting.data() + at, sizeof head);
      const auto choice = static_cast<unsigned char>(waiting[at + 3] - '1');
      const bool negative = waiting[at + 5] == '-';
      int64_t magnitude = 0;
      size_t digits = 0;
      if (((head | 0x2000) & 0xff00ffffff) == 0x0a000a790a && choice < 3 &&
          (digits = read_digit_run(waiting.data() + at + 5 + negative, &magnitude)) > 0) {
        const int64_t v = negative ? -magnitude : magnitude;
        if (v >= INT32_MIN && v <= INT32_MAX) {
          pass.choice = choice + 1;
          pass.value = static_cast<int32_t>(v);
          pass.length = 5 + negative + digits;
          pass.answered = false;
          at += pass.length;
          ++count;
          continue;
        }
      }
    }
    skip_space(waiting, &at);
    // The answer and the choice as a script writes them, "y\n1\n", are
    // checked in one go; anything else is read step by step.
    if (at + 4 < waiting.size() && (waiting[at] | 0x20) == 'y' && waiting[at + 1] == '\n' &&
        is_digit(waiting[at + 2]) && waiting[at + 3] == '\n') {
      pass.choice = waiting[at + 2] - '0';
      at += 4;
    } else {
      if (at == waiting.size() || (waiting[at] != 'y' && waiting[at] != 'Y')) break;
      ++at;
      skip_space(waiting, &at);
      if (!complete_number(waiting, &at, &pass.choice)) break;
    }
    if (!takes_value(menu_choice(pass.choice))) break;
    skip_space(waiting, &at);
    if (!complete_number(waiting, &at, &pass.value)) break;
    pass.length = at - start;
    pass.answered = false;
    ++count;
  }
  return count;
}

void Lookahead::before_operation(const node* root, MenuChoice choice, int32_t value,
                                 std::string_view waiting) {
  current_ = kNone;
  under_way_ = nullptr;
  if (!enabled_ || waiting.empty()) return;
  count_ = upcoming_passes(waiting, passes_, kPaths - 1);
  next_ = 0;
  if (ways_kept_ && changing_ > 0) {
    const bool stale = 2 * changes_.descended > changing_;
    skip_ = stale ? std::min(2 * skip_ + 1, kMostSkipped) : 0;
    skipping_ = skip_;
  }
  changes_ = WalkChanges{};
  changing_ = 0;
  // On a tree that lies in the nearest caches (kCachedTree nodes, 128 KiB)
  // a descent waits on no miss, and the walk only adds its own work: the
  // passes are still read ahead, the walk steps aside.
  const bool cached = cached_trees_skipped && node_pool().in_use() < kCachedTree;
  if (skipping_ > 0 || cached) {
    if (skipping_ > 0) --skipping_;
    ways_kept_ = false;
    current_ = kNone;
    return;
  }
  int32_t values[kPaths];
  PathKind kinds[kPaths]{};  // zeroed for the analyzer, which loses count of what is set
  values[0] = value;
  kinds[0] = path_kind_of(choice);
  for (size_t k = 1; k <= count_; ++k) {
    values[k] = passes_[k - 1].value;
    kinds[k] = path_kind_of(menu_choice(passes_[k - 1].choice));
  }
  bool found[kPaths];
  // The ways are kept: checking one costs no more than the descent it
  // spares, and its loads overlap where the descent's wait on one another,
  // even on a tree in the cache.
  const bool walked = walk_ways(root, values, kinds, count_ + 1, ways_, found);
  check_ways_invariants(ways_, count_ + 1);
  ways_kept_ = walked;
  current_ = ways_kept_ ? 0 : kNone;
  // A search's answer holds while nothing before it in the batch changed
  // the tree: only searches.
  bool unchanged = walked && kinds[0] == PathKind::search;
  changing_ = walked && kinds[0] != PathKind::search ? 1 : 0;
  for (size_t k = 1; k <= count_; ++k) {
    if (walked && kinds[k] != PathKind::search) ++changing_;
    passes_[k - 1].answered = unchanged && kinds[k] == PathKind::search;
    passes_[k - 1].found = found[k];
    unchanged = unchanged && kinds[k] == PathKind::search;
  }
}
