#include <cstdlib>  // which defines __GLIBC__ on the GNU C library

#include "free_heap.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool return_free_heap() noexcept {
#if defined(__GLIBC__)
  // The heap's free top, which free() alone may keep.
  return malloc_trim(0) == 1;
#else
  return false;
#endif
}
