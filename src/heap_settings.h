// The C library's heap, set up so that a traced run under a memory limit
// stores as many values as it can. glibc keeps freed small blocks in a
// per-thread cache that malloc_trim() never empties; scattered over the top
// of the heap, they keep it from shrinking when the tree's nodes need the
// room, and a traced run would store tens of thousands of values fewer. The
// cache can only be turned off as the program starts, through the
// environment, so such a run starts itself again once with it off.
#ifndef HEAP_SETTINGS_H_
#define HEAP_SETTINGS_H_

// With an address-space or data-size limit set and glibc's cache on, starts
// the program again (same arguments, standard streams and everything else)
// with the cache off. Returns only when it did not, for whatever reason;
// the run then goes on as it is. Requires that nothing was read or written.
void restart_with_heap_for_limits(char** argv);

#endif  // HEAP_SETTINGS_H_
