// The node pool at its edges: the last page under a memory limit, what a
// refused allocation costs once memory is gone, memory given back by
// others, a tree far past one 2 MiB stretch, and the last slot number.
#include "node_pool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "sanitizer_build.h"
#include "tree_invariants.h"
#include "tree_output.h"

namespace {

#ifndef UNDER_ASAN
constexpr size_t kPage = 4096;
constexpr size_t kSlotsPerPage = kPage / NodePool::kSlotSize;

// What a child process saw of a pool under an address-space limit.
struct LimitedRun {
  size_t slots = 0;            // handed out before the first refusal
  size_t asks = 0;             // requests the system refused, by then
  size_t later_asks = 0;       // requests refused during 1,000 more allocations
  size_t after_give_back = 0;  // slots handed out once memory was given back
};

// The memory a pressure hook gives back, and whether it has.
void* spare = nullptr;
bool give_back_spare(void*) {
  if (spare == nullptr) return false;
  munmap(spare, 4 * kPage);
  spare = nullptr;
  return true;
}

// Runs a fresh pool in a child process whose address space may grow by
// `pages` pages at most. With `hook`, four more pages are mapped first and
// given back when the pool runs short.
LimitedRun run_limited(size_t pages, bool hook) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    static NodePool pool;  // never destroyed: the child ends with _exit
    LimitedRun seen;
    if (hook) {
      spare = mmap(nullptr, 4 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    long size_pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &size_pages) != 1) size_pages = 0;
      std::fclose(statm);
    }
    const rlim_t bytes = (static_cast<rlim_t>(size_pages) + pages) * kPage;
    const rlimit limit{bytes, bytes};
    if (size_pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    while (pool.allocate() != nullptr) ++seen.slots;
    seen.asks = pool.refused_requests();
    if (hook) {
      pool.set_memory_pressure(give_back_spare, nullptr);
      while (pool.allocate() != nullptr) ++seen.after_give_back;
    }
    const size_t before = pool.refused_requests();
    for (int i = 0; i < 1000; ++i) (void)pool.allocate();
    seen.later_asks = pool.refused_requests() - before;
    _exit(write(channel[1], &seen, sizeof seen) == sizeof seen ? 0 : 4);
  }
  close(channel[1]);
  LimitedRun seen;
  const bool got = read(channel[0], &seen, sizeof seen) == sizeof seen;
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return seen;
}

#endif  // UNDER_ASAN

TEST(NodePool, UnderALimitEveryLastPageHoldsNodes) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#else
  // Every page of room holds nodes, to the last slot: 7 pages are taken as
  // 4, 2 and 1.
  for (const size_t pages : {1, 3, 7}) {
    SCOPED_TRACE(std::to_string(pages) + " pages");
    const LimitedRun run = run_limited(pages, false);
    EXPECT_EQ(run.slots, pages * kSlotsPerPage);
    // Once not even a page is granted, refusals cost few requests.
    EXPECT_LE(run.later_asks, 30u);
    EXPECT_GE(run.later_asks, 1u);  // the system is asked now and then
  }
#endif
}

TEST(NodePool, MemoryGivenBackUnderPressureIsUsed) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#else
  const LimitedRun run = run_limited(2, true);
  EXPECT_EQ(run.slots, 2 * kSlotsPerPage);
  EXPECT_EQ(run.after_give_back, 4 * kSlotsPerPage);
#endif
}

TEST(NodePool, ATreeOfMoreThanTwoMillionValues) {
  // Past 2^21 values, over 16 stretches of 2 MiB, where the traversals
  // fetch subtrees ahead; then emptied again, which reuses every slot.
  constexpr int kCount = (1 << 21) + 1000;
  std::mt19937 rng(5);
  node* root = nullptr;
  for (int i = 0; i < kCount; ++i) root = insert(root, static_cast<int32_t>(rng() >> 1));
  EXPECT_EQ(node_pool().in_use(), size_t{kCount});
  EXPECT_EQ(tree_fault(root), "");
  const std::vector<int32_t> values = inorder_values(root);
  EXPECT_EQ(values.size(), size_t{kCount});
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_TRUE(written_by(preorder, root) == walk_plainly(root, WalkOrder::pre));
  EXPECT_TRUE(written_by(inorder, root) == walk_plainly(root, WalkOrder::in));
  EXPECT_TRUE(written_by(postorder, root) == walk_plainly(root, WalkOrder::post));
  for (int i = 0; i < kCount; i += 2) root = deleteNode(root, values[i]);
  EXPECT_EQ(tree_fault(root), "");
  for (int i = 0; i < kCount / 2; ++i) root = insert(root, -i);
  EXPECT_EQ(tree_fault(root), "");
  destroy_tree(root);
  EXPECT_EQ(node_pool().in_use(), 0u);
}

TEST(NodePool, SlotsPastTheStretchesFaultedInOnHugePagesAtOnce) {
  // Past 80 MiB each 2 MiB is faulted in on a huge page at once rather than
  // moved onto one when full: every slot on either side holds what was
  // written to it, and none is handed out twice.
  NodePool pool;
  constexpr size_t kCount = (size_t{88} << 20) / NodePool::kSlotSize;
  std::vector<uint32_t> numbers;
  numbers.reserve(kCount);
  for (size_t i = 0; i < kCount; ++i) {
    auto* const slot = static_cast<uint32_t*>(pool.allocate());
    ASSERT_NE(slot, nullptr) << i;
    slot[0] = static_cast<uint32_t>(i);
    slot[3] = ~static_cast<uint32_t>(i);
    numbers.push_back(pool.slots().number_of(slot));
  }
  for (size_t i = 0; i < kCount; ++i) {
    const auto* const slot = static_cast<const uint32_t*>(pool.slots().at(numbers[i]));
    ASSERT_EQ(slot[0], static_cast<uint32_t>(i));
    ASSERT_EQ(slot[3], ~static_cast<uint32_t>(i));
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
  EXPECT_EQ(pool.in_use(), kCount);
  pool.abandon_in_use();
  EXPECT_EQ(pool.in_use(), 0u);
}

TEST(NodePool, SlotsAbandonedAtTheEndAreNeverHandedOutAgain) {
  NodePool pool;
  std::vector<void*> kept;
  std::vector<void*> given_back;
  for (int i = 0; i < 300; ++i) (i % 3 == 0 ? given_back : kept).push_back(pool.allocate());
  for (void* slot : given_back) pool.release(slot);
  pool.abandon_in_use();
  EXPECT_EQ(pool.in_use(), 0u);
  // The slots given back before are reused; the abandoned ones never are.
  std::vector<void*> later;
  for (int i = 0; i < 1000; ++i) later.push_back(pool.allocate());
  EXPECT_EQ(pool.in_use(), 1000u);
  for (void* slot : later) {
    ASSERT_TRUE(std::find(kept.begin(), kept.end(), slot) == kept.end());
  }
  EXPECT_TRUE(std::is_permutation(given_back.begin(), given_back.end(), later.begin()));
  for (void* slot : later) pool.release(slot);
}

}  // namespace
