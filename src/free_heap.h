// Giving the heap's free memory back to the system, when the tree's nodes
// find none: one implementation for a POSIX system (free_heap_posix.cpp) and
// one for the page's WebAssembly engine (free_heap_browser.cpp), whose memory
// only ever grows.
#ifndef FREE_HEAP_H_
#define FREE_HEAP_H_

// Returns true when memory went back to the system.
bool return_free_heap() noexcept;

#endif  // FREE_HEAP_H_
