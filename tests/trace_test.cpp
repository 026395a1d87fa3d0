// The trace's narration and drawings, for the cases a learner meets: every
// rotation case of insertion and deletion, successor copy, unlink, absent
// values, search paths, unreadable answers, and trees too wide or too large
// to draw.
#include "trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"
#include "tree_drawing.h"

namespace {

// Runs `input` through the dialogue in memory with a trace `width` columns
// wide; returns the trace.
std::string traced(const std::string& input, size_t width = 80,
                   TraceFormat format = TraceFormat::text) {
  std::string out, trace_text;
  node* root = nullptr;
  {
    Console io(input, &out);
    ConsoleScope scope(io);
    Trace trace(format, width, &trace_text, false);
    menu_loop(root, trace.hooks());
  }
  destroy_tree(root);
  return trace_text;
}

// Returns the narration of the last pass that wrote any: its lines that are
// words, not drawings.
std::vector<std::string> last_narration(const std::string& trace) {
  std::vector<std::string> lines, block;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || !std::islower(static_cast<unsigned char>(line[first]))) {
      continue;
    }
    if (first == 0) block.clear();  // a new pass begins
    block.push_back(line);
  }
  return block;
}

std::string inserts(std::initializer_list<int> values) {
  std::string input;
  for (int v : values) input += "1 " + std::to_string(v) + " y ";
  return input;
}

struct Narrated {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

TEST(Trace, NarratesEveryInsertionCase) {
  const std::vector<Narrated> cases = {
      {"right-right",
       inserts({1, 2, 3}),
       {"insert 3: path 1 -> 2, new leaf right of 2",
        "  node 1 has balance_factor -2 (left height 0, right height 2); 3 went right at its right "
        "child 2: right-right case, "
        "single rotation",
        "  rotate_left(1): its right child 2 takes its place"}},
      {"left-left",
       inserts({3, 2, 1}),
       {"insert 1: path 3 -> 2, new leaf left of 2",
        "  node 3 has balance_factor +2 (left height 2, right height 0); 1 went left at its left "
        "child 2: left-left case, single "
        "rotation",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"right-left",
       inserts({1, 3, 2}),
       {"insert 2: path 1 -> 3, new leaf left of 3",
        "  node 1 has balance_factor -2 (left height 0, right height 2); 2 went left at its right "
        "child 3: right-left case, "
        "double rotation",
        "  rotate_right(3): its left child 2 takes its place",
        "  rotate_left(1): its right child 2 takes its place"}},
      {"left-right",
       inserts({3, 1, 2}),
       {"insert 2: path 3 -> 1, new leaf right of 1",
        "  node 3 has balance_factor +2 (left height 2, right height 0); 2 went right at its left "
        "child 1: left-right case, "
        "double rotation",
        "  rotate_left(1): its right child 2 takes its place",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"duplicates go left",
       inserts({5, 5, 5}),
       {"insert 5: path 5 -> 5, new leaf left of 5 (equal values go left)",
        "  node 5 has balance_factor +2 (left height 2, right height 0); 5 went left at its left "
        "child 5 (equal values go left): "
        "left-left case, single rotation",
        "  rotate_right(5): its left child 5 takes its place"}},
      {"no rotation", inserts({2, 1, 3, 4}), {"insert 4: path 2 -> 3, new leaf right of 3"}},
      {"first node", inserts({7}), {"insert 7: the tree is empty, new leaf at the root"}},
  };
  for (const Narrated& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_narration(traced(c.input)), c.lines);
  }
}

TEST(Trace, NarratesEveryDeletionCase) {
  const std::vector<Narrated> cases = {
      {"right-right, child balance -1",
       inserts({1, 2, 3, 4}) + "2 1",
       {"delete 1: path 2 -> 1, found",
        "  node 1 has no right child: it is unlinked, and its left subtree (empty) takes its place",
        "  node 2 has balance_factor -2 (left height 0, right height 2); its right child 3 has "
        "balance_factor -1: right-right "
        "case, single rotation",
        "  rotate_left(2): its right child 3 takes its place"}},
      {"right-right, child balance 0",
       inserts({2, 1, 4, 3, 5}) + "2 1",
       {"delete 1: path 2 -> 1, found",
        "  node 1 has no right child: it is unlinked, and its left subtree (empty) takes its place",
        "  node 2 has balance_factor -2 (left height 0, right height 2); its right child 4 has "
        "balance_factor 0: right-right "
        "case, single rotation",
        "  rotate_left(2): its right child 4 takes its place"}},
      {"right-left",
       inserts({2, 1, 4, 3}) + "2 1",
       {"delete 1: path 2 -> 1, found",
        "  node 1 has no right child: it is unlinked, and its left subtree (empty) takes its place",
        "  node 2 has balance_factor -2 (left height 0, right height 2); its right child 4 has "
        "balance_factor +1: right-left "
        "case, double rotation",
        "  rotate_right(4): its left child 3 takes its place",
        "  rotate_left(2): its right child 3 takes its place"}},
      {"left-left, child balance 0",
       inserts({4, 2, 5, 1, 3}) + "2 5",
       {"delete 5: path 4 -> 5, found",
        "  node 5 has no right child: it is unlinked, and its left subtree (empty) takes its place",
        "  node 4 has balance_factor +2 (left height 2, right height 0); its left child 2 has "
        "balance_factor 0: left-left case, "
        "single rotation",
        "  rotate_right(4): its left child 2 takes its place"}},
      {"left-right",
       inserts({3, 1, 4, 2}) + "2 4",
       {"delete 4: path 3 -> 4, found",
        "  node 4 has no right child: it is unlinked, and its left subtree (empty) takes its place",
        "  node 3 has balance_factor +2 (left height 2, right height 0); its left child 1 has "
        "balance_factor -1: left-right case, "
        "double rotation",
        "  rotate_left(1): its right child 2 takes its place",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"successor copied",
       inserts({2, 1, 3}) + "2 2",
       {"delete 2: path 2, found",
        "  node 2 has a right child: it takes its in-order successor's value 3, and 3 is deleted "
        "from its right subtree",
        "  node 3 has no right child: it is unlinked, and its left subtree (empty) takes its "
        "place"}},
      {"left subtree takes the place",
       inserts({2, 1}) + "2 2",
       {"delete 2: path 2, found",
        "  node 2 has no right child: it is unlinked, and its left "
        "subtree (rooted at 1) takes its place"}},
      {"absent value",
       inserts({5}) + "2 7",
       {"delete 7: path 5, not stored: the tree is unchanged"}},
      {"empty tree", "2 7", {"delete 7: the tree is empty, not stored: the tree is unchanged"}},
  };
  for (const Narrated& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_narration(traced(c.input)), c.lines);
  }
}

TEST(Trace, DrawsBeforeDuringAndAfterADoubleRotation) {
  const std::string trace = traced(inserts({3, 1, 2}));
  EXPECT_EQ(trace.substr(trace.find("insert 2:")),
            "insert 2: path 3 -> 1, new leaf right of 1\n"
            "  node 3 has balance_factor +2 (left height 2, right height 0); 2 went right at its "
            "left child 1: left-right case, double rotation\n"
            "   _________!3[+2]\n"
            "  /\n"
            "1[-1]___\n"
            "        \\\n"
            "      *2[0]\n"
            "\n"
            "  rotate_left(1): its right child 2 takes its place\n"
            "        ____!3[+2]\n"
            "       /\n"
            "  ___*2[+1]\n"
            " /\n"
            "1[0]\n"
            "\n"
            "  rotate_right(3): its left child 2 takes its place\n"
            "  ___*2[0]___\n"
            " /           \\\n"
            "1[0]       !3[0]\n"
            "\n");
}

TEST(Trace, EveryRepairOfADeletionIsDrawnOutOfBalanceFirst) {
  // Deleting 11 unbalances 10's parent and then the root: two repairs.
  const std::string trace = traced(inserts({8, 5, 11, 3, 7, 10, 12, 2, 4, 6, 9, 1}) + "2 11 y n");
  const std::string block = trace.substr(trace.find("delete 11:"));
  std::istringstream in(block);
  int repairs = 0;
  std::string pending;  // the mark the next drawing must show
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(" has balance_factor ");
    if (line.rfind("  node ", 0) == 0 && at != std::string::npos &&
        line.find("(left height") != std::string::npos) {
      ++repairs;
      pending = "!" + line.substr(7, at - 7) + "[" + line.substr(at + 20, 2) + "]";
    } else if (!pending.empty() && line.find(pending) != std::string::npos) {
      pending.clear();
    }
  }
  EXPECT_EQ(repairs, 2) << block;
  EXPECT_EQ(pending, "") << block;
}

TEST(Trace, SearchesAndUnreadableAnswers) {
  const std::string six = inserts({10, 20, 30, 40, 50, 25});
  const std::vector<Narrated> cases = {
      {"search hit", six + "3 25", {"search 25: path 30 -> 20 -> 25, found"}},
      {"search miss", six + "3 26", {"search 26: path 30 -> 20 -> 25, not found"}},
      {"search in an empty tree", "3 1", {"search 1: the tree is empty, not found"}},
      {"value not a number", "1 x", {"insert: the value is not a readable number, nothing done"}},
      {"choice off the menu", "9", {"choice 9: not on the menu, so an invalid choice"}},
      {"choice not a number", "?", {"choice: not a readable number, so an invalid choice"}},
  };
  for (const Narrated& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_narration(traced(c.input)), c.lines);
  }
}

TEST(Trace, WholeBlocksDrawAfterChangesAndTraversalsOnly) {
  // A search and an absent delete change nothing, so they draw nothing; exit
  // says nothing at all.
  const std::string legend = std::string(Trace::kLegend) + "\n\n";
  EXPECT_EQ(traced("1 5 y 4 y 3 5 y 2 6 y 7"),
            legend +
                "insert 5: the tree is empty, new leaf at the root\n*5[0]\n\n"
                "in-order traversal of the tree:\n5[0]\n\n"
                "search 5: path 5, found\n"
                "delete 6: path 5, not stored: the tree is unchanged\n");
  EXPECT_EQ(traced("2 5 y 6"),
            legend +
                "delete 5: the tree is empty, not stored: the tree is unchanged\n"
                "post-order traversal of the tree:\n(empty tree)\n\n");
}

TEST(TreeDrawing, TopDownUntilTooWideThenSideways) {
  node* root = nullptr;
  for (int v : {10, 20, 30, 40, 50, 25}) root = insert(root, v);
  const std::string top_down =
      "         _________30[0]___\n"
      "        /                 \\\n"
      "   ___20[0]___          40[-1]___\n"
      "  /           \\                  \\\n"
      "10[0]       25[0]              50[0]\n";
  EXPECT_EQ(draw_top_down(root, 80), top_down);
  EXPECT_EQ(draw_top_down(root, 36), top_down);  // exactly as wide as it needs
  EXPECT_EQ(draw_top_down(root, 35), "");
  EXPECT_EQ(draw_sideways(root),
            "30[0]\n"
            "+-L 20[0]\n"
            "| +-L 10[0]\n"
            "| `-R 25[0]\n"
            "`-R 40[-1]\n"
            "  +-L -\n"
            "  `-R 50[0]\n");
  // The trace picks the form that fits.
  const std::string six = inserts({10, 20, 30, 40, 50, 25}) + "5";
  EXPECT_NE(traced(six, 36).find(top_down), std::string::npos);
  EXPECT_NE(traced(six, 35).find(draw_sideways(root)), std::string::npos);
  destroy_tree(root);
}

TEST(TreeDrawing, RepeatedValuesAreNodesOfTheirOwn) {
  // Two trees that all three traversals confuse, told apart by their drawings.
  node* a = nullptr;
  for (int v : {2, 3, 3}) a = insert(a, v);
  a = deleteNode(a, 2);
  node* b = nullptr;
  for (int v : {3, 3}) b = insert(b, v);
  EXPECT_EQ(draw_top_down(a, 80), "3[-1]__\n       \\\n      3[0]\n");
  EXPECT_EQ(draw_top_down(b, 80), "  ___3[+1]\n /\n3[0]\n");
  destroy_tree(a);
  destroy_tree(b);
}

TEST(Trace, TreesOfUpTo2000ValuesAreDrawnLargerOnesSummedUp) {
  // The documented boundary, not the constant: 2000 values are drawn, 2001 not.
  std::string input;
  for (int i = 0; i < 2001; ++i) input += "1 " + std::to_string(i) + " y ";
  const std::string trace = traced(input + "n");
  const size_t last = trace.rfind("insert 2000:");
  const size_t before = trace.rfind("insert 1999:");
  ASSERT_NE(before, std::string::npos);
  const std::string block_2000 = trace.substr(before, last - before);
  EXPECT_EQ(block_2000.find("tree: "), std::string::npos);
  EXPECT_NE(block_2000.find("1999["), std::string::npos);  // the new leaf is drawn
  EXPECT_NE(trace.find("tree: 2001 values, height ", last), std::string::npos);
}

TEST(Trace, LargeTreesAreSummedUpInOneLine) {
  std::string input;
  const int n = static_cast<int>(Trace::kMaxDrawnNodes) + 500;
  for (int i = 0; i < n; ++i) input += "1 " + std::to_string(i) + " y ";
  input += "4";
  node* root = nullptr;
  for (int i = 0; i < n; ++i) root = insert(root, i);
  const std::string summary =
      "tree: " + std::to_string(n) + " values, height " + std::to_string(root->ht) + "\n";
  destroy_tree(root);
  const std::string trace = traced(input);
  EXPECT_EQ(trace.substr(trace.size() - summary.size()), summary);
  // The last drawn tree is the largest one allowed.
  EXPECT_NE(trace.find("insert " + std::to_string(Trace::kMaxDrawnNodes - 1) + ":"),
            std::string::npos);
}

TEST(Trace, DotGraphsCarryBalanceMarksAndEmptyChildren) {
  const std::string trace_text = traced("1 1 y 1 2 y 1 3 y 1 4", 80, TraceFormat::dot);
  const std::string last = trace_text.substr(trace_text.rfind("// insert 4"));
  EXPECT_EQ(last,
            "// insert 4: path 2 -> 3, new leaf right of 3\n"
            "digraph \"step 5\" {\n"
            "  graph [ordering=out];\n"
            "  node [shape=circle];\n"
            "  n0 [label=\"2\\nbf -1\"];\n"
            "  n0 -> n1;\n"
            "  n1 [label=\"1\\nbf 0\"];\n"
            "  n0 -> n2;\n"
            "  n2 [label=\"3\\nbf -1\"];\n"
            "  e3 [shape=point, width=0.08, label=\"\"];\n"
            "  n2 -> e3 [style=dashed];\n"
            "  n2 -> n4;\n"
            "  n4 [label=\"4\\nbf 0\"];\n"
            "}\n");
  EXPECT_NE(trace_text.find("//   rotate_left(1): its right child 2 takes its place\n"
                            "digraph \"step 4\" {\n"
                            "  graph [ordering=out];\n"
                            "  node [shape=circle];\n"
                            "  n0 [label=\"2\\nbf 0\", style=filled, fillcolor=\"#ffcc66\", "
                            "xlabel=\"rotated\"];\n"),
            std::string::npos);
}

TEST(Trace, WidthFollowsColumnsThenTheTerminalThenEighty) {
  const int not_a_terminal = -1;
  EXPECT_EQ(trace_width("120", not_a_terminal), 120u);
  for (const char* unusable : {"0", "-5", "abc", "12x", ""}) {
    SCOPED_TRACE(unusable);
    EXPECT_EQ(trace_width(unusable, not_a_terminal), 80u);
  }
  EXPECT_EQ(trace_width(nullptr, not_a_terminal), 80u);
}

}  // namespace
