// Running a piece of work that may run out of memory, where the C++ library
// reports that by throwing (the native program) and where it cannot (the
// WebAssembly engine of the page's sandbox: its C++ library is built without
// exceptions, so a failed allocation ends the module there, and nothing can
// be caught).
#ifndef MEMORY_FAILURE_H_
#define MEMORY_FAILURE_H_

#include <new>

// Runs `work`; returns false when it ended by throwing a `Failure` (by
// default std::bad_alloc), true when it ran to its end. Anything else it
// throws goes on up.
template <typename Failure = std::bad_alloc, typename Work>
bool ran_to_end(Work&& work) {
#if defined(__cpp_exceptions)
  try {
    work();
  } catch (const Failure&) {
    return false;
  }
#else
  work();
#endif
  return true;
}

#endif  // MEMORY_FAILURE_H_
