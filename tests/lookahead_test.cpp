// The lookahead: what it recognizes among the answers waiting in the input,
// where it must stop, and that sessions run with it as without it. (The walk
// of the paths on its own is tested in path_walk_test.cpp.)
#include "lookahead.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"
#include "tree_invariants.h"

namespace {

// Returns the values of the passes the lookahead reads in `waiting`, after
// checking that a console reading the same text takes each pass's answers
// and stops exactly where the pass says it ends.
std::vector<int32_t> upcoming(const std::string& waiting, size_t max = 16) {
  std::vector<UpcomingPass> passes(max);
  passes.resize(upcoming_passes(waiting, passes.data(), max));
  Console io(waiting, nullptr);
  std::vector<int32_t> values;
  size_t taken = 0;  // where the pass before ended
  for (const UpcomingPass& pass : passes) {
    char answer = 0;
    int32_t choice = 0, value = 0;
    EXPECT_EQ(io.read_char(&answer), Console::Read::ok);
    EXPECT_TRUE(answer == 'y' || answer == 'Y');
    EXPECT_EQ(io.read_int(&choice), Console::Read::ok);
    EXPECT_EQ(choice, pass.choice);
    EXPECT_EQ(io.read_int(&value), Console::Read::ok);
    EXPECT_EQ(value, pass.value);
    EXPECT_EQ(waiting.size() - io.waiting().size() - taken, pass.length);
    taken = waiting.size() - io.waiting().size();
    EXPECT_FALSE(pass.answered);
    values.push_back(pass.value);
  }
  return values;
}

TEST(Lookahead, RecognizesTheValuesOfWaitingPasses) {
  using V = std::vector<int32_t>;
  struct Case {
    const char* waiting;
    V values;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \n y 1 5\ny 2 -7\nY 3 +8\n", {5, -7, 8}},
      {"y +2 -0 y -0003 1 ", {0}},  // a choice with a sign and zeros is still 2
      {"\v\f\r y\t1\n5 ", {5}},
      {"y 01 5 y 1 0000000000042 ", {5, 42}},
      // A script's own form, one answer a line, and near misses of it.
      {"y\n1\n5\nY\n2\n-6\ny\n3\n\n 7\n", {5, -6, 7}},
      {"y\n12\n5\ny\n1\n6\n", {}},  // choice 12 has no value
      {"y\n1\n5\ny\n4\n6\n", {5}},
      {"y\n1\n5\ny\n1\n", {5}},  // the next value may come later
      {"y\n1\n5\ny\n1", {5}},
      {"y\n0\n5\n", {}},
      {"y\r\n1\r\n5\r\n", {5}},
      {"y 1 2147483647 y 1 -2147483648 ", {2147483647, -2147483647 - 1}},
      // Each of these ends the lookahead where it stands.
      {"y 1 5", {}},                   // the value may go on past the buffer
      {"y 1 5 y 1 12", {5}},           // the same, one pass later
      {"y 1", {}},                     // the choice may go on
      {"y 1 x y 1 5 ", {}},            // unreadable value
      {"y 1 - 5 y 1 6 ", {}},          // a sign alone as the value
      {"y - 1 5 ", {}},                // a sign alone as the choice
      {"y 1 99999999999 y 1 6 ", {}},  // out of range
      {"y 1 5 n 1 6 ", {5}},           // declined
      {"yes 1 5 ", {}},                // "es" is the next answer, not a choice
      {"y 4 y 1 5 ", {}},              // choices 0 and 4 to 7 have no value
      {"y 7 ", {}},
      {"y 0 5 ", {}},
      {"y 8 5 ", {}},
      {"x 1 5 ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.waiting)));
    EXPECT_EQ(upcoming(c.waiting), c.values);
  }
  std::string many;
  for (int i = 0; i < 30; ++i) many += "y 3 " + std::to_string(i) + " ";
  EXPECT_EQ(upcoming(many, 3), (V{0, 1, 2}));
}

// Numbers long enough for the eight-bytes-at-a-time reader and beside bytes
// it must not take for digits (0xB0 to 0xB9 are where its test could slip).
TEST(Lookahead, AgreesWithTheConsoleOnWhereANumberEnds) {
  for (const std::string tail : {"\xB0", "\xB5", "\xB9", "/", ":", " "}) {
    for (const std::string digits : {"7", "1234567", "12345678", "123456789", "2147483647"}) {
      const std::string waiting = " y 1 " + digits + tail + " y 1 3 " + std::string(16, ' ');
      SCOPED_TRACE(testing::PrintToString(waiting));
      std::vector<int32_t> expected = {std::stoi(digits)};
      if (tail == " ") expected.push_back(3);  // any other byte stops the lookahead
      EXPECT_EQ(upcoming(waiting), expected);
    }
  }
}

TEST(Lookahead, ReadsAScriptsOwnFormInOneGoAsTheConsoleWould) {
  // Passes one answer a line, as a script writes them, long enough for the
  // reader of a whole pass in one go, and near misses of that form, each
  // followed by passes that fill the buffer past it: the lookahead must take
  // exactly what the console takes, and stop where the dialogue would.
  const std::string tail = "\ny\n1\n1\ny\n1\n2\ny\n1\n3\ny\n1\n4\ny\n1\n5\n" + std::string(30, ' ');
  const char* const passes[] = {
      "\ny\n1\n5",
      "\nY\n2\n-7",
      "\ny\n3\n-0",
      "\ny\n1\n0000000000042",
      "\ny\n1\n2147483647",
      "\ny\n1\n-2147483648",
      "\ny\n1\n2147483648",
      "\ny\n1\n-2147483649",
      "\ny\n1\n999999999999999",
      "\ny\n1\n9999999999999999",
      "\ny\n1\n+5",
      "\ny\n1\n--5",
      "\ny\n1\n-",
      "\ny\n4\n5",
      "\ny\n0\n5",
      "\ny\n9\n5",
      "\nn\n1\n5",
      "\nx\n1\n5",
      "\ny\r1\n5",
      "\ny\n1\r5",
      " y\n1\n5",
      "\ny 1\n5",
      "\ny\n1\n5\xB0",
      "\ny\n1\n5x",
      "\ny\n12\n5",
  };
  for (const char* pass : passes) {
    const std::string waiting = std::string(pass) + tail;
    SCOPED_TRACE(testing::PrintToString(waiting));
    upcoming(waiting);  // checks every pass it reads against the console
    // And the same pass behind one read in one go.
    upcoming("\ny\n1\n77" + waiting);
  }
  // Whether a pass was taken at all, for a few of them.
  EXPECT_EQ(upcoming("\ny\n1\n5" + tail).size(), 6u);
  EXPECT_EQ(upcoming("\ny\n1\n2147483648" + tail).size(), 0u);
  EXPECT_EQ(upcoming("\ny\n4\n5" + tail).size(), 0u);
  EXPECT_EQ(upcoming("\ny\n1\n5x" + tail).size(), 1u);
  EXPECT_EQ(upcoming("\nY\n2\n-7" + tail), (std::vector<int32_t>{-7, 1, 2, 3, 4, 5}));
}

TEST(Lookahead, TheBufferLookConsumesNothing) {
  const std::string input = "1 5 y 2 6 ";
  Console io(input, nullptr);
  EXPECT_EQ(io.waiting(), "");  // nothing read from the stream yet
  int32_t value = 0;
  ASSERT_EQ(io.read_int(&value), Console::Read::ok);
  EXPECT_EQ(io.waiting(), " 5 y 2 6 ");
  EXPECT_EQ(io.waiting(), " 5 y 2 6 ");
  ASSERT_EQ(io.read_int(&value), Console::Read::ok);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(io.waiting(), " y 2 6 ");
}

// The tree written out whole: "(value:height left right)", "." for no child.
std::string shape(const node* n) {
  if (n == nullptr) return ".";
  return "(" + std::to_string(n->data) + ":" + std::to_string(n->ht) + " " + shape(n->left) + " " +
         shape(n->right) + ")";
}

// What one run of the dialogue on `input` gave: its bytes, its status and
// the tree's shape with heights.
struct DialogueResult {
  std::string output, tree;
  int status = -1;
};

// On a tree of fewer nodes than this the walk steps aside (the tree is in
// the nearest caches), so the dialogues below start from one this large.
constexpr int32_t kWalkedTree = 9000;

// With `small`, from an empty tree, which the walk is made to walk anyway.
DialogueResult run_dialogue(const std::string& input, bool lookahead, bool small = false) {
  DialogueResult result;
  node* root = nullptr;
  // Values among those the scripts use, so that their operations meet them.
  for (int32_t i = 0; i < (small ? 0 : kWalkedTree); ++i) root = insert(root, 3 * i - 13500);
  {
    Console io(input, &result.output);
    ConsoleScope scope(io);
    set_cached_trees_skipped(!small);
    result.status = menu_loop(root, MenuHooks{}, lookahead);
    set_cached_trees_skipped(true);
  }
  result.tree = shape(root);
  destroy_tree(root);
  return result;
}

TEST(Lookahead, SessionsRunAsTheyDoWithoutIt) {
  // Long scripts of inserts, deletes and searches, with traversals, invalid
  // and unreadable answers among them so that the lookahead stops and starts
  // again: the same bytes, the same status and the same tree, shape and
  // heights, with and without it (which also reads every answer itself).
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string input;
    // Longer than the console's buffer, so that passes also straddle refills.
    for (int pass = 0; pass < 12000; ++pass) {
      const int kind = pick(40);
      if (kind == 0) {
        input += std::to_string(4 + pick(3));
      } else if (kind == 1) {
        input += pick(2) ? "9" : "-";  // off the menu, or unreadable (a lone sign)
      } else if (kind == 2) {
        input += "1 -";  // a lone sign as the value
      } else {
        // Signs and leading zeros now and then, which the reads take too.
        const char* signs[] = {"", "", "-", "-", "+", "-00", "\t0"};
        input += std::to_string(1 + pick(3)) + (pick(2) ? " " : "\n") + signs[pick(7)] +
                 std::to_string(pick(1001));
      }
      input += pick(2) ? " y\n" : "\nY ";
    }
    input += "5 y 7";
    // On a tree past the nearest caches, and on a small one walked anyway.
    for (const bool small : {false, true}) {
      const DialogueResult plain = run_dialogue(input, false, small);
      const DialogueResult ahead = run_dialogue(input, true, small);
      SCOPED_TRACE("seed " + std::to_string(seed) + (small ? ", small tree" : ""));
      EXPECT_EQ(plain.status, kStatusExitChosen);  // the script ran to its end
      EXPECT_EQ(ahead.status, kStatusExitChosen);
      EXPECT_TRUE(plain.output == ahead.output);
      EXPECT_TRUE(plain.tree == ahead.tree);
    }
  }
}

// Runs one batch as the dialogue does: `values[0]` read from the console,
// the rest waiting behind it as a script sends them, every one inserted (or
// deleted, with `remove`) along the way the lookahead hands out. Returns
// whether the batch's walk kept ways.
bool run_batch(Lookahead& warmer, node*& root, const std::vector<int32_t>& values,
               bool remove = false) {
  const char choice = remove ? '2' : '1';
  std::string waiting;
  for (size_t k = 1; k < values.size(); ++k) {
    waiting += std::string("y\n") + choice + "\n" + std::to_string(values[k]) + "\n";
  }
  waiting += "y\n4\n";  // ends the batch
  const MenuChoice kind = remove ? MenuChoice::remove : MenuChoice::insert;
  warmer.before_operation(root, kind, values[0], waiting);
  const bool kept = warmer.current_way().ways != nullptr;
  const auto apply = [&](int32_t value) {
    root =
        remove ? warmer.remove(root, value, nullptr) : warmer.insert(root, value, nullptr, nullptr);
  };
  apply(values[0]);
  while (const UpcomingPass* pass = warmer.take_pass()) apply(pass->value);
  return kept;
}

TEST(Lookahead, StepsAsideWhileItsWaysGoStaleAndComesBackOnceTheyHold) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> any(-1000000, 1000000);
  node* root = nullptr;
  for (int32_t i = 0; i < kWalkedTree; ++i) root = insert(root, any(rng));
  const auto spread = [&]() {
    std::vector<int32_t> values(Lookahead::kPaths);
    for (int32_t& v : values) v = any(rng);
    return values;
  };
  // Every insertion of an equal value changes the next one's way.
  const std::vector<int32_t> equal(Lookahead::kPaths, 17);
  Lookahead warmer;
  EXPECT_TRUE(run_batch(warmer, root, spread()));
  EXPECT_TRUE(run_batch(warmer, root, spread()));  // fresh ways: no stepping aside
  EXPECT_TRUE(run_batch(warmer, root, equal));     // stale: one batch aside
  EXPECT_FALSE(run_batch(warmer, root, spread()));
  EXPECT_TRUE(run_batch(warmer, root, equal));  // stale again: three aside
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(run_batch(warmer, root, spread())) << i;
  EXPECT_TRUE(run_batch(warmer, root, spread()));  // they hold: back at once
  EXPECT_TRUE(run_batch(warmer, root, spread()));
  // Deletions of one value among many copies go stale the same way.
  EXPECT_TRUE(run_batch(warmer, root, std::vector<int32_t>(40, 17), true));
  EXPECT_FALSE(run_batch(warmer, root, spread()));
  EXPECT_EQ(tree_fault(root), "");
  destroy_tree(root);
}

TEST(Lookahead, SessionsOfEqualAndOrderedValuesRunAsTheyDoWithoutIt) {
  // Where the lookahead steps aside and comes back: runs of one value, of
  // ascending and descending values and of a few distinct ones, between
  // runs of spread values whose ways hold; deletions and searches of the
  // same values. The same bytes and the same tree, shape and heights.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string input;
    int32_t next = 0;
    for (int run = 0; run < 60; ++run) {
      const int shape = pick(5);
      const int length = 1 + pick(400);
      const int choice = 1 + (pick(4) == 0 ? 1 + pick(2) : 0);  // mostly insertions
      for (int i = 0; i < length; ++i) {
        int32_t v = 0;
        switch (shape) {
          case 0:
            v = 5;
            break;
          case 1:
            v = next++;
            break;
          case 2:
            v = -(next++);
            break;
          case 3:
            v = 100 * pick(16);
            break;
          default:
            v = pick(2000000) - 1000000;
            break;
        }
        input += std::to_string(choice) + "\n" + std::to_string(v) + "\ny\n";
      }
      if (pick(3) == 0) input += std::to_string(4 + pick(3)) + "\ny\n";
    }
    input += "5\ny\n7\n";
    const DialogueResult plain = run_dialogue(input, false);
    const DialogueResult ahead = run_dialogue(input, true);
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(plain.status, kStatusExitChosen);
    EXPECT_EQ(ahead.status, kStatusExitChosen);
    EXPECT_TRUE(plain.output == ahead.output);
    EXPECT_TRUE(plain.tree == ahead.tree);
  }
}

TEST(Lookahead, WhatTheDialogueRefusesAheadStopsTheLookaheadToo) {
  // Answers ahead in the input that the dialogue would not take as they
  // look: a continue answer other than y or Y, a sign other than + or -, a
  // value after a traversal, numbers out of range near the end of what is
  // waiting. With the lookahead on, the bytes and the tree are the plain ones.
  const char* const inputs[] = {
      "1 1 1 1 5 y 4 n",
      "1 1 z 1 5 y 4 n",
      "1 1 y 1 *5 y 4 n",
      "1 1 y 4 5 y 4 n",
      "1 1 y 1 -21474836480 y 4",
      "1 1 y 1 18446744073709551617 y 4",
      "1 1 y 1 2147483648 y 3 1 y 4 n",
      "1 1 Y 2 1 y 1 7 n 1 9 y 4",
      // Searches answered by the lookahead's walk only while nothing before
      // them in the batch changed the tree: after an insertion or a
      // deletion of the very value, they must search again.
      "1 5 y 3 5 y 3 6 y 2 5 y 3 5 y 1 6 y 3 6 y 3 5 y 4 n",
      "3 5 y 1 5 y 3 5 y 2 5 y 3 5 y 1 5 y 1 5 y 2 5 y 3 5 y 7",
      "1 1 y 1 2 y 1 3 y 3 2 y 3 4 y 2 2 y 3 2 y 3 3 y 1 4 y 3 4 y 7",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const DialogueResult plain = run_dialogue(input, false);
    const DialogueResult ahead = run_dialogue(input, true);
    EXPECT_EQ(plain.status, ahead.status);
    EXPECT_EQ(plain.output, ahead.output);
    EXPECT_EQ(plain.tree, ahead.tree);
  }
}

TEST(Lookahead, OnATreePastTheCachesItChangesNothing) {
  // On a tree past the last-level cache (2^20 nodes, 16 MiB), as deep as a
  // test can afford, full batches of inserts, deletes and searches, which
  // start from the ways the walk found, give the same bytes and the same
  // tree, shape included, with the lookahead as without it.
  constexpr int32_t kLargeTree = int32_t{1} << 20;
  std::mt19937 rng(9);
  std::string input;
  for (int pass = 0; pass < 3000; ++pass) {
    // Stored values (multiples of 4) now and then, so that deletions find
    // theirs and insertions add equal ones.
    const int32_t v = static_cast<int32_t>(rng() % 4000000);
    input += std::to_string(1 + static_cast<int>(rng() % 3)) + " " +
             std::to_string(rng() % 2 == 0 ? v - v % 4 : v) + " y ";
    // And runs on one value, whose later ways an earlier pass of the same
    // batch has changed.
    if (pass % 50 == 0) input += "1 400 y 1 400 y 2 400 y 1 401 y 2 400 y 2 404 y 1 400 y ";
  }
  input += "7";
  std::string outputs[2], shapes[2];
  std::vector<int32_t> trees[2];
  for (int with = 0; with < 2; ++with) {
    node* root = nullptr;
    for (int32_t v = 0; v < kLargeTree + 1000; ++v) {
      root = insert(root, 4 * v);
    }
    {
      Console io(input, &outputs[with]);
      ConsoleScope scope(io);
      EXPECT_EQ(menu_loop(root, MenuHooks{}, with == 1), kStatusExitChosen);
    }
    EXPECT_EQ(tree_fault(root), "");
    trees[with] = inorder_values(root);
    shapes[with] = walk_plainly(root, WalkOrder::pre);
    destroy_tree(root);
  }
  EXPECT_TRUE(outputs[0] == outputs[1]);
  EXPECT_TRUE(trees[0] == trees[1]);
  EXPECT_TRUE(shapes[0] == shapes[1]);
}

}  // namespace
