// Lookahead over answers already waiting in the input: before a tree
// operation, the descent paths of the next few operations that a script has
// already sent are walked together with the current one, so that their cache
// misses overlap instead of coming one after another.
//
// It only looks at bytes the console has already read: it never reads, never
// waits, and changes nothing that is read or written. A person typing one
// answer at a time leaves nothing waiting, so nothing is looked at. The paths
// are a hint: when the operations before them change the tree, the later
// operation costs a few misses, never a wrong result.
#ifndef PATH_WARMER_H_
#define PATH_WARMER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "avl_tree.h"

// Reads the passes that follow in `waiting` (the input not yet consumed after
// a pass's value): a continue answer y or Y, a choice 1, 2 or 3, and a value,
// each after optional white space, as the dialogue will read them. Stops at
// anything else: another answer or choice, an unreadable or out-of-range
// number, a lone sign, or a number that reaches the end of `waiting` and so
// may go on past it. Returns how many values it stored into `values`, at most
// `max`.
size_t upcoming_values(std::string_view waiting, int32_t* values, size_t max);

class PathWarmer {
 public:
  // Operations whose paths are walked together: the current one and those
  // waiting behind it.
  static constexpr size_t kPaths = kMaxWarmPaths;

  // Called before the operation on `value` in the tree `root`, with the input
  // waiting after that value.
  void before_operation(const node* root, int32_t value, std::string_view waiting);

 private:
  size_t warm_ahead_ = 0;  // upcoming operations whose paths were just walked
};

#endif  // PATH_WARMER_H_
