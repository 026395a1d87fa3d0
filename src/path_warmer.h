// Lookahead over answers already waiting in the input: before a tree
// operation, the descent paths of the next few operations that a script has
// already sent are walked together with the current one, so that their cache
// misses overlap instead of coming one after another.
//
// It only looks at bytes the console has already read: it never reads and
// never waits. It parses the passes waiting there with a reader of numbers
// of its own, which takes exactly what the console's would (a test holds the
// two to that); the dialogue then takes those passes from it instead of
// reading them again, and takes a search's answer from its walk when only
// searches came before it in the batch, since the tree is then the one it
// walked; an insertion or a deletion starts from the way its walk found,
// which the tree checks against itself first (insert_along, delete_along). Everything read and
// written, and every shape and height, stays as the plain dialogue has it. A person typing one
// answer at a time leaves nothing waiting, so nothing is looked at. The other paths are a hint:
// when the operations before them change the tree, the later operation costs a few misses, never a
// wrong result.
#ifndef PATH_WARMER_H_
#define PATH_WARMER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "avl_tree.h"
#include "menu_choice.h"

// One pass waiting in the input, as the lookahead read it: a continue answer
// y or Y, a choice 1, 2 or 3, and its value.
struct UpcomingPass {
  int32_t choice;  // the number read, whose menu_choice() takes a value
  int32_t value;
  size_t end;  // where the value ends: the offset in `waiting` just past it
  // For a search that only searches came before in its batch, so that the
  // tree is as the lookahead walked it: `found` is its answer.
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

class PathWarmer {
 public:
  // Operations whose paths are walked together: the current one and those
  // waiting behind it. As many on a tree in the cache as on one past it:
  // the walk's hits in the outer caches overlap as its misses do.
  static constexpr size_t kPaths = kMaxWarmPaths;

  // Called before the operation of `choice` (insert, delete or search) on `value`
  // in the tree `root`, with the input waiting after that value, when the
  // pass was read from the console: walks its path together with those of
  // the passes waiting behind it, and keeps those passes for take_pass().
  void before_operation(const node* root, MenuChoice choice, int32_t value,
                        std::string_view waiting);

  // Returns true when take_pass() has a pass to give.
  bool has_pass() const { return next_ < count_; }

  // Returns the next pass kept by before_operation(), or nullptr when none is
  // left; its `end` then counts from the end of the pass before it. The
  // dialogue takes that many bytes as read in place of reading them again,
  // and the pass's path is already walked.
  const UpcomingPass* take_pass() {
    if (next_ >= count_) {
      current_ = kNone;
      return nullptr;
    }
    current_ = ways_kept_ ? next_ + 1 : kNone;
    return &passes_[next_++];
  }

  // Returns the way the walk found for the operation under way, the last
  // given to before_operation() or taken by take_pass(); one with no `ways`
  // when the batch kept none. The dialogue asks for it only for an
  // insertion or a deletion.
  WarmPath current_way() const {
    return current_ == kNone ? WarmPath{} : WarmPath{&ways_, current_};
  }

  // What the batch's operations changed since the walk, for insert_along()
  // and delete_along() to read and lower.
  WalkChanges& changes() { return changes_; }

 private:
  static constexpr size_t kNone = kPaths;
  UpcomingPass passes_[kPaths - 1];
  size_t count_ = 0;  // passes kept
  size_t next_ = 0;   // the next of them to take
  // The ways of the batch's operations: path 0 the operation of
  // before_operation(), path k that of passes_[k - 1].
  WarmWays ways_;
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

#endif  // PATH_WARMER_H_
