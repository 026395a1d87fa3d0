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

char* advised_end = nullptr;  // nullptr: not asked for

char* heap_end() { return static_cast<char*>(sbrk(0)); }

}  // namespace

void prefer_huge_pages_for_heap() {
  mallopt(M_TOP_PAD, kGrowthStep);
  advised_end = heap_end();
}

void advise_heap_growth() {
  if (advised_end == nullptr) return;
  char* const end = heap_end();
  if (end <= advised_end) return;
  // madvise wants a page-aligned start.
  char* const start = advised_end - (reinterpret_cast<uintptr_t>(advised_end) & (kPage - 1));
  // The kernel takes it as a hint; where huge pages are off, nothing changes.
  madvise(start, static_cast<size_t>(end - start), MADV_HUGEPAGE);
  advised_end = end;
}
