// Where the tree's nodes live: 32-byte slots carved from large chunks of
// memory, so that a node takes 32 bytes (not the 48 of a heap block) and never
// straddles two cache lines, and the chunks can be backed by huge pages.
//
// Invariants:
//   Every slot is either in use (handed out by allocate() and not yet given
//   back), on the free list (given back), or in the unused tail of the newest
//   chunk. allocate() takes the most recently given-back slot first.
//   A free slot is unreadable to the sanitizers and to valgrind: touching a
//   node after it was given back is reported as a use after free, and a slot
//   never given back is reported as a leak.
//   Chunks are taken from the system and never returned before exit.
//
// Chunks are 2 MiB and 2 MiB-aligned when the system grants it; a chunk is
// moved onto a huge page once it is full, so the newest, partly used chunk
// costs only the 4 KiB pages it has touched. Under an address-space or
// data-size limit that a 2 MiB chunk would pass, smaller chunks are taken,
// down to one page, so the pool stores as many nodes as the limit allows.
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

class NodePool {
 public:
  static constexpr size_t kSlotSize = 32;
  static constexpr size_t kChunkSize = size_t{2} << 20;

  constexpr NodePool() = default;
  // Gives the chunks back; requires every slot to have been given back.
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Returns an uninitialised 32-byte slot aligned to 32 bytes, or nullptr
  // when no memory is left (or a test refused it).
  void* allocate() noexcept {
    if (refuse_ != nullptr && refuse_()) return nullptr;
    void* slot = free_ != nullptr ? take_free() : take_fresh();
    if (slot != nullptr) ++in_use_;
    return slot;
  }

  // Gives back a slot that allocate() returned.
  void release(void* slot) noexcept;

  // Returns how many slots are in use.
  size_t in_use() const { return in_use_; }

  // Whether full 2 MiB chunks are moved onto huge pages (the default).
  void set_huge_pages(bool on) { huge_pages_ = on; }

  // While set and returning true, allocate() fails: tests make a chosen
  // node allocation fail with it.
  void set_refusal(bool (*refuse)()) { refuse_ = refuse; }

  // When the system refuses memory for nodes, `give_back` is called first:
  // whatever else in the process holds memory it can do without (the trace)
  // returns it to the system, and the pool asks once more when it returns
  // true. nullptr removes it.
  void set_memory_pressure(bool (*give_back)()) { give_back_ = give_back; }

  // Returns how many times the system was asked for memory and refused.
  size_t refused_requests() const { return refused_requests_; }

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  struct Chunk {
    Chunk* next;  // chunks are linked through a header in their first slot
    size_t size;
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
  // Makes more fresh slots: the next step of the newest chunk, or a new
  // chunk; returns false when the system has no memory left even for a page.
  bool extend_fresh() noexcept;
  bool add_chunk() noexcept;
  // Returns the start of fresh memory of `*size` bytes, trying smaller sizes
  // down to one page, or nullptr.
  char* map_largest(size_t* size) noexcept;
  // Returns one fresh page when asking now could succeed, else nullptr.
  char* map_page_after_refusal() noexcept;
  void finish_chunk() noexcept;

  FreeSlot* free_ = nullptr;
  char* fresh_ = nullptr;      // the next never-used slot of the newest chunk
  char* fresh_end_ = nullptr;  // the end of the newest chunk's touched part
  char* chunk_end_ = nullptr;
  Chunk* chunks_ = nullptr;  // newest first
  size_t in_use_ = 0;
  size_t refused_requests_ = 0;
  bool exhausted_ = false;         // the last request for memory, one page, was refused
  unsigned refusals_waited_ = 0;   // allocations refused without asking since then
  unsigned refusals_to_wait_ = 1;  // how many to refuse so before asking again
  bool huge_pages_ = true;
  bool (*refuse_)() = nullptr;
  bool (*give_back_)() = nullptr;
};

// The pool the tree's nodes come from. Constant-initialised, so it is ready
// before any code runs and reaching it costs no check.
extern NodePool the_node_pool;
inline NodePool& node_pool() { return the_node_pool; }

#endif  // NODE_POOL_H_
