// The dialogue's loop as its watchers see it: each pass told once before its
// action, on the tree untouched, and once after, on the tree it left, with
// what the pass read; none for a pass the input ends in; and a watched
// dialogue writes the same bytes, ends the same way and leaves the same tree
// as one nobody watches, which the loop runs another way. (The dialogue's
// bytes themselves are tested through the program in dialogue_test.cpp.)
#include "menu_loop.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "console.h"
#include "tree_invariants.h"

namespace {

// What a watcher was told, a line a hook.
struct Watch {
  std::vector<std::string> told;

  static std::string values_of(const node* root) {
    std::string values;
    for (const int32_t v : inorder_values(root)) values += " " + std::to_string(v);
    return "{" + values + " }";
  }
  static void tell(const char* when, const MenuPass& pass, const node* root, void* self) {
    std::string line = when;
    line += pass.choice_read ? " " + std::to_string(pass.choice) : " ?";
    line += pass.choice_out_of_range ? "!" : "";
    line += pass.value_read ? " " + std::to_string(pass.value) : " -";
    line += pass.value_out_of_range ? "!" : "";
    static_cast<Watch*>(self)->told.push_back(line + " " + values_of(root));
  }
  static void before(const MenuPass& pass, const node* root, void* self) {
    tell("before", pass, root, self);
  }
  static void after(const MenuPass& pass, const node* root, void* self) {
    tell("after", pass, root, self);
  }
  MenuHooks hooks() { return MenuHooks{before, after, this, nullptr}; }
};

// One run of the loop on `input` from the tree `root`: its bytes, its
// status, and the tree it left, shape and heights included.
struct LoopRun {
  std::string output, shape;
  int status = -1;
};

LoopRun run_loop(const std::string& input, node*& root, const MenuHooks& hooks, bool lookahead) {
  LoopRun run;
  {
    Console io(input, &run.output);
    ConsoleScope scope(io);
    run.status = menu_loop(root, hooks, lookahead);
    io.flush();
  }
  run.shape = walk_plainly(root, WalkOrder::pre) + "/" + walk_plainly(root, WalkOrder::post);
  return run;
}

TEST(MenuLoop, EachPassIsToldBeforeItsActionAndAfterWithWhatItRead) {
  node* root = nullptr;
  Watch watch;
  const LoopRun run =
      run_loop("1 30 y 1 20 y 2 30 y 3 20 y 4 y 9 y 2 99999999999 y 7", root, watch.hooks(), true);
  EXPECT_EQ(run.status, kStatusExitChosen);
  const std::vector<std::string> expected = {
      "before 1 30 { }",       "after 1 30 { 30 }", "before 1 20 { 30 }", "after 1 20 { 20 30 }",
      "before 2 30 { 20 30 }", "after 2 30 { 20 }", "before 3 20 { 20 }", "after 3 20 { 20 }",
      "before 4 - { 20 }",     "after 4 - { 20 }",  "before 9 - { 20 }",  "after 9 - { 20 }",
      "before 2 -! { 20 }",    "after 2 -! { 20 }", "before 7 - { 20 }",  "after 7 - { 20 }",
  };
  EXPECT_EQ(watch.told, expected);
  EXPECT_EQ(Watch::values_of(root), "{ 20 }");  // the tree as the dialogue left it
  destroy_tree(root);
}

TEST(MenuLoop, APassTheInputEndsInIsNeverTold) {
  const struct {
    const char* input;
    int status;
    std::vector<std::string> told;
    const char* tree;
  } kCases[] = {
      {"1 30 y 1", kStatusDeclined, {"before 1 30 { }", "after 1 30 { 30 }"}, "{ 30 }"},
      {"1 30 y 1 40",
       kStatusDeclined,
       {"before 1 30 { }", "after 1 30 { 30 }", "before 1 40 { 30 }", "after 1 40 { 30 40 }"},
       "{ 30 40 }"},
      {"1 30 n 1 40 y", kStatusDeclined, {"before 1 30 { }", "after 1 30 { 30 }"}, "{ 30 }"},
      {"", kStatusDeclined, {}, "{ }"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    node* root = nullptr;
    Watch watch;
    EXPECT_EQ(run_loop(c.input, root, watch.hooks(), true).status, c.status);
    EXPECT_EQ(watch.told, c.told);
    EXPECT_EQ(Watch::values_of(root), c.tree);
    destroy_tree(root);
  }
}

TEST(MenuLoop, WatchedOrNotTheDialogueIsTheSame) {
  // A script's passes, as the lookahead reads them ahead when nobody
  // watches: every kind, values often stored, on a tree large enough for
  // the lookahead to walk, and a few answers it must leave to the loop.
  std::mt19937 rng(41);
  for (int script = 0; script < 4; ++script) {
    std::string input;
    int passes = 0;
    for (int pass = 0; pass < 600; ++pass, ++passes) {
      const unsigned kind = rng() % 20;
      const std::string value = std::to_string(static_cast<int32_t>(rng() % 24000) - 2000);
      if (kind < 16) {
        input += std::to_string(1 + kind % 3) + " " + value + (kind % 5 == 0 ? "\nY\n" : " y ");
      } else if (kind < 19) {
        input += std::to_string(4 + kind % 3) + " y ";
      } else {
        input += pass % 2 == 0 ? "8 y " : "0 y ";
      }
    }
    input += "7";
    ++passes;
    LoopRun runs[3];
    std::vector<std::string> told;
    for (int way = 0; way < 3; ++way) {
      node* root = nullptr;
      for (int32_t v = 0; v < 20000; v += 2) root = insert(root, v);
      Watch watch;
      runs[way] = run_loop(input, root, way == 2 ? watch.hooks() : MenuHooks{}, way != 1);
      if (way == 2) told = watch.told;
      EXPECT_EQ(tree_fault(root), "");
      destroy_tree(root);
    }
    SCOPED_TRACE("script " + std::to_string(script));
    EXPECT_EQ(runs[0].status, kStatusExitChosen);
    for (int way = 1; way < 3; ++way) {
      EXPECT_EQ(runs[way].status, runs[0].status);
      EXPECT_TRUE(runs[way].output == runs[0].output) << "way " << way;
      EXPECT_TRUE(runs[way].shape == runs[0].shape) << "way " << way;
    }
    EXPECT_EQ(told.size(), 2u * static_cast<size_t>(passes));
  }
}

}  // namespace
