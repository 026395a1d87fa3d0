// Checks of REQUIRES: and Invariants: comments, made in debug and test
// builds (AVL_CHECKS, set by the build for every configuration but Release)
// and compiled out of the release build, which pays nothing for them.
#ifndef INVARIANT_CHECKS_H_
#define INVARIANT_CHECKS_H_

#ifndef AVL_CHECKS
#define AVL_CHECKS 0
#endif

#if AVL_CHECKS
#include <cstdio>
#include <cstdlib>

// Says which check failed, where, on standard error, and aborts: a broken
// invariant is a fault of the program, and going on would hide it.
[[noreturn]] inline void avl_check_failed(const char* check, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, check);
  std::abort();
}
#define AVL_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : avl_check_failed(#condition, __FILE__, __LINE__))
#else
#define AVL_CHECK(condition) static_cast<void>(0)
#endif

#endif  // INVARIANT_CHECKS_H_
