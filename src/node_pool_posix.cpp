#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "node_pool.h"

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
// A mapping at a given address that fails where something is mapped already
// (4.17 and later; older kernels take the address as a hint, checked below).
#ifdef MAP_FIXED_NOREPLACE
constexpr int kFixedNoReplace = MAP_FIXED_NOREPLACE;
#else
constexpr int kFixedNoReplace = 0x100000;
#endif
// A stretch of usable memory is faulted in this many bytes at a time as the
// slots are used: one call, where one fault per 4 KiB page costs far more,
// while the part touched but unused stays small.
constexpr size_t kTouchStep = size_t{64} << 10;

// Past this much memory for nodes, each further 2 MiB is faulted in on a
// huge page at once, not filled in 4 KiB pages and then moved onto one: the
// move allocates and clears a huge page and copies the 2 MiB, which takes
// longer than the nodes' own writes there. The newest 2 MiB's unused part
// then counts in full, at most 1/40 of what is stored, where a
// byte-for-byte count is kept below it.
constexpr size_t kHugeAtOnce = size_t{80} << 20;

// Every slot number's place: 2^31 slots of 16 bytes, 32 GiB.
constexpr size_t kRangeSize = size_t{1} << 35;
static_assert(kRangeSize / NodePool::kSlotSize == NodePool::kMaxSlots + 1, "");

// Returns the bytes of address space the process holds now, or 0.
size_t address_space_used() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return pages * kPage;
}

// Returns `p` rounded up to a multiple of `align`, a power of two.
char* align_up(char* p, size_t align) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  return p + (((address + align - 1) & ~(align - 1)) - address);
}

// Returns how far `p` lies past the 2 MiB boundary below it, where a huge
// page would start.
size_t chunk_offset(const char* p) { return reinterpret_cast<uintptr_t>(p) % NodePool::kChunkSize; }

void* map_no_access(size_t size) {
  return mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

}  // namespace

NodePool::~NodePool() {
#ifdef AVL_ADDRESS_SANITIZER
  // LeakSanitizer cannot see into the pool's memory, so the pool says it
  // itself, with LeakSanitizer's exit status.
  if (in_use_ != 0) {
    std::fprintf(stderr, "node pool: %zu nodes were never given back\n", in_use_);
    std::fflush(stderr);
    _exit(23);
  }
#endif
  if (range_ == nullptr) return;
  ASAN_UNPOISON_MEMORY_REGION(range_, usable_end_ - range_);  // memory the sanitizer may reuse
  munmap(range_, static_cast<size_t>((reserved_ ? range_end_ : usable_end_) - range_));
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

void NodePool::abandon_in_use() noexcept {
  // Each slot is unreadable from now on, as a given-back one is; valgrind is
  // not told, since it watches checked builds, which give nodes back one by
  // one.
  if (range_ != nullptr) ASAN_POISON_MEMORY_REGION(range_, fresh_ - range_);
  in_use_ = 0;
}

void NodePool::set_max_slots(uint64_t count) noexcept {
  max_slots_ = count < kMaxSlots ? count : kMaxSlots;
  if (range_ == nullptr) return;
  char* const limit = numbered_end();
  if (fresh_end_ > limit) fresh_end_ = fresh_ > limit ? fresh_ : limit;
}

bool NodePool::open_range() noexcept {
  rlimit limit{};
  const bool limited = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
  size_t size = kRangeSize + kChunkSize;  // room to align the start to 2 MiB
  if (limited) {
    // The kernel shows where this much room is free, and the room is given
    // back at once: a reservation would count in full against the limit.
    // Other mappings are placed from the top of the highest free room down,
    // so the range grows up from the room's bottom towards them, and they
    // meet only when the limit is reached anyway.
    const size_t used = address_space_used();
    size = limit.rlim_cur > used ? std::min<size_t>(size, limit.rlim_cur - used) : 0;
  }
  for (size &= ~(kPage - 1); size >= kPage; size = (size / 2) & ~(kPage - 1)) {
    void* const p = map_no_access(size);
    if (p == MAP_FAILED) continue;
    char* const start = static_cast<char*>(p);
    char* const end = start + size;
    // Aligned to 2 MiB only where the addresses are reserved: under a limit,
    // a gap below the range would be room lost to it, more or less from one
    // run to the next as the kernel places the room, so the values stored
    // would vary. Huge pages follow 2 MiB boundaries wherever the range starts.
    range_ = !limited && size >= 2 * kChunkSize ? align_up(start, kChunkSize) : start;
    range_end_ = range_ + kRangeSize;
    if (limited) {
      munmap(start, size);
      reserved_ = false;
    } else {
      // Reserved: the addresses are the pool's, but no memory is used until
      // it is made usable.
      if (range_ > start) munmap(start, static_cast<size_t>(range_ - start));
      if (end > range_end_) {
        munmap(range_end_, static_cast<size_t>(end - range_end_));
      } else {
        range_end_ = end;
      }
      reserved_ = true;
    }
    usable_end_ = fresh_ = fresh_end_ = range_;
    slots_ = SlotRange(range_ - kSlotSize);
    return true;
  }
  ++refused_requests_;
  return false;
}

void NodePool::take_room(size_t bytes, bool writable) noexcept {
  room_given_ = true;
  writable_room_ = writable;
  for (size_t size = std::min(bytes, kRangeSize) & ~(kPage - 1); size >= kPage;
       size = (size / 2) & ~(kPage - 1)) {
    void* const p = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_NONE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) continue;
    range_ = static_cast<char*>(p);
    range_end_ = range_ + size;
    reserved_ = true;
    usable_end_ = fresh_ = fresh_end_ = range_;
    slots_ = SlotRange(range_ - kSlotSize);
    return;
  }
}

bool NodePool::take_memory(size_t size) noexcept {
  if (size > static_cast<size_t>(range_end_ - usable_end_)) return false;
  bool taken = false;
  if (writable_room_) {
    taken = true;  // mapped usable already
  } else if (reserved_) {
    taken = mprotect(usable_end_, size, PROT_READ | PROT_WRITE) == 0;
  } else {
    void* const p = mmap(usable_end_, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | kFixedNoReplace, -1, 0);
    taken = p == usable_end_;
    if (p != MAP_FAILED && !taken) munmap(p, size);  // a kernel that took the place as a hint
  }
  if (!taken) {
    ++refused_requests_;
    return false;
  }
  // A whole 2 MiB is filled page by page and moved onto a huge page once full
  // (finish_chunk()): a huge page now would count 2 MiB for a stretch that
  // may hold a few nodes. Past kHugeAtOnce that costs little beside what is
  // stored, and the move costs more than a huge page faulted in at once.
  if (size == kChunkSize) {
    madvise(usable_end_, size, huge_at_once(usable_end_) ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  }
  ASAN_POISON_MEMORY_REGION(usable_end_, size);
  usable_end_ += size;
  return true;
}

bool NodePool::take_largest() noexcept {
  if (range_ == nullptr && (room_given_ || !open_range())) return false;
  // What is left of the 2 MiB being filled, which a huge page can back once
  // it is taken whole; then whatever smaller piece the system still grants.
  const size_t offset = chunk_offset(usable_end_);
  for (size_t size = kChunkSize - offset; size >= kPage; size = (size / 2) & ~(kPage - 1)) {
    if (take_memory(size)) return true;
  }
  return false;
}

bool NodePool::take_page_after_refusal() noexcept {
  if (room_given_) return false;          // all the room there will be is taken
  const bool just_refused = !exhausted_;  // by take_largest(), a page included
  if (just_refused) {
    exhausted_ = true;
    refusals_waited_ = 0;
    refusals_to_wait_ = 1;
  }
  const bool gave_back = give_back_ != nullptr && give_back_(give_back_context_);
  if (!gave_back && (just_refused || ++refusals_waited_ < refusals_to_wait_)) return false;
  refusals_waited_ = 0;
  if ((range_ != nullptr || open_range()) && take_memory(kPage)) {
    exhausted_ = false;
    refusals_to_wait_ = 1;
    return true;
  }
  if (refusals_to_wait_ < 64) refusals_to_wait_ *= 2;
  return false;
}

void NodePool::finish_chunk(char* chunk) noexcept {
  if (!huge_pages_ || huge_at_once(chunk)) return;
  // The full 2 MiB goes onto one huge page now, where the kernel can
  // (MADV_COLLAPSE, Linux 6.1 and later); elsewhere the advice lets it do so
  // in its own time. Both are hints: where huge pages are off, nothing changes.
  madvise(chunk, kChunkSize, MADV_HUGEPAGE);
  madvise(chunk, kChunkSize, kCollapse);
}

bool NodePool::huge_at_once(const char* chunk) const noexcept {
  return huge_pages_ && static_cast<size_t>(chunk - range_) >= kHugeAtOnce;
}

bool NodePool::extend_fresh() noexcept {
  if (range_ != nullptr && fresh_ >= numbered_end()) return false;
  if (fresh_end_ == usable_end_) {
    // The 2 MiB just filled, if it was made usable in one piece; once only,
    // however often more memory is refused after it.
    if (whole_chunk_) {
      finish_chunk(usable_end_ - kChunkSize);
      whole_chunk_ = false;
    }
    if (!(exhausted_ ? take_page_after_refusal() : take_largest() || take_page_after_refusal())) {
      return false;
    }
    whole_chunk_ = chunk_offset(usable_end_) == 0 &&
                   usable_end_ - fresh_end_ == static_cast<ptrdiff_t>(kChunkSize);
  }
  const size_t step = std::min(kTouchStep, static_cast<size_t>(usable_end_ - fresh_end_));
  // A hint: if the kernel declines, the pages fault in one by one instead.
  madvise(fresh_end_, step, kPopulate);
  fresh_end_ += step;
  fresh_end_ = std::min(fresh_end_, numbered_end());
  return fresh_ < fresh_end_;
}

NodePool the_node_pool;
