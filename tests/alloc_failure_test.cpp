// Node allocations that fail on purpose: the pool the nodes come from is told
// to refuse a chosen allocation, so a test can make it come back empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <set>
#include <string>

#include "avl_tree.h"
#include "console.h"
#include "dialogue_texts.h"
#include "lesson_json.h"
#include "lesson_page.h"
#include "lesson_page_view.h"
#include "menu_loop.h"
#include "node_pool.h"
#include "scratch_directory.h"
#include "trace.h"
#include "tree_invariants.h"
#include "tree_output.h"

namespace {
// Allocations still to succeed before the next one fails; -1: none fails.
long allocations_before_failure = -1;

bool refuse_chosen_allocation() {
  if (allocations_before_failure == 0) {
    allocations_before_failure = -1;
    return true;
  }
  if (allocations_before_failure > 0) --allocations_before_failure;
  return false;
}

// Allocations from operator new still to succeed before all later ones
// throw std::bad_alloc, as when memory runs out; -1: no limit. Only the
// trace takes memory that way; the nodes come from their pool.
long heap_allocations_left = -1;

// Installs the refusal for every test of this binary.
class RefusalInstaller : public ::testing::Environment {
 public:
  void SetUp() override { node_pool().set_refusal(refuse_chosen_allocation); }
  void TearDown() override { node_pool().set_refusal(nullptr); }
};
const auto* const installer = ::testing::AddGlobalTestEnvironment(new RefusalInstaller);

}  // namespace

void* operator new(std::size_t size) {
  if (heap_allocations_left == 0) throw std::bad_alloc();
  if (heap_allocations_left > 0) --heap_allocations_left;
  void* block = std::malloc(size > 0 ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using texts::kNoMemory;

std::string preorder_of(const node* root) { return written_by(preorder, root); }

TEST(AllocationFailure, LeavesTheTreeExactlyAsItWas) {
  std::mt19937 rng(20261222);
  node* root = nullptr;
  std::multiset<int32_t> model;
  std::string messages;
  size_t failures = 0;
  {
    Console memory("", &messages);
    ConsoleScope scope(memory);
    for (int step = 0; step < 3000; ++step) {
      const int32_t v = std::uniform_int_distribution<int32_t>(-50, 50)(rng);
      const bool fail = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
      if (step % 5 == 4) {  // Deletions between them, so the tree moves.
        root = deleteNode(root, v);
        auto it = model.find(v);
        if (it != model.end()) model.erase(it);
        continue;
      }
      const std::string before = preorder_of(root);
      allocations_before_failure = fail ? 0 : -1;
      bool refused = false;
      root = insert(root, v, nullptr, &refused);
      allocations_before_failure = -1;
      ASSERT_EQ(refused, fail) << "step " << step;
      if (fail) {
        ++failures;
        ASSERT_EQ(preorder_of(root), before) << "step " << step;
      } else {
        model.insert(v);
      }
      ASSERT_EQ(tree_fault(root), "") << "step " << step;
      ASSERT_EQ(inorder_values(root), std::vector<int32_t>(model.begin(), model.end()));
    }
  }
  EXPECT_GT(failures, 0u);
  EXPECT_EQ(messages, "");  // the tree writes nothing: saying so is the dialogue's part
  destroy_tree(root);
}

TEST(AllocationFailure, NewNodesAreCleanLeavesWhateverTheSlotHeld) {
  std::string out;
  Console memory("", &out);
  ConsoleScope scope(memory);
  for (int32_t v : {7, -7, 0}) {
    // A slot given back with junk in it is the next one handed out.
    void* junk = node_pool().allocate();
    ASSERT_NE(junk, nullptr);
    std::memset(junk, 0xA5, NodePool::kSlotSize);
    node_pool().release(junk);
    node* n = create(v);
    ASSERT_EQ(static_cast<void*>(n), junk);
    EXPECT_EQ(n->data, v);
    EXPECT_EQ(n->left, nullptr);
    EXPECT_EQ(n->right, nullptr);
    EXPECT_EQ(n->ht, 0);
    destroy_tree(n);
  }
  EXPECT_EQ(out, "");
}

TEST(AllocationFailure, FirstNodeOfAnEmptyTree) {
  std::string out;
  node* root = nullptr;
  {
    Console memory("", &out);
    ConsoleScope scope(memory);
    allocations_before_failure = 0;
    bool refused = false;
    root = insert(root, 1, nullptr, &refused);
    EXPECT_TRUE(refused);
  }
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(out, "");
}

TEST(AllocationFailure, DialogueReportsItAndGoesOn) {
  const std::string &menu = texts::kMenu, &value = texts::kValue, &again = texts::kAgain;
  std::string out;
  node* root = nullptr;
  int status = -1;
  {
    Console memory("1 5 y 1 6 y 1 7 y 4 y 7", &out);
    ConsoleScope scope(memory);
    allocations_before_failure = 1;  // The second insertion fails.
    status = menu_loop(root);
    allocations_before_failure = -1;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, menu + value + again + menu + value + kNoMemory + again + menu + value + again +
                     menu + "5 7 " + again + menu + texts::kTerminated);
  destroy_tree(root);
}

TEST(AllocationFailure, TraceSaysSoAndDrawsNothing) {
  std::string out, trace_text;
  node* root = nullptr;
  {
    Console memory("1 5 y 1 6 y 7", &out);
    ConsoleScope scope(memory);
    Trace trace(TraceFormat::text, 80, &trace_text, false);
    allocations_before_failure = 1;
    menu_loop(root, trace.hooks());
    allocations_before_failure = -1;
  }
  EXPECT_EQ(trace_text, Trace::legend(TraceFormat::text, 80) +
                            "insert 5: the tree is empty, new leaf at the root\n*5[0]\n\n"
                            "insert 6: path 5 (6 > 5, right), new leaf right of 5\n"
                            "  no memory for a new node: the tree is unchanged\n");
  destroy_tree(root);
}

// Runs `input` with the trace's heap cut off after `heap_budget` allocations
// (-1: never) and the node pool refusing from the `node_budget`-th node on;
// returns the dialogue and sets `*trace_text`.
std::string run_short_of_memory(const std::string& input, TraceFormat format, long heap_budget,
                                long node_budget, std::string* trace_text, bool traced = true) {
  std::string out;
  out.reserve(1 << 20);  // the test's own strings must not need the heap
  trace_text->clear();
  trace_text->reserve(1 << 20);
  node* root = nullptr;
  {
    Console memory(input, &out);
    ConsoleScope scope(memory);
    Trace trace(format, 80, trace_text, false);
    allocations_before_failure = node_budget;
    heap_allocations_left = heap_budget;
    // Refused from the budget on, not just once: the pool has run dry.
    node_pool().set_refusal([] {
      if (allocations_before_failure == 0) return true;
      if (allocations_before_failure > 0) --allocations_before_failure;
      return false;
    });
    menu_loop(root, traced ? trace.hooks() : MenuHooks{});
    heap_allocations_left = -1;
    node_pool().set_refusal(refuse_chosen_allocation);
    allocations_before_failure = -1;
  }
  destroy_tree(root);
  return out;
}

TEST(AllocationFailure, TheTraceRunningOutOfMemoryStopsItselfNotTheDialogue) {
  std::string input;
  for (int v : {50, 40, 30, 45, 47, 20, 10, 46, 48, 49}) input += "1 " + std::to_string(v) + " y ";
  input += "2 40 y 2 50 y 3 46 y 1 x y 0 y 4 y 5 y 6 y 7";
  std::string untraced_trace;
  for (const long node_budget : {-1L, 6L}) {
    const std::string expected =
        run_short_of_memory(input, TraceFormat::text, -1, node_budget, &untraced_trace, false);
    for (const TraceFormat format : {TraceFormat::text, TraceFormat::dot, TraceFormat::json}) {
      // The JSON records end with a record of their own.
      const std::string stops =
          format == TraceFormat::json ? LessonJson::kOutOfMemory : Trace::kOutOfMemory;
      std::string whole;
      run_short_of_memory(input, format, -1, node_budget, &whole);
      ASSERT_EQ(whole.find(stops), std::string::npos);
      for (long budget = 0;; ++budget) {
        SCOPED_TRACE("heap budget " + std::to_string(budget) + ", node budget " +
                     std::to_string(node_budget));
        std::string trace_text;
        ASSERT_EQ(run_short_of_memory(input, format, budget, node_budget, &trace_text), expected);
        const size_t cut = trace_text.find(stops);
        if (cut == std::string::npos) {  // the budget sufficed: the trace is whole
          EXPECT_EQ(trace_text, whole);
          break;
        }
        // Said once, at the end, after a prefix of the whole trace's blocks.
        EXPECT_EQ(cut + stops.size(), trace_text.size());
        EXPECT_EQ(whole.compare(0, cut, trace_text, 0, cut), 0);
      }
    }
  }
}

}  // namespace

TEST(AllocationFailure, PicturesAloneThatRunOutOfMemorySaySoInOneLineAndThePageEndsEarly) {
  // Without --trace nothing else is said on standard error: the one line
  // is all that tells the pictures stopped.
  const std::string input = "1 50 y 1 40 y 1 30 y 1 45 y 3 45 y 4 y 7";
  const ScratchDirectory scratch;
  bool stopped_once = false;
  for (long budget = 0;; budget += 7) {
    SCOPED_TRACE("heap budget " + std::to_string(budget));
    const std::string path = scratch.path + "/lesson.html";
    std::string out, said;
    out.reserve(1 << 16);
    said.reserve(1 << 16);
    node* root = nullptr;
    {
      LessonPage page;
      LessonPageView page_view(&page);
      ASSERT_EQ(page.open(path), "");
      Console memory(input, &out);
      ConsoleScope scope(memory);
      Trace trace(TraceFormat::text, 80, &said, false);
      trace.add_view(&page_view);
      trace.set_files_only(true);
      heap_allocations_left = budget;
      menu_loop(root, trace.hooks());
      heap_allocations_left = -1;
      page.finish();
    }
    destroy_tree(root);
    const std::string html = read_file(path);
    const bool cut = html.find("This page stops after slide") != std::string::npos;
    if (said.empty()) {
      EXPECT_FALSE(cut);
      break;  // the budget sufficed
    }
    stopped_once = true;
    EXPECT_EQ(said, Trace::kPicturesOutOfMemory);
    EXPECT_TRUE(cut);
    EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
  }
  EXPECT_TRUE(stopped_once);
}

TEST(AllocationFailure, PastTheLastSlotNumberIsRefused) {
  // The pool numbers at most 2^31 - 1 slots; a few thousand stand in for
  // them. Every slot is used, freed ones too, before an insertion is refused.
  NodePool& pool = node_pool();
  ASSERT_EQ(pool.in_use(), 0u);
  const uint64_t limit = pool.numbered() + 3000;
  pool.set_max_slots(limit);
  std::string out;
  node* root = nullptr;
  std::multiset<int32_t> model;
  size_t refused = 0;
  {
    Console memory("", &out);
    ConsoleScope scope(memory);
    for (int32_t i = 0; i < static_cast<int32_t>(limit) + 500; ++i) {
      const size_t before = pool.in_use();
      bool said_refused = false;
      root = insert(root, (i * 7919) % 10007, nullptr, &said_refused);
      ASSERT_EQ(said_refused, pool.in_use() == before) << i;
      if (said_refused) {
        ++refused;
      } else {
        model.insert((i * 7919) % 10007);
      }
    }
    EXPECT_EQ(pool.in_use(), limit);
    EXPECT_EQ(pool.numbered(), limit);
    // A slot given back is handed out again; the one after is refused.
    root = deleteNode(root, *model.begin());
    model.erase(model.begin());
    bool said_refused = false;
    root = insert(root, -1, nullptr, &said_refused);
    EXPECT_FALSE(said_refused);
    model.insert(-1);
    root = insert(root, -2, nullptr, &said_refused);
    EXPECT_TRUE(said_refused);
    ++refused;
  }
  pool.set_max_slots(NodePool::kMaxSlots);
  EXPECT_EQ(refused, 501u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(tree_fault(root), "");
  EXPECT_EQ(inorder_values(root), std::vector<int32_t>(model.begin(), model.end()));
  root = insert(root, -2);  // the limit lifted
  EXPECT_EQ(pool.in_use(), limit + 1);
  destroy_tree(root);
}
