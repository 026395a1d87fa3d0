// The lookahead: the dialogue's tree operations, made faster by answers a
// script has already sent.
//
// Before an insertion, deletion or search read from the console, the
// lookahead reads the passes already waiting behind it in the console's
// buffer (it never reads the stream and never waits), walks all their
// descents together with the current one so that their cache misses overlap
// (path_walk.h), and keeps the ways the walk found (ways.h). A batch is that
// operation and those passes. The dialogue then takes the passes from it
// instead of reading them again, and runs every operation of the batch
// through it:
//   - an insertion or a deletion starts from its way, which the tree checks
//     against itself first (insert_along(), delete_along());
//   - a search whose batch held only searches before it takes its answer
//     from the walk: the tree is still the one walked.
// Everything read and written, and every shape and height, stays as the
// plain dialogue has it. A person typing one answer at a time leaves nothing
// waiting, so nothing is walked.
//
// Who keeps what true: the lookahead owns the batch's ways and its
// WalkChanges, and every change to the tree goes through insert() and
// remove() here, so that no way is used past a change it has not heard of.
// Where ways go stale again and again (equal values, values in order), the
// walk steps aside for a while (see skip_ below); on a tree in the nearest
// caches it always does, and the passes are still read ahead.
#ifndef LOOKAHEAD_H_
#define LOOKAHEAD_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "avl_tree.h"
#include "menu_choice.h"
#include "ways.h"

// One pass waiting in the input, as the lookahead read it: a continue answer
// y or Y, a choice 1, 2 or 3, and its value.
struct UpcomingPass {
  int32_t choice;  // the number read, whose menu_choice() takes a value
  int32_t value;
  // How far the pass reaches: the bytes of `waiting` from the end of the
  // pass before it (from the start, for the first) to just past its value.
  size_t length;
  // For a search that only searches came before in its batch, so that the
  // tree is as the lookahead walked it: `found` is its answer. False as
  // upcoming_passes() reads it.
  bool answered = false;
  bool found = false;
};

// Reads the passes that follow in `waiting` (the input not yet consumed after
// a pass's value), each answer after optional white space, exactly as the
// dialogue's reads would take them. Stops at anything else: another answer or
// choice, an unreadable or out-of-range number, a lone sign, or a number that
// reaches the end of `waiting` and so may go on past it. Returns how many
// passes it stored into `passes`, at most `max`.
size_t upcoming_passes(std::string_view waiting, UpcomingPass* passes, size_t max);

// Whether the walk steps aside on a tree in the nearest caches (on, the
// default). Off, it walks trees of every size: for tests and the fuzzer,
// whose trees are small, to reach the ways and their checks.
void set_cached_trees_skipped(bool on);

class Lookahead {
 public:
  // Operations walked together: the current one and those waiting behind
  // it. As many on a tree in the cache as on one past it: the walk's hits in
  // the outer caches overlap as its misses do.
  static constexpr size_t kPaths = kMaxWays;

  // Off (`enabled` false), it reads nothing ahead and every operation is the
  // plain one: the dialogue as it is without it, for tests and benchmarks.
  explicit Lookahead(bool enabled = true) : enabled_(enabled) {}

  // Starts a batch: called before the operation of `choice` (insert, delete
  // or search) on `value` in the tree `root`, read from the console, with
  // the input waiting after that value.
  void before_operation(const node* root, MenuChoice choice, int32_t value,
                        std::string_view waiting);

  // Returns true when take_pass() has a pass to give.
  bool has_pass() const { return next_ < count_; }

  // Returns the batch's next pass, or nullptr when none is left. The
  // dialogue takes its `length` in bytes as read in place of reading them
  // again.
  const UpcomingPass* take_pass() {
    if (next_ >= count_) {
      current_ = kNone;
      under_way_ = nullptr;
      return nullptr;
    }
    current_ = ways_kept_ ? next_ + 1 : kNone;
    under_way_ = &passes_[next_++];
    return under_way_;
  }

  // The dialogue's tree operations, for the operation under way (the last
  // given to before_operation() or taken by take_pass()). Each does what
  // the tree's function of the same name does, to the byte; the lookahead
  // hears of every change. A watched operation (`observer`) always descends,
  // so that it tells the way it really goes.
  // (Inline: they run for every operation of a script.)
  node* insert(node* root, int32_t value, const TreeObserver* observer, bool* refused) {
    if (observer == nullptr && current_ != kNone) {
      return insert_along(root, value, Way{&ways_, current_}, changes_, refused);
    }
    changes_.shallowest = 0;
    return ::insert(root, value, observer, refused);
  }
  node* remove(node* root, int32_t value, const TreeObserver* observer) {
    if (observer == nullptr && current_ != kNone) {
      return delete_along(root, value, Way{&ways_, current_}, changes_);
    }
    changes_.shallowest = 0;
    return deleteNode(root, value, observer);
  }
  bool search(const node* root, int32_t value, const TreeObserver* observer) const {
    // A search the walk already answered on this very tree, unless someone
    // watches the way it goes.
    if (observer == nullptr && under_way_ != nullptr && under_way_->answered) {
      return under_way_->found;
    }
    return ::search(root, value, observer) != nullptr;
  }

  // Returns the way the walk found for the operation under way; one with no
  // `ways` when the batch kept none.
  Way current_way() const { return current_ == kNone ? Way{} : Way{&ways_, current_}; }

  // What the batch's operations changed since the walk.
  const WalkChanges& changes() const { return changes_; }

 private:
  static constexpr size_t kNone = kPaths;
  const bool enabled_;
  UpcomingPass passes_[kPaths - 1];
  size_t count_ = 0;                         // passes kept
  size_t next_ = 0;                          // the next of them to take
  const UpcomingPass* under_way_ = nullptr;  // the pass taken last, if any
  // The ways of the batch's operations: path 0 the operation of
  // before_operation(), path k that of passes_[k - 1].
  Ways ways_;
  size_t current_ = kNone;  // which of them the operation under way has
  WalkChanges changes_;
  bool ways_kept_ = false;  // for the batch under way
  // Ways go stale where each operation changes the way of the next: equal
  // values, values in order. Then the walk is work thrown away, and the
  // operations' nodes are in the cache anyway. So after a batch whose ways
  // mostly failed, the walk steps aside for `skip_` batches, twice as many
  // (up to kMostSkipped) each time it finds them stale again, none once they
  // hold.
  static constexpr size_t kMostSkipped = 63;
  size_t changing_ = 0;  // the batch's insertions and deletions, with ways kept
  size_t skip_ = 0;      // batches to step aside for after the next stale one
  size_t skipping_ = 0;  // batches still to step aside for
};

#endif  // LOOKAHEAD_H_
