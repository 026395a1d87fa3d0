// The tree against std::multiset<int> on the same random 32-bit values:
// insertion, search (half hits), deletion and an in-order walk that writes
// every value through the console (into a discarding in-memory console).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "avl_tree.h"
#include "console.h"
#include "tree_output.h"

namespace {

// The engine is seeded explicitly, so equal n and seed give equal values: that is how both sides
// of a pair get the same input. Duplicates can occur: a million draws from 2^32 values give about
// 116 equal pairs on average, so deletion has to cope with them.
std::vector<int32_t> random_values(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::vector<int32_t> values(n);
  for (int32_t& v : values) v = any(rng);
  return values;
}

// Half of the probes are stored values, half are fresh random ones.
std::vector<int32_t> probes(const std::vector<int32_t>& stored) {
  // Seed 99 differs from the seed 1 the benchmarks store with; the same seed would make every
  // probe a hit.
  std::vector<int32_t> fresh = random_values(stored.size(), 99);
  std::vector<int32_t> mixed(stored.size());
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = i % 2 == 0 ? stored[i] : fresh[i];
  // Without the shuffle, hits and misses would strictly alternate, a pattern a branch predictor
  // can learn, and the hits would come in insertion order.
  std::shuffle(mixed.begin(), mixed.end(), std::mt19937(5));
  return mixed;
}

// The root is reassigned at each step because a rotation can put another node on top. The caller
// owns the tree and gives it back with destroy_tree().
node* build_avl(const std::vector<int32_t>& values) {
  node* root = nullptr;
  for (int32_t v : values) root = insert(root, v);
  return root;
}

void BM_AvlInsert(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  for (auto _ : state) {
    node* root = build_avl(values);
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    destroy_tree(root);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultisetInsert(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  for (auto _ : state) {
    // On the heap, so that the delete can sit between PauseTiming and ResumeTiming; a local set
    // would be destroyed at the end of the loop body, with the clock running again.
    auto* set = new std::multiset<int32_t>;
    for (int32_t v : values) set->insert(v);
    benchmark::DoNotOptimize(set);
    state.PauseTiming();
    delete set;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AvlSearch(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  const auto keys = probes(values);
  // Searching changes nothing, so one tree, built before the clock starts, serves all iterations.
  node* root = build_avl(values);
  for (auto _ : state) {
    size_t hits = 0;
    // Adds 1 for a hit and 0 for a miss; handing the sum to DoNotOptimize keeps the searches from
    // being dropped as unused.
    for (int32_t k : keys) hits += search(root, k) != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  destroy_tree(root);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultisetSearch(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  const auto keys = probes(values);
  const std::multiset<int32_t> set(values.begin(), values.end());
  for (auto _ : state) {
    size_t hits = 0;
    for (int32_t k : keys) hits += set.find(k) != set.end();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each iteration empties the tree, so it is rebuilt with the clock paused. The deletion order is a
// permutation of the stored values and each call removes one occurrence: 5, 5, 7 deleted as 7, 5,
// 5 ends at a null root, which leaves nothing to destroy.
void BM_AvlDelete(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  auto order = values;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (auto _ : state) {
    state.PauseTiming();
    node* root = build_avl(values);
    state.ResumeTiming();
    for (int32_t v : order) root = deleteNode(root, v);
    benchmark::DoNotOptimize(root);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultisetDelete(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  auto order = values;
  // The same seed as in BM_AvlDelete, so both containers lose their values in the same order.
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  for (auto _ : state) {
    state.PauseTiming();
    auto* set = new std::multiset<int32_t>(values.begin(), values.end());
    state.ResumeTiming();
    // Erasing by key would remove all equal values at once; the find for the next duplicate would
    // then return end(), which must not be erased.
    for (int32_t v : order) set->erase(set->find(v));  // one occurrence
    benchmark::DoNotOptimize(set);
    state.PauseTiming();
    delete set;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AvlInorderWalk(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  node* root = build_avl(values);
  Console discard("", nullptr);
  // inorder() takes no console argument, so the scope directs its output to discard. Declared
  // after discard, it is also destroyed before it.
  ConsoleScope scope(discard);
  for (auto _ : state) inorder(root);
  destroy_tree(root);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MultisetInorderWalk(benchmark::State& state) {
  const auto values = random_values(static_cast<size_t>(state.range(0)), 1);
  const std::multiset<int32_t> set(values.begin(), values.end());
  Console discard("", nullptr);
  for (auto _ : state) {
    for (int32_t v : set) discard.write_value(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The two sides of each pair run back to back, so they see the same machine.
#define PAIR(avl, peer)                                                     \
  BENCHMARK(avl)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond); \
  BENCHMARK(peer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)

// Each use registers both functions at both sizes, which they read as state.range(0).
PAIR(BM_AvlInsert, BM_MultisetInsert);
PAIR(BM_AvlSearch, BM_MultisetSearch);
PAIR(BM_AvlDelete, BM_MultisetDelete);
PAIR(BM_AvlInorderWalk, BM_MultisetInorderWalk);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
