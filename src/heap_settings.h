// The memory of a run under a limit on address space or data size
// (ulimit -v, ulimit -d), shared out by design as the program starts, so
// that what the dialogue stores under a limit is the same on every run,
// wherever the kernel places things, never less under a larger limit, and
// the same, less exactly 72 KiB, for a lesson of any form.
//
// Before anything else takes memory, the node pool is given all the room
// the limit leaves, less an allowance for everything else: 1/64 of that
// room and at least 256 KiB (the C library's and the C++ runtime's heap,
// the console's buffers), and for a lesson (a trace of any form, pictures,
// a page, a quiz) 72 KiB more for its views. The pool's room is mapped at
// once, without memory behind it until nodes land there (see node_pool.h),
// so it counts against the limit from the start and nothing else can take
// any of it: the dialogue stores the pool's room over 16 bytes, a lesson 4,608
// values fewer. What the views need they take from the allowance; a view
// that finds too little there stops, saying so in one line (or record),
// and the dialogue goes on as it would untraced.
//
// Without such a limit nothing is shared out: the pool reserves its range
// of addresses without memory, and the heap takes what it needs.
#ifndef HEAP_SETTINGS_H_
#define HEAP_SETTINGS_H_

#include <cstddef>

// The least that everything but the node pool may take under a limit.
constexpr size_t kLeastAllowance = size_t{256} << 10;
// The share of the room beyond that: 1 / kAllowanceShare of it.
constexpr size_t kAllowanceShare = 64;
// What a lesson's views take besides: the figure the manual gives.
constexpr size_t kLessonAllowance = size_t{72} << 10;

// The process's size as the limits count it.
struct MemoryInUse {
  size_t address_space = 0;  // what RLIMIT_AS counts
  size_t data = 0;           // at least what RLIMIT_DATA counts (statm's data and stack)
  bool known = false;        // /proc/self/statm was read
};

// Returns what the process holds now. Takes no memory from the heap.
MemoryInUse memory_in_use();

// A room the limits leave no bound on.
constexpr size_t kUnbounded = static_cast<size_t>(-1);

// Returns the room the limits leave the pool when the process held `used`
// as it started, for a lesson or not: kUnbounded when no limit is set (or
// what is used cannot be read), else 0 or more, a multiple of the page.
size_t room_for_nodes(const MemoryInUse& used, bool lesson);

// Gives the node pool its room under the limits that are set (see above)
// and tells the heap to grow by no more than it needs. Requires that no
// node was allocated.
void share_out_memory(const MemoryInUse& used, bool lesson);

#endif  // HEAP_SETTINGS_H_
