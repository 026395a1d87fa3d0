// Transparent huge pages under the heap that holds the tree's nodes.
//
// A tree of a million values spreads its nodes over about 48 MB; with 4 KiB
// pages nearly every cache miss on a path also misses the TLB. Backed by
// 2 MiB pages, the same nodes take a few dozen TLB entries. The nodes are
// still taken from the heap one block each; only the pages under it change.
#ifndef HUGE_PAGE_HEAP_H_
#define HUGE_PAGE_HEAP_H_

// Makes the heap grow in large steps, so that most of each step can be backed
// by whole huge pages, and asks for them on the heap as it stands. Call once,
// before the tree grows.
void prefer_huge_pages_for_heap();

// Asks for huge pages on the part of the heap that has grown since the last
// call; costs a comparison when it has not. Does nothing before
// prefer_huge_pages_for_heap().
void advise_heap_growth();

#endif  // HUGE_PAGE_HEAP_H_
