#include "node_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// The sanitizers and valgrind are told which slots are in use, so that they
// see each node as a heap block of its own. Without them these do nothing.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif
#ifndef VALGRIND_MALLOCLIKE_BLOCK
#define VALGRIND_MALLOCLIKE_BLOCK(addr, size, redzone, zeroed) ((void)(addr))
#define VALGRIND_FREELIKE_BLOCK(addr, redzone) ((void)(addr))
#define VALGRIND_MAKE_MEM_DEFINED(addr, size) ((void)(addr))
#define VALGRIND_MAKE_MEM_NOACCESS(addr, size) ((void)(addr))
#define VALGRIND_MAKE_MEM_UNDEFINED(addr, size) ((void)(addr))
#endif

#if defined(__SANITIZE_ADDRESS__)
#define AVL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AVL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr size_t kPage = 4096;

// Linux's request to move a range onto huge pages at once (6.1 and later);
// C libraries older than the kernel lack the name. Older kernels refuse it.
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;
#endif
// The request to fault a range in with one call (5.14 and later).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulate = MADV_POPULATE_WRITE;
#else
constexpr int kPopulate = 23;
#endif
// A chunk's pages are faulted in this many bytes at a time as the slots are
// used: one call, where one fault per 4 KiB page costs far more, while the
// part of a chunk touched but unused stays small.
constexpr size_t kTouchStep = size_t{64} << 10;

// Maps `size` bytes of fresh memory aligned to `align` (a power of two, at
// least a page); returns nullptr when the system refuses.
char* map_aligned(size_t size, size_t align) {
  const size_t span = size + align - kPage;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(p);
  const uintptr_t address = reinterpret_cast<uintptr_t>(start);
  const size_t head = ((address + align - 1) & ~(align - 1)) - address;
  if (head > 0) munmap(start, head);
  if (span - head > size) munmap(start + head + size, span - head - size);
  return start + head;
}

}  // namespace

NodePool::~NodePool() {
#ifdef AVL_ADDRESS_SANITIZER
  // LeakSanitizer cannot see into the chunks, so the pool says it itself,
  // with LeakSanitizer's exit status.
  if (in_use_ != 0) {
    std::fprintf(stderr, "node pool: %zu nodes were never given back\n", in_use_);
    std::fflush(stderr);
    _exit(23);
  }
#endif
  while (chunks_ != nullptr) {
    Chunk* const chunk = chunks_;
    chunks_ = chunk->next;
    const size_t size = chunk->size;
    ASAN_UNPOISON_MEMORY_REGION(chunk, size);  // memory the sanitizer may hand out again
    munmap(chunk, size);
  }
}

void NodePool::mark_in_use(void* slot) noexcept {
  ASAN_UNPOISON_MEMORY_REGION(slot, kSlotSize);
  VALGRIND_MALLOCLIKE_BLOCK(slot, kSlotSize, 0, 0);
}

void* NodePool::take_free() noexcept {
  FreeSlot* const slot = free_;
  mark_in_use(slot);
  // Its link to the next free slot is read once more, then undefined again.
  VALGRIND_MAKE_MEM_DEFINED(slot, sizeof(FreeSlot));
  free_ = slot->next;
  VALGRIND_MAKE_MEM_UNDEFINED(slot, sizeof(FreeSlot));
  return slot;
}

void NodePool::release(void* slot) noexcept {
  if (slot == nullptr) return;
  FreeSlot* const freed = static_cast<FreeSlot*>(slot);
  VALGRIND_FREELIKE_BLOCK(slot, 0);
  VALGRIND_MAKE_MEM_DEFINED(freed, sizeof(FreeSlot));
  freed->next = free_;
  VALGRIND_MAKE_MEM_NOACCESS(freed, sizeof(FreeSlot));
  ASAN_POISON_MEMORY_REGION(slot, kSlotSize);
  free_ = freed;
  --in_use_;
}

void NodePool::finish_chunk() noexcept {
  Chunk* const full = chunks_;
  if (full == nullptr || full->size != kChunkSize || !huge_pages_) return;
  // The full chunk goes onto one huge page now, where the kernel can
  // (MADV_COLLAPSE, Linux 6.1 and later); elsewhere the advice lets it do so
  // in its own time. Both are hints: where huge pages are off, nothing changes.
  madvise(full, kChunkSize, MADV_HUGEPAGE);
  madvise(full, kChunkSize, kCollapse);
}

bool NodePool::extend_fresh() noexcept {
  if (fresh_end_ == chunk_end_ && !add_chunk()) return false;
  const size_t step = std::min(kTouchStep, static_cast<size_t>(chunk_end_ - fresh_end_));
  // A hint: if the kernel declines, the pages fault in one by one instead.
  madvise(fresh_end_, step, kPopulate);
  fresh_end_ += step;
  return true;
}

char* NodePool::map_largest(size_t* size) noexcept {
  // A whole aligned chunk first, which a huge page can back; then whatever
  // smaller piece the system still grants, down to a single page.
  *size = kChunkSize;
  if (char* memory = map_aligned(kChunkSize, kChunkSize)) return memory;
  ++refused_requests_;
  for (size_t size_now = kChunkSize; size_now >= kPage; size_now /= 2) {
    if (char* memory = map_aligned(size_now, kPage)) {
      *size = size_now;
      return memory;
    }
    ++refused_requests_;
  }
  return nullptr;
}

char* NodePool::map_page_after_refusal() noexcept {
  const bool just_refused = !exhausted_;  // by map_largest(), a page included
  if (just_refused) {
    exhausted_ = true;
    refusals_waited_ = 0;
    refusals_to_wait_ = 1;
  }
  const bool gave_back = give_back_ != nullptr && give_back_();
  if (!gave_back && (just_refused || ++refusals_waited_ < refusals_to_wait_)) return nullptr;
  refusals_waited_ = 0;
  char* const memory = map_aligned(kPage, kPage);
  if (memory != nullptr) {
    exhausted_ = false;
    refusals_to_wait_ = 1;
    return memory;
  }
  ++refused_requests_;
  if (refusals_to_wait_ < 64) refusals_to_wait_ *= 2;
  return nullptr;
}

bool NodePool::add_chunk() noexcept {
  finish_chunk();
  size_t size = kPage;
  char* memory = exhausted_ ? nullptr : map_largest(&size);
  if (memory == nullptr) {
    size = kPage;
    memory = map_page_after_refusal();
  }
  if (memory == nullptr) return false;
  // Filled page by page until it is full: a huge page now would count 2 MiB
  // for a chunk that may hold a few nodes.
  if (size == kChunkSize) madvise(memory, size, MADV_NOHUGEPAGE);
  Chunk* const chunk = reinterpret_cast<Chunk*>(memory);
  chunk->next = chunks_;
  chunk->size = size;
  chunks_ = chunk;
  fresh_ = memory + kSlotSize;  // the first slot holds the chunk's header
  fresh_end_ = memory;          // nothing touched yet; page-aligned for madvise
  chunk_end_ = memory + size;
  ASAN_POISON_MEMORY_REGION(fresh_, size - kSlotSize);
  return true;
}

NodePool the_node_pool;
