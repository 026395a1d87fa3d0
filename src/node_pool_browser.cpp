// The node pool in the page's WebAssembly engine. A module's memory is one
// range of addresses that only grows, with no way to reserve a part of it or
// to leave a part unusable, so the pool takes its whole range with one
// allocation when the first node is made: kRange bytes (4 million nodes, far
// more than a learner types in a page), or, where the browser refuses that
// much, half as much, and so on down to a page. Slot numbers and the free
// list are as in node_pool_posix.cpp; a browser has no sanitizers or valgrind to
// tell of the slots.
#include <cstdlib>

#include "node_pool.h"

namespace {

constexpr size_t kRange = size_t{64} << 20;
constexpr size_t kPage = 4096;

// Returns the end of the slots that [range, range_end) holds and that may be
// numbered under `max_slots`.
char* slots_end(char* range, char* range_end, uint64_t max_slots) {
  const uint64_t room = static_cast<uint64_t>(range_end - range) / NodePool::kSlotSize;
  return range + (max_slots < room ? max_slots : room) * NodePool::kSlotSize;
}

}  // namespace

NodePool::~NodePool() { std::free(range_); }

void NodePool::mark_in_use(void* slot) noexcept { (void)slot; }

void* NodePool::take_free() noexcept {
  FreeSlot* const slot = free_;
  free_ = slot->next;
  return slot;
}

void NodePool::release(void* slot) noexcept {
  if (slot == nullptr) return;
  FreeSlot* const freed = static_cast<FreeSlot*>(slot);
  freed->next = free_;
  free_ = freed;
  --in_use_;
}

void NodePool::abandon_in_use() noexcept { in_use_ = 0; }

void NodePool::set_max_slots(uint64_t count) noexcept {
  max_slots_ = count < kMaxSlots ? count : kMaxSlots;
  if (range_ == nullptr) return;
  char* const limit = slots_end(range_, range_end_, max_slots_);
  if (fresh_end_ > limit) fresh_end_ = fresh_ > limit ? fresh_ : limit;
}

bool NodePool::open_range() noexcept {
  for (size_t size = kRange; size >= kPage; size /= 2) {
    void* const room = std::aligned_alloc(kSlotSize, size);
    if (room == nullptr) continue;
    range_ = static_cast<char*>(room);
    range_end_ = usable_end_ = range_ + size;
    fresh_ = range_;
    reserved_ = true;
    slots_ = SlotRange(range_ - kSlotSize);
    fresh_end_ = range_;
    return true;
  }
  ++refused_requests_;
  return false;
}

bool NodePool::extend_fresh() noexcept {
  if (range_ == nullptr && !open_range()) return false;
  // All of the range is usable at once, up to the limit of slot numbers.
  fresh_end_ = slots_end(range_, range_end_, max_slots_);
  return fresh_ < fresh_end_;
}

NodePool the_node_pool;
