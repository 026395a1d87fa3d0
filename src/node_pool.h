// Where the tree's nodes live: 16-byte slots in one range of addresses, so
// that a node takes 16 bytes (not the 48 of a heap block), four to a cache
// line, and a link to it is a 32-bit slot number instead of an address.
//
// Invariants:
//   The slots lie one after another from the range's start and never move.
//   The k-th has the number 2k, its distance in 8-byte steps from a base one
//   slot before the range: the processor scales an index by 8 in the address
//   of a load at no cost, where 16 takes an extra instruction on every step
//   down the tree. So numbers are even, 0 is no slot (the empty link), and
//   at most 2^31 - 1 slots exist (the highest number, 2^32 - 2, fits 32
//   bits). SlotRange::at() is the one way from a number to a slot.
//   Every slot handed out so far is either in use (by allocate() and not yet
//   given back) or on the free list (given back); allocate() takes the most
//   recently given-back slot first.
//   A free slot is unreadable to the sanitizers and to valgrind: touching a
//   node after it was given back is reported as a use after free, and a slot
//   never given back is reported as a leak.
//   Memory taken for slots is never returned before exit.
//
// Under a limit on address space or data size, the program gives the pool
// its room as it starts (take_room(), see heap_settings.h): mapped whole at
// once, so that it counts against the limit from the start and what fits in
// it never depends on what else the process maps, or where. Under a data
// size limit it is mapped usable, since only that counts against the limit;
// under an address-space limit alone it is reserved, which counts in full,
// and made usable as it fills, so that a system that commits memory
// strictly commits only what the nodes use.
// Otherwise the range is opened at the first allocation: reserved whole at
// once (32 GiB of addresses, no memory), so nothing else can be placed
// inside it; or, under a limit the pool was not told of, grown in place into
// the room the kernel showed free, away from where the rest of the process
// maps its memory.
// Memory is made usable up to each 2 MiB boundary, then 2 MiB at a time
// (the range's start is itself 2 MiB-aligned but under a limit), faulted in
// 64 KiB at a time as slots are used; each full 2 MiB is moved onto a huge
// page, so the newest, partly used stretch costs only the 4 KiB pages it has
// touched. Past 80 MiB, where a part-used 2 MiB counts little beside the
// rest, each 2 MiB is faulted in on a huge page at once, which costs less
// than the move. When 2 MiB is refused (a limit, or the system short of memory),
// smaller pieces are taken, down to one page, so the pool stores as many
// nodes as the limit allows.
//
// Once even one page is refused, the pool asks again only when asking could
// succeed: right after the process gave memory back (see
// set_memory_pressure()), or, in case the whole system was short, after 1,
// 2, 4, ... up to 64 refused allocations in a row. A refused allocation in
// between costs no system call.
#ifndef NODE_POOL_H_
#define NODE_POOL_H_

#include <cstddef>
#include <cstdint>

// Where slot numbers point: number n is at base + n * 8 (see above). A copy
// stays valid for as long as the pool lives.
class SlotRange {
 public:
  static constexpr size_t kSlotSize = 16;
  static constexpr size_t kNumberStep = 8;  // bytes per step of the numbers

  constexpr SlotRange() = default;
  explicit SlotRange(char* base) : base_(base) {}

  // Returns the slot numbered `number`; requires number != 0 and a slot
  // of that number to have been handed out. (For 0, an address that may
  // be prefetched but not read.)
  void* at(uint32_t number) const { return base_ + size_t{number} * kNumberStep; }

  // Returns the number of `slot`, which the pool handed out.
  uint32_t number_of(const void* slot) const {
    return static_cast<uint32_t>(static_cast<size_t>(static_cast<const char*>(slot) - base_) /
                                 kNumberStep);
  }

 private:
  char* base_ = nullptr;
};

class NodePool {
 public:
  static constexpr size_t kSlotSize = SlotRange::kSlotSize;
  static constexpr size_t kChunkSize = size_t{2} << 20;
  // Slot numbers are 32 bits, even, and 0 is no slot.
  static constexpr uint64_t kMaxSlots = (uint64_t{1} << 31) - 1;

  constexpr NodePool() = default;
  // Gives the memory back; requires every slot to have been given back.
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Returns an uninitialised 16-byte slot aligned to 16 bytes, or nullptr
  // when no memory is left, every slot number is taken, or a test refused it.
  void* allocate() noexcept {
    if (refuse_ != nullptr && refuse_()) return nullptr;
    void* slot = free_ != nullptr ? take_free() : take_fresh();
    if (slot != nullptr) ++in_use_;
    return slot;
  }

  // Gives back a slot that allocate() returned.
  void release(void* slot) noexcept;

  // Counts every slot in use as given back, touching none: for the end of a
  // run, where giving back a large tree node by node takes a while and the
  // memory goes with the process. Those slots are never handed out again.
  // REQUIRES: none of them is used after.
  void abandon_in_use() noexcept;

  // Returns where the slot numbers point; only meaningful once a slot was
  // handed out, and unchanged from then on.
  SlotRange slots() const { return slots_; }

  // Returns how many slots are in use.
  size_t in_use() const { return in_use_; }

  // Returns how many slots were handed out so far, counting each once.
  uint64_t numbered() const {
    return range_ == nullptr ? 0 : static_cast<uint64_t>(fresh_ - range_) / kSlotSize;
  }

  // Hands out no more than `count` slots (at most kMaxSlots), counting each
  // once: tests stand in for the limit of slot numbers with it.
  void set_max_slots(uint64_t count) noexcept;

  // Whether each full 2 MiB is moved onto a huge page (the default).
  void set_huge_pages(bool on) { huge_pages_ = on; }

  // While set and returning true, allocate() fails: tests make a chosen
  // node allocation fail with it.
  void set_refusal(bool (*refuse)()) { refuse_ = refuse; }

  // When the system refuses memory for nodes, `give_back` is called first:
  // whatever else in the process holds memory it can do without (the trace)
  // returns it to the system, and the pool asks once more when it returns
  // true; `context` is handed to it. nullptr removes it.
  void set_memory_pressure(bool (*give_back)(void* context), void* context) {
    give_back_ = give_back;
    give_back_context_ = context;
  }

  // Gives the pool, once and for all, `bytes` of room (rounded down to a
  // page) mapped now, usable at once where `writable`, and no more: see
  // heap_settings.h. Where the system grants less, the most it grants.
  // Requires that no slot was handed out.
  void take_room(size_t bytes, bool writable) noexcept;

  // Returns how many times the system was asked for memory and refused.
  size_t refused_requests() const { return refused_requests_; }

 private:
  struct FreeSlot {
    FreeSlot* next;
  };

  void* take_free() noexcept;
  void* take_fresh() noexcept {
    if (fresh_ == fresh_end_ && !extend_fresh()) return nullptr;
    void* slot = fresh_;
    fresh_ += kSlotSize;
    mark_in_use(slot);
    return slot;
  }
  static void mark_in_use(void* slot) noexcept;
  // Makes more fresh slots: faults in the next step of usable memory, or
  // first makes more memory usable; returns false when no slot is left.
  bool extend_fresh() noexcept;
  // Finds the range's place; returns false when the system grants none.
  bool open_range() noexcept;
  // Makes `size` bytes at the end of the usable memory usable; returns false
  // when the system refuses.
  bool take_memory(size_t size) noexcept;
  // Makes the largest piece it can usable, from what is left of the 2 MiB
  // being filled down to one page; returns false when even a page is refused.
  bool take_largest() noexcept;
  // Makes one page usable when asking now could succeed.
  bool take_page_after_refusal() noexcept;
  // Moves the 2 MiB just filled onto a huge page.
  void finish_chunk(char* chunk) noexcept;
  // Whether the 2 MiB at `chunk` is faulted in on a huge page from the start.
  bool huge_at_once(const char* chunk) const noexcept;
  // Returns the end of the slots that may be numbered; requires the range.
  char* numbered_end() const { return range_ + max_slots_ * kSlotSize; }

  FreeSlot* free_ = nullptr;
  char* fresh_ = nullptr;      // the next never-used slot
  char* fresh_end_ = nullptr;  // the end of the faulted-in part of the usable memory
  char* usable_end_ = nullptr;
  char* range_ = nullptr;       // where the first slot lies; 2 MiB-aligned
  char* range_end_ = nullptr;   // past every slot number's place (or the smaller reservation)
  bool reserved_ = false;       // whether [range_, range_end_) is reserved by the pool
  bool room_given_ = false;     // take_room() gave all the room there is: nothing is asked for
  bool writable_room_ = false;  // and mapped it usable
  bool whole_chunk_ = false;    // the 2 MiB being filled was made usable in one piece
  SlotRange slots_;
  uint64_t max_slots_ = kMaxSlots;
  size_t in_use_ = 0;
  size_t refused_requests_ = 0;
  bool exhausted_ = false;         // the last request for memory, one page, was refused
  unsigned refusals_waited_ = 0;   // allocations refused without asking since then
  unsigned refusals_to_wait_ = 1;  // how many to refuse so before asking again
  bool huge_pages_ = true;
  bool (*refuse_)() = nullptr;
  bool (*give_back_)(void*) = nullptr;
  void* give_back_context_ = nullptr;
};

// The pool the tree's nodes come from. Constant-initialised, so it is ready
// before any code runs and reaching it costs no check.
extern NodePool the_node_pool;
inline NodePool& node_pool() { return the_node_pool; }

#endif  // NODE_POOL_H_
