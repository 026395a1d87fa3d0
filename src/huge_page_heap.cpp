#include "huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr uintptr_t kPage = 4096;
// A huge page can back a 2 MiB block only when the whole block lies in the
// heap as it is when first touched. Growing the heap this far beyond each
// request leaves all but the last block of every step whole; the untouched
// rest costs address space, not memory.
constexpr int kGrowthStep = 32 << 20;

uintptr_t advised_end = 0;  // 0: not asked for

uintptr_t heap_end() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

}  // namespace

void prefer_huge_pages_for_heap() {
  mallopt(M_TOP_PAD, kGrowthStep);
  advised_end = heap_end();
}

void advise_heap_growth() {
  if (advised_end == 0) return;
  const uintptr_t end = heap_end();
  if (end <= advised_end) return;
  // The kernel takes it as a hint; where huge pages are off, nothing changes.
  const uintptr_t start = advised_end & ~(kPage - 1);
  madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  advised_end = end;
}
