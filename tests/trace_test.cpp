// The trace's narration and drawings, for the cases a learner meets: every
// rotation case of insertion and deletion drawn before, during and after,
// successor copy, unlink, absent values, search paths, traversal orders,
// unreadable and out-of-range answers, equal values named by place, wrapped
// sentences, marks and colour, and trees too wide or too large to draw.
#include "trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "avl_tree.h"
#include "console.h"
#include "lesson_page.h"
#include "menu_loop.h"
#include "scratch_directory.h"
#include "step_tree_of.h"
#include "trace_terminal.h"
#include "tree_drawing.h"
#include "tree_output.h"

namespace {

// Runs `input` through the dialogue in memory with a trace `width` columns
// wide (by default wide enough that no sentence wraps); returns the trace.
std::string traced(const std::string& input, size_t width = 1000,
                   TraceFormat format = TraceFormat::text) {
  std::string out, trace_text;
  node* root = nullptr;
  {
    // The inner block ends the trace and the console before the tree is given back and the text
    // returned, so whatever their destructors do comes before both.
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
    // Words are told from drawings by their first character that is not a space: a lower-case
    // letter means a sentence, while the rows of a drawing begin with a digit, a mark or a
    // connector. This holds only where no sentence wraps, since a wrapped line may begin with
    // anything; hence the default width of 1000 in traced().
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || !std::islower(static_cast<unsigned char>(line[first]))) {
      continue;
    }
    // The first sentence of a pass stands at column 0 and its further ones are indented by two
    // spaces, so a sentence at column 0 drops what was gathered and the last pass is what remains.
    // After inserts({1, 2, 3}) the block ends up with the three lines of "insert 3".
    if (first == 0) block.clear();  // a new pass begins
    block.push_back(line);
  }
  return block;
}

// Answers the menu's choice, the value and the continue question for each value: inserts({1, 2})
// is "1 1 y 1 2 y ". The space at the end lets a test add a last pass, such as "2 1" to delete 1.
// When nothing is added, the input ends where a choice is due, and the trace says nothing of that.
std::string inserts(std::initializer_list<int> values) {
  std::string input;
  for (int v : values) input += "1 " + std::to_string(v) + " y ";
  return input;
}

// One row of a narration table: `input` is the whole dialogue, but `lines` holds the narration of
// its last pass alone, word for word and with its indentation.
struct Narrated {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

TEST(Trace, NarratesEveryInsertionCase) {
  // A balance factor is the left height less the right, with an empty side at 0 and a leaf at 1.
  // After 1, 2, 3 in a chain, node 1 has 0 - 2 = -2. The case is named from the way the new value
  // went at the node and then at its child. A double rotation turns the child first and the node
  // second, so the order of the two rotate lines matters.
  const std::vector<Narrated> cases = {
      {"right-right",
       inserts({1, 2, 3}),
       {"insert 3: path 1 (3 > 1, right) -> 2 (3 > 2, right), new leaf right of 2",
        "  node 1 has balance factor -2 (left height 0, right height 2); 3 went right at its right "
        "child 2: right-right case, single rotation",
        "  rotate_left(1): its right child 2 takes its place"}},
      {"left-left",
       inserts({3, 2, 1}),
       {"insert 1: path 3 (1 < 3, left) -> 2 (1 < 2, left), new leaf left of 2",
        "  node 3 has balance factor +2 (left height 2, right height 0); 1 went left at its left "
        "child 2: left-left case, single rotation",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"right-left",
       inserts({1, 3, 2}),
       {"insert 2: path 1 (2 > 1, right) -> 3 (2 < 3, left), new leaf left of 3",
        "  node 1 has balance factor -2 (left height 0, right height 2); 2 went left at its right "
        "child 3: right-left case, double rotation",
        "  rotate_right(3): its left child 2 takes its place",
        "  rotate_left(1): its right child 2 takes its place"}},
      {"left-right",
       inserts({3, 1, 2}),
       {"insert 2: path 3 (2 < 3, left) -> 1 (2 > 1, right), new leaf right of 1",
        "  node 3 has balance factor +2 (left height 2, right height 0); 2 went right at its left "
        "child 1: left-right case, double rotation",
        "  rotate_left(1): its right child 2 takes its place",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"duplicates go left, and are named by place",
       inserts({5, 5, 5}),
       {"insert 5: path 5 (equal, left) -> 5 (equal, left), new leaf left of 5",
        "  node 5 (the root) has balance factor +2 (left height 2, right height 0); 5 went left at "
        "its left child 5 (the left child of the root), as equal values do: left-left case, single "
        "rotation",
        "  rotate_right(5): its left child 5 takes its place"}},
      {"an equal value goes left, then right at the child",
       inserts({1, 2, 2}),
       {"insert 2: path 1 (2 > 1, right) -> 2 (equal, left), new leaf left of 2",
        "  node 1 has balance factor -2 (left height 0, right height 2); 2 went left at its right "
        "child 2 (the right child of the root), as equal values do: right-left case, double "
        "rotation",
        "  rotate_right(2): its left child 2 takes its place",
        "  rotate_left(1): its right child 2 takes its place"}},
      {"the lowest node repaired mends the ones above",
       inserts({1, 2, 3, 4, 5}),
       {"insert 5: path 2 (5 > 2, right) -> 3 (5 > 3, right) -> 4 (5 > 4, right), new leaf right "
        "of 4",
        "  node 3 has balance factor -2 (left height 0, right height 2); 5 went right at its right "
        "child 4: right-right case, single rotation",
        "  node 2 (balance factor -2) is out of balance too: repairing 3 mends it, since its "
        "subtree gets back the height it had before the insertion",
        "  rotate_left(3): its right child 4 takes its place"}},
      {"no rotation",
       inserts({2, 1, 3, 4}),
       {"insert 4: path 2 (4 > 2, right) -> 3 (4 > 3, right), new leaf right of 3"}},
      {"first node", inserts({7}), {"insert 7: the tree is empty, new leaf at the root"}},
  };
  // In the row with 1 to 5, node 3 has nothing on its left and height 2 on its right, and node 2
  // above it has heights 1 and 3, so both are at -2. Turning 3 alone brings its subtree back from
  // height 3 to 2, which leaves node 2 at -1. That is why two nodes are named and one rotation
  // follows.
  for (const Narrated& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_narration(traced(c.input)), c.lines);
  }
}

TEST(Trace, NarratesEveryDeletionCase) {
  // A deletion leaves no new value whose path could name the case, so the narration goes by the
  // balance factor of the taller child. A factor of 0 takes the single rotation: with 1 deleted
  // from {2, 1, 4, 3, 5}, node 2 has heights 0 and 2 and its child 4 is even; after
  // rotate_left(2), 4 is on top with heights 2 and 1.
  const std::vector<Narrated> cases = {
      {"right-right, child balance -1",
       inserts({1, 2, 3, 4}) + "2 1",
       {"delete 1: path 2 (1 < 2, left) -> 1 (equal): found", "  node 1 is a leaf: it is removed",
        "  node 2 has balance factor -2 (left height 0, right height 2); its right child 3 has "
        "balance factor -1: right-right case, single rotation",
        "  rotate_left(2): its right child 3 takes its place"}},
      {"right-right, child balance 0",
       inserts({2, 1, 4, 3, 5}) + "2 1",
       {"delete 1: path 2 (1 < 2, left) -> 1 (equal): found", "  node 1 is a leaf: it is removed",
        "  node 2 has balance factor -2 (left height 0, right height 2); its right child 4 has "
        "balance factor 0: right-right case, single rotation",
        "  rotate_left(2): its right child 4 takes its place"}},
      {"right-left",
       inserts({2, 1, 4, 3}) + "2 1",
       {"delete 1: path 2 (1 < 2, left) -> 1 (equal): found", "  node 1 is a leaf: it is removed",
        "  node 2 has balance factor -2 (left height 0, right height 2); its right child 4 has "
        "balance factor +1: right-left case, double rotation",
        "  rotate_right(4): its left child 3 takes its place",
        "  rotate_left(2): its right child 3 takes its place"}},
      {"left-left, child balance 0",
       inserts({4, 2, 5, 1, 3}) + "2 5",
       {"delete 5: path 4 (5 > 4, right) -> 5 (equal): found", "  node 5 is a leaf: it is removed",
        "  node 4 has balance factor +2 (left height 2, right height 0); its left child 2 has "
        "balance factor 0: left-left case, single rotation",
        "  rotate_right(4): its left child 2 takes its place"}},
      {"left-left, child balance +1",
       inserts({3, 2, 4, 1}) + "2 4",
       {"delete 4: path 3 (4 > 3, right) -> 4 (equal): found", "  node 4 is a leaf: it is removed",
        "  node 3 has balance factor +2 (left height 2, right height 0); its left child 2 has "
        "balance factor +1: left-left case, single rotation",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"left-right",
       inserts({3, 1, 4, 2}) + "2 4",
       {"delete 4: path 3 (4 > 3, right) -> 4 (equal): found", "  node 4 is a leaf: it is removed",
        "  node 3 has balance factor +2 (left height 2, right height 0); its left child 1 has "
        "balance factor -1: left-right case, double rotation",
        "  rotate_left(1): its right child 2 takes its place",
        "  rotate_right(3): its left child 2 takes its place"}},
      {"successor copied",
       inserts({2, 1, 3}) + "2 2",
       {"delete 2: path 2 (equal): found",
        "  node 2 has a right child, so it takes the value of its in-order successor 3, the "
        "leftmost node of its right subtree (path 3); then 3 is deleted from that subtree",
        "  the successor's own node, 3, is a leaf: it is removed"}},
      {"successor copied twice",
       inserts({3, 1, 4, 2, 5}) + "2 3",
       {"delete 3: path 3 (equal): found",
        "  node 3 has a right child, so it takes the value of its in-order successor 4, the "
        "leftmost node of its right subtree (path 4); then 4 is deleted from that subtree",
        "  the successor's own node, 4, has a right child, so it takes the value of its in-order "
        "successor 5, the leftmost node of its right subtree (path 5); then 5 is deleted from "
        "that subtree",
        "  the successor's own node, 5, is a leaf: it is removed"}},
      {"a successor two steps down",
       inserts({20, 10, 30, 25}) + "2 20",
       {"delete 20: path 20 (equal): found",
        "  node 20 has a right child, so it takes the value of its in-order successor 25, the "
        "leftmost node of its right subtree (path 30 -> 25); then 25 is deleted from that "
        "subtree",
        "  the successor's own node, 25 (the left child of 30), is a leaf: it is removed"}},
      {"the successor's value met above its own node",
       inserts({5, 8, 3, 8}) + "2 5",
       {"delete 5: path 5 (equal): found",
        "  node 5 has a right child, so it takes the value of its in-order successor 8, the "
        "leftmost node of its right subtree (path 8 (the right child of the root) -> 8 (the "
        "left child of 8)); then 8 is deleted from that subtree",
        "  going down that subtree for 8, the deletion stops at the first node holding 8, above "
        "the successor's own node, and deletes that node instead: the values left are the same",
        "  node 8 (the right child of the node that took its value) has no right child: it is "
        "removed, and its left child 8 takes its place"}},
      {"the left child takes the place",
       inserts({2, 1}) + "2 2",
       {"delete 2: path 2 (equal): found",
        "  node 2 has no right child: it is removed, and its left child 1 takes its place"}},
      {"absent value",
       inserts({5}) + "2 7",
       {"delete 7: path 5 (7 > 5, right): 7 is not stored, so nothing changes"}},
      {"empty tree", "2 7", {"delete 7: the tree is empty: nothing to delete"}},
  };
  // In the row {5, 8, 3, 8} the second 8 hangs left of the first. Deleting 5 copies 8 from the
  // lower node, but the search for 8 in the right subtree meets the upper one first, so the upper
  // node is removed and its left child moves up. The narration has to name the node that really
  // goes, not the one the value was read from.
  for (const Narrated& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_narration(traced(c.input)), c.lines);
  }
}

// Returns the pictures of `block`: its runs of lines that are not sentences,
// each ended by a blank line.
std::vector<std::string> pictures_of(const std::string& block) {
  // A blank line is what finishes a picture: rows after the last blank line are not returned.
  // Sentences are skipped without ending a picture. Rows keep their indentation and line ends, so
  // a picture can be compared as exact text.
  std::vector<std::string> pictures;
  std::string picture;
  std::istringstream in(block);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
      if (!picture.empty()) pictures.push_back(picture);
      picture.clear();
    } else if (!std::islower(static_cast<unsigned char>(line[first]))) {
      // Anything not in lower case counts as a row, so callers either cut `block` to begin after
      // the legend or look at the last picture only.
      picture += line + "\n";
    }
  }
  return pictures;
}

TEST(Trace, DrawsBeforeDuringAndAfterADoubleRotation) {
  // Before the repair, 3 has heights 2 and 0 (+2) and 1 has 0 and 1 (-1). rotate_left(1) puts 2
  // above 1, so 2 is at +1 and 3 still at +2; rotate_right(3) brings all three to 0. Each node
  // shows a single mark: 3 lies on the path too, but "!" goes before ">", and 2 keeps the "*" of
  // the new leaf through both rotations.
  const std::string trace = traced(inserts({3, 1, 2}));
  EXPECT_EQ(trace.substr(trace.find("insert 2:")),
            "insert 2: path 3 (2 < 3, left) -> 1 (2 > 1, right), new leaf right of 1\n"
            "  node 3 has balance factor +2 (left height 2, right height 0); 2 went right at its "
            "left child 1: left-right case, double rotation\n"
            "   !3[+2]\n"
            "  /\n"
            ">1[-1]\n"
            "      \\\n"
            "    *2[0]\n"
            "\n"
            "  rotate_left(1): its right child 2 takes its place\n"
            "      !3[+2]\n"
            "     /\n"
            "   *2[+1]\n"
            "  /\n"
            "^1[0]\n"
            "\n"
            "  rotate_right(3): its left child 2 takes its place\n"
            "   *2[0]\n"
            "  /     \\\n"
            "^1[0] ^3[0]\n"
            "\n");
}

TEST(Trace, EveryInsertionCaseIsDrawnOutOfBalanceThenAfterEachRotation) {
  struct Case {
    const char* name;
    std::initializer_list<int> values;
    std::string unbalanced;  // as the first picture must show it
    size_t pictures;         // out of balance, then one per rotation
  };
  for (const Case& c :
       {Case{"right-right", {1, 2, 3}, "!1[-2]", 2}, Case{"left-left", {3, 2, 1}, "!3[+2]", 2},
        Case{"right-left", {1, 3, 2}, "!1[-2]", 3}, Case{"left-right", {3, 1, 2}, "!3[+2]", 3}}) {
    SCOPED_TRACE(c.name);
    const std::string trace = traced(inserts(c.values));
    // The last of the values is the one whose insertion rotates. rfind() starts the text at that
    // pass, so pictures of earlier insertions are not counted.
    const std::vector<std::string> pictures =
        pictures_of(trace.substr(trace.rfind("insert " + std::to_string(*(c.values.end() - 1)))));
    // A single rotation gives two pictures and a double one three, since the tree out of balance
    // is drawn first and then again after each rotation.
    ASSERT_EQ(pictures.size(), c.pictures);
    EXPECT_NE(pictures[0].find(c.unbalanced), std::string::npos) << pictures[0];
    // The last picture is the balanced tree, every factor within -1..+1.
    EXPECT_EQ(pictures.back().find("2]"), std::string::npos) << pictures.back();
  }
}

TEST(Trace, EveryRepairOfADeletionIsDrawnOutOfBalanceFirst) {
  // Deleting 11 unbalances 10's parent and then the root: two repairs.
  const std::string trace = traced(inserts({8, 5, 11, 3, 7, 10, 12, 2, 4, 6, 9, 1}) + "2 11 y n");
  // The node that held 11 takes 12, whose own leaf goes, and is left with heights 2 and 0.
  // Repaired, that subtree has height 2 where it had 3, while the root's left side has height 4: 4
  // - 2 = +2, the second repair.
  const std::string block = trace.substr(trace.find("delete 11:"));
  std::istringstream in(block);
  int repairs = 0;
  std::string pending;  // the mark the next drawing must show
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(" has balance factor ");
    // "(left height" picks out the sentences that announce a repair; a balance factor named
    // without heights does not count as one.
    if (line.rfind("  node ", 0) == 0 && at != std::string::npos &&
        line.find("(left height") != std::string::npos) {
      ++repairs;
      // "  node " is 7 characters and " has balance factor " is 20, so "  node 12 has balance
      // factor +2 (left height 2..." gives "!12[+2]". This works because the values of this lesson
      // differ: an equal value would have its place between the number and "has".
      pending = "!" + line.substr(7, at - 7) + "[" + line.substr(at + 20, 2) + "]";
    } else if (!pending.empty() && line.find(pending) != std::string::npos) {
      // The first drawing that shows the mark settles the sentence. A mark still pending at the
      // end means that a repair was told and its unbalanced tree not drawn.
      pending.clear();
    }
  }
  EXPECT_EQ(repairs, 2) << block;
  EXPECT_EQ(pending, "") << block;
}

TEST(Trace, SearchesAndUnreadableAnswers) {
  // 25 goes right at 20, left at 40 and left at 30, which makes a double rotation: the tree
  // searched is 30 at the root, 20 and 40 below it, then 10 and 25 under 20, and 50 right of 40.
  const std::string six = inserts({10, 20, 30, 40, 50, 25});
  const std::string range = "a 32-bit number runs from -2147483648 to 2147483647";
  // What a number's reading leaves behind is input for the next question, which takes a single
  // byte of it: from "12abc" the value is 12 and the continue question gets "a". For a character
  // of two bytes it gets the first one only, "\xc3". So each of these sentences quotes the rest of
  // the word and names what is taken, or says that the question goes on when that is a y.
  const std::vector<Narrated> cases = {
      {"search hit",
       six + "3 25",
       {"search 25: path 30 (25 < 30, left) -> 20 (25 > 20, right) -> 25 (equal): found"}},
      {"search miss",
       six + "3 26",
       {"search 26: path 30 (26 < 30, left) -> 20 (26 > 20, right) -> 25 (26 > 25, right), not "
        "found"}},
      {"search in an empty tree", "3 1", {"search 1: the tree is empty, not found"}},
      {"value not a number",
       "1 x",
       {"insert: the value is not a readable number, nothing done; \"x\" stays in the input, so "
        "the continue question takes it, which ends the run"}},
      // The sign is read and dropped; the continue question takes the y.
      {"a lone sign as the value",
       "1 - y 7",
       {"insert: the value is not a readable number, nothing done; \"y\" stays in the input, so "
        "the continue question takes it, which goes on"}},
      {"a value with letters after it",
       "1 12abc y 7",
       {"insert 12: the tree is empty, new leaf at the root; \"abc\" stays in the input, so the "
        "continue question takes its \"a\", which ends the run"}},
      {"an out-of-range value, then an unreadable choice",
       "1 99999999999 y ?",
       {"choice: not a readable number, so an invalid choice; \"?\" stays in the input, so the "
        "continue question takes it, which ends the run"}},
      {"value out of range",
       "1 99999999999",
       {"insert: the value is out of range (" + range + "), nothing done"}},
      {"choice out of range",
       "-99999999999",
       {"choice: out of range (" + range + "), so an invalid choice"}},
      {"choice off the menu", "9", {"choice 9: not on the menu, so an invalid choice"}},
      {"choice 0", "0", {"choice 0: not on the menu, so an invalid choice"}},
      {"a negative choice", "-5", {"choice -5: not on the menu, so an invalid choice"}},
      {"choice not a number",
       "?",
       {"choice: not a readable number, so an invalid choice; \"?\" stays in the input, so the "
        "continue question takes it, which ends the run"}},
      // What the user typed is quoted with nothing in it that acts on a
      // terminal, and cut between characters.
      {"terminal controls after a value",
       "1 5\x1b[2J\x1b]0;title\x07 n",
       {"insert 5: the tree is empty, new leaf at the root; \"\\x1b[2J\\x1b]0;title\\x07\" stays "
        "in the input, so the continue question takes its \"\\x1b\", which ends the run"}},
      {"C1 controls, raw and as UTF-8, and a backslash",
       "1 5\\\xc2\x9b\x9b n",
       {"insert 5: the tree is empty, new leaf at the root; \"\\\\\\xc2\\x9b\\x9b\" stays in the "
        "input, so the continue question takes its \"\\\", which ends the run"}},
      {"a long word of two-byte characters",
       "1 5\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x n",
       {"insert 5: the tree is empty, new leaf at the root; "
        "\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9...\" "
        "stays in the "
        "input, so the continue question takes its \"\\xc3\", which ends the run"}},
      {"a long word whose cut would split a character",
       "1 5abcdefghijklmnopqrs\xc3\xa9 n",
       {"insert 5: the tree is empty, new leaf at the root; \"abcdefghijklmnopqrs...\" stays in "
        "the input, so the continue question takes its \"a\", which ends the run"}},
  };
  // The two long words show the cut. Ten characters of two bytes fill 20 bytes and are quoted
  // whole, with the x after them left out. The 19 letters a to s and a two-byte character would
  // make 21, so the quote stops after 19 rather than keep half a character. Both end in "..." to
  // say that more follows.
  for (const Narrated& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_narration(traced(c.input)), c.lines);
  }
}

TEST(Trace, WhatEachPassDraws) {
  // A change draws the tree with the new leaf marked, a search its path, a
  // traversal its visiting order; an absent delete draws nothing, and exit
  // says nothing at all.
  const std::string legend = Trace::legend(TraceFormat::text, 1000);
  // The answers are one pass after another: insert 5, in-order traversal, search 5, delete 6,
  // exit. The marks follow the pass: "*" for the new leaf, "1:" for the visit, "=" for the value
  // found, and ">" for the path the deletion of 6 took before it found nothing. The exit adds no
  // text, so the expected string ends with the deletion's picture.
  EXPECT_EQ(traced("1 5 y 4 y 3 5 y 2 6 y 7"),
            legend +
                "insert 5: the tree is empty, new leaf at the root\n*5[0]\n\n"
                "in-order traversal of the tree (left subtree, node, right subtree):\n"
                "  it prints 5\n1:5[0]\n\n"
                "search 5: path 5 (equal): found\n=5[0]\n\n"
                "delete 6: path 5 (6 > 5, right): 6 is not stored, so nothing changes\n>5[0]\n\n");
  // An empty tree is drawn as a line of its own, so that a pass over it still has a picture, ended
  // by a blank line like any other.
  EXPECT_EQ(traced("2 5 y 6"),
            legend +
                "delete 5: the tree is empty: nothing to delete\n(empty tree)\n\n"
                "post-order traversal of the tree (left subtree, right subtree, node):\n"
                "(empty tree)\n\n");
}

TEST(Trace, ANewPassDrawsNoMarkOfTheOneBefore) {
  // The insertion of 9 rotates (^7, ^8) and adds a leaf (*9); the search
  // after it marks its own path and the node found, nothing else. The root's
  // connectors reach over to its children's columns.
  const std::string trace = traced(inserts({4, 2, 6, 1, 3, 5, 7, 8, 9}) + "3 5 y 7", 80);
  // Inserting 9 put 8 above 7 and 9, so those three had marks one pass earlier. In the search's
  // picture 4 and 6 have ">" and 5 has "=", while 7, 8 and 9 are bare. Node 4 is at -1 from
  // heights 2 and 3, node 6 at -1 from 1 and 2.
  const std::string search = trace.substr(trace.rfind("search 5:"));
  EXPECT_EQ(search,
            "search 5: path 4 (5 > 4, right) -> 6 (5 < 6, left) -> 5 (equal): found\n"
            "    ___>4[-1]__\n"
            "   /           \\\n"
            "  2[0]       >6[-1]\n"
            " /    \\     /      \\\n"
            "1[0] 3[0] =5[0]   8[0]\n"
            "                 /    \\\n"
            "                7[0] 9[0]\n\n");
}

TEST(Trace, TheThreeTraversalsAreThreeLessons) {
  const std::string six = inserts({10, 20, 30, 40, 50, 25});
  // The traversal is the last answer, so its picture is the last of the whole trace, whatever the
  // legend and the insertions put before it.
  const auto drawing = [&](const char* choice) {
    const std::vector<std::string> pictures = pictures_of(traced(six + choice));
    return pictures.back();
  };
  // All three traversals draw the same tree, so the visit numbers alone differ. In-order they rise
  // with the values, from 1 at 10 to 6 at 50; pre-order gives the root 1 and post-order gives it
  // 6. A node's label grows by its number, which widens the drawing compared with one that has no
  // visits.
  EXPECT_EQ(drawing("4"),
            "        4:30[0]\n"
            "       /       \\\n"
            "    2:20[0] 5:40[-1]\n"
            "   /       \\        \\\n"
            "1:10[0] 3:25[0]  6:50[0]\n");
  EXPECT_EQ(drawing("5"),
            "        1:30[0]\n"
            "       /       \\\n"
            "    2:20[0] 5:40[-1]\n"
            "   /       \\        \\\n"
            "3:10[0] 4:25[0]  6:50[0]\n");
  EXPECT_EQ(drawing("6"),
            "        6:30[0]\n"
            "       /       \\\n"
            "    3:20[0] 5:40[-1]\n"
            "   /       \\        \\\n"
            "1:10[0] 2:25[0]  4:50[0]\n");
}

TEST(Trace, SentencesWrapAtWordsToTheWidth) {
  // Every line of the trace, legend and drawings included, fits the width.
  const std::string session = inserts({50, 35, 30, 35, 40}) + "2 30 y 3 35 y 1 x y";
  for (const size_t width : {size_t{40}, size_t{80}}) {
    SCOPED_TRACE(width);
    std::istringstream in(traced(session, width));
    size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) EXPECT_LE(line.size(), width) << line;
    // Without this, a trace that came out empty or nearly so would pass the check on each line.
    EXPECT_GT(lines, 40u);
  }
  // How a sentence is broken is trace_words_test.cpp's.
}

TEST(Trace, WrappingKeepsComparisonsWholeAndMarksOffTheLineStarts) {
  // At 30 columns the path breaks between comparisons, never inside one.
  const std::string narrow = traced("1 4 y 1 3 y 1 5 y 1 2 y", 30);
  // "insert 2: path 4 (2 < 4, left)" is exactly 30 columns, so a line may be filled to the width.
  // The arrow then starts the next line behind two spaces, and "  -> 3 (2 < 3, left), new leaf" is
  // 30 columns again.
  EXPECT_NE(
      narrow.find("insert 2: path 4 (2 < 4, left)\n  -> 3 (2 < 3, left), new leaf\n  left of 3\n"),
      std::string::npos)
      << narrow;
  // No line of the words, at any width, begins with a mark; the legend is
  // wrapped like any sentence.
  for (const size_t width : {24u, 40u, 57u, 80u}) {
    const std::string text = traced(inserts({10, 20, 30, 5, 5}) + "3 5 y 2 20", width);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // Connector rows start with a slash or a backslash and are no words, so they are passed over
      // along with blank lines.
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos || line[first] == '/' || line[first] == '\\') continue;
      // A row with a "[" and no ":" is taken for a drawing, where a mark may well come first. That
      // works because this session inserts, searches and deletes only: a traversal would put ":"
      // into the labels, as in "4:30[0]", and its rows would be judged as words.
      const bool drawing =
          line.find('[') != std::string::npos && line.find(':') == std::string::npos;
      if (drawing) continue;
      EXPECT_EQ(std::string("><!*^=").find(line[first]), std::string::npos)
          << "width " << width << ": " << line;
      EXPECT_LE(line.size(), width + 12) << line;  // only a word longer than a line may pass
    }
    // These two words are not to be left alone on a line of their own, at whichever of the four
    // widths the legend is wrapped.
    EXPECT_EQ(text.find("\n    counting levels\n"), std::string::npos);
  }
}

TEST(Trace, ANodeStaysOnTheLineOfItsComparisonAtAnyWidth) {
  // Random lessons with repeated values: no line of words wider than the
  // width, and no value ending a line whose comparison starts the next.
  std::mt19937 rng(30);
  for (int lesson = 0; lesson < 15; ++lesson) {
    std::string input;
    for (int pass = 0; pass < 60; ++pass) {
      // The choices run from 1 to 3 (insert, delete, search) and the values from 0 to 29, so 60
      // passes repeat values often and bring out the long names by place. The fixed seed keeps the
      // lessons the same from run to run.
      input += std::to_string(1 + rng() % 3) + " " + std::to_string(rng() % 30) + " y ";
    }
    for (const size_t width : {size_t{30}, size_t{44}, size_t{56}}) {
      std::istringstream in(traced(input, width));
      std::string before;
      for (std::string line; std::getline(in, line); before = line) {
        EXPECT_LE(line.size(), width) << line;
        const size_t first = line.find_first_not_of(' ');
        // A comparison is recognised by its opening: "(equal", or a bracket with " < " or " > "
        // further along the line. Names by place, such as "(the root)", begin with a bracket too
        // and must not count.
        const bool comparison_first = first != std::string::npos && line[first] == '(' &&
                                      (line.compare(first, 6, "(equal") == 0 ||
                                       line.find(" < ", first) != std::string::npos ||
                                       line.find(" > ", first) != std::string::npos);
        // Rows of drawings end in "]" or a connector, so a digit at the end of the line before
        // points to a sentence. A line ending in "-> 20" followed by one starting with "(25 > 20,
        // right)" is the break this test forbids.
        const bool value_last =
            !before.empty() && std::isdigit(static_cast<unsigned char>(before.back()));
        EXPECT_FALSE(comparison_first && value_last) << before << "\n" << line;
      }
    }
  }
}

TEST(Trace, EqualValuesAreNamedByTheirPlace) {
  // After a rotation the tree is 35 over 30 and 50, with the second 35 right of 30 and 40 left of
  // 50. Two nodes hold 35, so the one deleted is told apart as "(the root)".
  const std::string trace = traced(inserts({50, 35, 30, 35, 40}) + "2 35");
  EXPECT_NE(trace.find("node 35 (the root) has a right child"), std::string::npos) << trace;
  // Here a single node holds 35 and the value alone is enough: the place is added only where it is
  // needed to tell nodes apart.
  EXPECT_EQ(last_narration(traced(inserts({50, 35, 60}) + "2 35")),
            (std::vector<std::string>{"delete 35: path 50 (35 < 50, left) -> 35 (equal): found",
                                      "  node 35 is a leaf: it is removed"}));
}

TEST(Trace, EveryNodeAtPlusOrMinusTwoIsMarkedAndToldWhereFirstSeen) {
  // The middle of a double rotation, and a deletion's cascade.
  const std::string middle = traced(inserts({9, 19, 4, 6, 8, 7}));
  EXPECT_NE(middle.find("  rotate_left(6): its right child 8 takes its place\n"
                        "  for the moment 8 is at +2 itself (left height 2, right height 0): the "
                        "second rotation mends it\n"
                        "        !9[+2]\n"
                        "       /      \\\n"
                        "     !8[+2] 19[0]\n"),
            std::string::npos)
      << middle;
  // Deleting 28, the root, copies 34 into it and removes the leaf 34 from under 36, which is left
  // with heights 0 and 2. After rotate_left(36) the right subtree has height 2 instead of 3, and
  // the root, now 34, has 4 - 2 = +2.
  const std::string cascade =
      traced(inserts({5, 37, 36, 39, 8, 34, 2, 12, 28, 13, 24, 18}) + "2 28");
  EXPECT_NE(cascade.find("  rotate_left(36): its right child 37 takes its place\n"
                         "  node 34 is now at +2 too (left height 4, right height 2): the repair "
                         "below left its subtree a level shorter, so the repair goes on up to it\n"
                         "        __!34[+2]___\n"),
            std::string::npos)
      << cascade;
  // Random lessons: in every picture, a node at +2 or -2 carries the mark,
  // and the pass said its value with that factor before the picture.
  std::mt19937 rng(6);
  for (int lesson = 0; lesson < 40; ++lesson) {
    std::string input;
    for (int pass = 0; pass < 60; ++pass) {
      // One pass in three deletes and the others insert, so the tree grows while deletions keep
      // unbalancing it; values run from 0 to 39.
      input += std::string(rng() % 3 == 0 ? "2 " : "1 ") + std::to_string(rng() % 40) + " y ";
    }
    std::istringstream in(traced(input));
    std::string said;  // the pass's sentences so far
    for (std::string line; std::getline(in, line);) {
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      if (std::isalpha(static_cast<unsigned char>(line[first]))) {  // words, the legend's too
        // A sentence at column 0 opens a new pass, so `said` never carries a sentence over from
        // the pass before. A picture is thereby checked against the words of its own pass, written
        // above it.
        if (first == 0) said.clear();
        said += line + "\n";
        continue;
      }
      for (const char* two : {"[+2]", "[-2]"}) {
        // A row can show several nodes at the same factor, so the search goes on from one past the
        // last find until the row is used up.
        for (size_t at = line.find(two); at != std::string::npos; at = line.find(two, at + 1)) {
          // Walks back from the "[" to the start of the label, which a space or the "_" of a
          // connector ends: from "__!34[+2]___" it cuts "!34".
          size_t start = at;
          while (start > 0 && line[start - 1] != ' ' && line[start - 1] != '_') --start;
          const std::string label = line.substr(start, at - start);
          ASSERT_EQ(label[0], '!') << line;
          // Dropping the "!" leaves the value as the sentences write it, and the characters 1 and
          // 2 of "[+2]" are the factor "+2".
          const std::string value = label.substr(1), factor = std::string(two).substr(1, 2);
          // "node 28 (the right child of the root) has balance factor +2", "node
          // 34 is now at +2", "for the moment 8 is at +2", "nodes 28 (balance
          // factor -2) and ...".
          const std::regex told_of(
              "\\b" + value + "( \\([^)]*\\))? (has balance factor|is now at|is at) \\" + factor +
              "|\\b" + value + " \\(balance factor \\" + factor + "\\)");
          // The word boundary before the value keeps 8 from matching inside 28. The place in
          // brackets is optional, and the factor's sign is escaped because "+" has a meaning of
          // its own in a regular expression.
          const bool told = std::regex_search(said, told_of);
          EXPECT_TRUE(told) << line << "\n" << said;
        }
      }
    }
  }
}

// Returns the value of the deletion a trace's block tells of.
int32_t value_deleted(const std::string& block) {
  // The 7 skips "delete ", and std::stoi stops at the first character that is no digit: "delete
  // 35: path ..." gives 35. The block must tell of a deletion, which the caller makes sure of
  // first.
  return std::stoi(block.substr(block.find("delete ") + 7));
}

// Watches a traced dialogue pass by pass: the tree's nodes before and after
// each deletion, and what the trace wrote for it.
struct DeletionWatch {
  // The hooks of the trace under watch. The watch is installed in their place and passes every
  // call on, so the trace works as it would alone.
  MenuHooks trace;
  const std::string* trace_text = nullptr;
  // Length of the trace's text when the pass began; what lies beyond it afterwards is the block of
  // this pass.
  size_t written_before = 0;
  std::vector<const node*> before;  // in pre-order
  // Copies of the values, because a deletion overwrites `data` in nodes that stay. Nodes are told
  // apart by address, so a changed value can be seen after the pass.
  std::map<const node*, int32_t> values_before;
  // The shape before: each node's children.
  std::map<const node*, std::pair<const node*, const node*>> children_before;
  const node* root_before = nullptr;
  // Called after each pass that deletes with a readable value, once the trace has written its
  // block; a delete that finds nothing comes here too.
  std::function<void(const DeletionWatch&, const node* root, const std::string& block)> check;

  static void pre_order(const node* n, std::vector<const node*>* out) {
    if (n == nullptr) return;
    out->push_back(n);
    pre_order(n->left, out);
    pre_order(n->right, out);
  }
  // The menu calls plain functions with a context pointer, so the object comes back through
  // `self`. The snapshot has to be taken here, before the action changes the tree.
  static void before_pass(const MenuPass& pass, const node* root, void* self) {
    auto& w = *static_cast<DeletionWatch*>(self);
    w.before.clear();
    w.values_before.clear();
    pre_order(root, &w.before);
    for (const node* n : w.before) {
      w.values_before[n] = n->data;
      // This map is not emptied between passes: the entry of each node now in the tree is written
      // anew, and lookups start at `root_before` and follow these entries, so older ones are not
      // reached.
      w.children_before[n] = {n->left, n->right};
    }
    w.root_before = root;
    w.written_before = w.trace_text->size();
    w.trace.before_action(pass, root, w.trace.context);
  }
  static void after_pass(const MenuPass& pass, const node* root, void* self) {
    auto& w = *static_cast<DeletionWatch*>(self);
    // The trace goes first, since the check reads the block it writes in this call.
    w.trace.after_action(pass, root, w.trace.context);
    // Choice 2 is the deletion; if its value could not be read there is nothing to compare.
    if (pass.choice_read && pass.choice == 2 && pass.value_read) {
      w.check(w, root, w.trace_text->substr(w.written_before));
    }
  }
};

TEST(Trace, WithRepeatedValuesEveryNodeMarkedAsChangedDidChange) {
  // Lessons of few distinct values, so that a successor's value is often
  // held by other nodes too: in the last picture of each deletion the nodes
  // ringed as fresh are exactly those whose value changed, and the
  // narration says the successor's own node leaves exactly when it does.
  int copies = 0, met_above = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    std::string input;
    for (int pass = 0; pass < 80; ++pass) {
      // Six distinct values over 80 passes fill the tree with equal ones, so a successor's value
      // is often found above the successor's own node.
      input += std::string(rng() % 3 == 0 ? "2 " : "1 ") + std::to_string(rng() % 6) + " y ";
    }
    std::string out, trace_text;
    node* root = nullptr;
    {
      Console io(input, &out);
      ConsoleScope scope(io);
      // In the dot format each node is declared on a line of its own with its colour, which makes
      // the marked ones easy to pick out.
      Trace trace(TraceFormat::dot, 80, &trace_text, false);
      DeletionWatch watch;
      watch.trace = trace.hooks();
      watch.trace_text = &trace_text;
      watch.check = [&](const DeletionWatch& w, const node* after_root, const std::string& block) {
        // Only deletions that copied a successor's value are of interest. The rest return before
        // they are counted, which the totals at the end rely on.
        if (block.find("takes the value of its in-order successor") == std::string::npos) return;
        ++copies;
        std::vector<const node*> after;
        DeletionWatch::pre_order(after_root, &after);
        std::vector<const node*> changed;
        for (const node* n : after) {
          // The same address with another value means the node took a value. at() finds every
          // node, because a deletion adds none. The list keeps the pre-order of `after`.
          if (w.values_before.at(n) != n->data) changed.push_back(n);
        }
        // The last picture's nodes come in pre-order, as `after` does.
        const std::string last = block.substr(block.rfind("digraph"));
        std::vector<const node*> ringed;
        // Position among the picture's nodes. The number in a name such as n3 will not do, since
        // empty places and spacers are counted in it too: a picture with n0, n1, s2, n3, e4, s5
        // and n6 has four nodes, at positions 0 to 3.
        size_t k = 0;
        for (std::istringstream lines(last); !lines.eof();) {
          std::string line;
          std::getline(lines, line);
          // Edges such as "  n0 -> n1;" and the line of defaults for "node" begin with "  n" as
          // well, but have no " [label=".
          if (line.rfind("  n", 0) != 0 || line.find(" [label=") == std::string::npos) continue;
          ASSERT_LT(k, after.size());
          // Green rings a new leaf or a node that took its successor's value. A deletion makes no
          // leaf, so here it can only be the second.
          if (line.find("color=green3") != std::string::npos) ringed.push_back(after[k]);
          ++k;
        }
        EXPECT_EQ(k, after.size());
        EXPECT_EQ(ringed, changed) << input << "\n" << block;
        // The deletion as the rules make it, on the tree before: at each
        // node holding the value, a right child means taking the successor's
        // value and deleting that from the right subtree, by value.
        const auto value = [&](const node* n) { return w.values_before.at(n); };
        // The children come from the snapshot and not from the nodes: the tree has been changed by
        // now, and the removed node is not to be read any more.
        const auto left = [&](const node* n) { return w.children_before.at(n).first; };
        const auto right = [&](const node* n) { return w.children_before.at(n).second; };
        // Goes down as a search does and stops at the first node holding `v`, which may have
        // another node with the same value below it.
        const auto first_holding = [&](const node* n, int32_t v) {
          while (n != nullptr && value(n) != v) n = value(n) < v ? right(n) : left(n);
          return n;
        };
        const node* at = first_holding(w.root_before, value_deleted(block));
        const node* successor = nullptr;
        std::vector<const node*> takers;
        // Each turn is one copy: the successor is the leftmost node of the right subtree, and the
        // deletion then looks for its value from the top of that subtree. The loop ends at a node
        // without a right child, and that is the one to leave the tree.
        while (right(at) != nullptr) {
          successor = right(at);
          while (left(successor) != nullptr) successor = left(successor);
          // Rotations can bring an equal value to the right: 5, 5, 5 ends with a 5 on each side of
          // the root. Deleting the root's 5 then copies a 5 over a 5, which changes nothing to
          // ring.
          if (value(successor) != value(at)) takers.push_back(at);
          at = first_holding(right(at), value(successor));
        }
        EXPECT_EQ(changed, takers) << block;
        EXPECT_EQ(w.before.size(), after.size() + 1);
        // Compared by address alone. No insertion comes between the deletion and this check, so
        // the address cannot have been given to a new node.
        EXPECT_EQ(std::find(after.begin(), after.end(), at), after.end());  // `at` left
        // The sentence of the removal names the successor's own node exactly
        // when it is the one that leaves.
        std::string sentence;  // the narration's last "// " line that removes a node
        for (std::istringstream lines(block); !lines.eof();) {
          std::string line;
          std::getline(lines, line);
          // The captions inside the pictures repeat the sentences, so only comment lines count.
          // The text matched is common to the removal of a leaf and to that of a node whose left
          // child moves up, and the last such line is kept.
          if (line.rfind("//", 0) == 0 && line.find(": it is removed") != std::string::npos) {
            sentence = line;
          }
        }
        ASSERT_NE(sentence, "") << block;
        // The loop above ran at least once, since the block told of a copy, so `successor` is set.
        // The two differ when a node higher up holds the same value and is met first.
        const bool own = at == successor;
        met_above += own ? 0 : 1;
        EXPECT_EQ(sentence.find("the successor's own node") != std::string::npos, own)
            << sentence << "\n"
            << block;
      };
      MenuHooks hooks;
      // The watch stands between the menu and the trace. `tree` is handed over from the trace's
      // own hooks unchanged, so those must be stored in the watch before this point.
      hooks.before_action = DeletionWatch::before_pass;
      hooks.after_action = DeletionWatch::after_pass;
      hooks.context = &watch;
      hooks.tree = watch.trace.tree;
      menu_loop(root, hooks);
    }
    destroy_tree(root);
  }
  // A check that returned early each time would pass without comparing anything; these two totals
  // show that copies, and the rarer case of a value met above its own node, really came up.
  EXPECT_GT(copies, 100);
  EXPECT_GT(met_above, 10);  // the case that matters was met
}

TEST(TreeDrawing, CompactTopDownUntilTooWideThenSideways) {
  node* root = nullptr;
  for (int v : {10, 20, 30, 40, 50, 25}) root = insert(root, v);
  const std::string top_down =
      "      30[0]\n"
      "     /     \\\n"
      "   20[0] 40[-1]\n"
      "  /     \\      \\\n"
      "10[0] 25[0]  50[0]\n";
  EXPECT_EQ(draw_top_down(tree_of(root), 80), top_down);
  // The bottom row, "10[0] 25[0]  50[0]", is the widest at 18 columns. So 18 is enough, and at 17
  // the empty string says that the drawing does not fit.
  EXPECT_EQ(draw_top_down(tree_of(root), 18), top_down);  // exactly as wide as it needs
  EXPECT_EQ(draw_top_down(tree_of(root), 17), "");
  // L and R tell the side of a child. Node 40 has a right child only, and its empty left side is
  // written as "-" so that 50 cannot be taken for a left child; a leaf shows no empty sides.
  EXPECT_EQ(draw_sideways(tree_of(root)),
            "30[0]\n"
            "+-L 20[0]\n"
            "| +-L 10[0]\n"
            "| `-R 25[0]\n"
            "`-R 40[-1]\n"
            "  +-L -\n"
            "  `-R 50[0]\n");
  // The trace picks the form that fits, for the pre-order's numbered picture.
  Picture numbered;
  numbered.root = root;
  // The order of this list gives the numbers: 30 is 1, 20 is 2, 10 is 3, 25 is 4, 40 is 5 and 50
  // is 6.
  numbered.visits = {root,        root->left,        root->left->left, root->left->right,
                     root->right, root->right->right};
  const std::string pre_order = draw_top_down(tree_of(numbered), 80);
  // Length of the last row. Searching back from size() - 2 skips the line end that closes the text
  // and finds the one before the row. Here the row is "3:10[0] 4:25[0]  6:50[0]", 24 columns and
  // the widest, so 24 must give this form and 23 the sideways one.
  const size_t wide = pre_order.find('\n', pre_order.rfind('\n', pre_order.size() - 2) + 1) -
                      pre_order.rfind('\n', pre_order.size() - 2) - 1;
  const std::string six = inserts({10, 20, 30, 40, 50, 25}) + "5";
  EXPECT_NE(traced(six, wide).find(pre_order), std::string::npos);
  EXPECT_NE(traced(six, wide - 1).find("\n1:30[0]\n+-L 2:20[0]\n"), std::string::npos);
  destroy_tree(root);
  // The nodes are gone, so the next insertion has to start from an empty tree.
  root = nullptr;

  // A perfect tree of 15 two-digit values fits 60 columns, with room to spare.
  for (int v : {50, 30, 70, 20, 40, 60, 80, 15, 25, 35, 45, 55, 65, 75, 85}) {
    root = insert(root, v);
  }
  // The values came level by level, so nothing rotated. The bottom row is eight labels of 5
  // columns with 7 spaces between them, 47 in all.
  const std::string perfect = draw_top_down(tree_of(root), 60);
  ASSERT_NE(perfect, "");
  std::istringstream rows(perfect);
  for (std::string row; std::getline(rows, row);) EXPECT_LE(row.size(), 60u) << row;
  EXPECT_EQ(perfect.substr(perfect.rfind('\n', perfect.size() - 2) + 1),
            "15[0] 25[0] 35[0] 45[0] 55[0] 65[0] 75[0] 85[0]\n");
  destroy_tree(root);
}

TEST(TraceTerminal, ColourOnlyWhereItIsWanted) {
  const int not_a_terminal = -1;
  // The choice goes before the surroundings: `always` colours without a terminal, with TERM at
  // "dumb" and NO_COLOR set, and `never` stays plain under "xterm".
  EXPECT_TRUE(use_colour(ColourChoice::always, not_a_terminal, "dumb", "1"));
  EXPECT_FALSE(use_colour(ColourChoice::never, not_a_terminal, "xterm", nullptr));
  EXPECT_FALSE(use_colour(ColourChoice::automatic, not_a_terminal, "xterm", nullptr));
  // On a terminal, TERM=dumb and NO_COLOR (even empty) still say no.
  const int tty = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  ASSERT_EQ(grantpt(tty), 0);
  ASSERT_EQ(unlockpt(tty), 0);
  // The tty end of the pair is what is asked about; the master stays open until the end, since
  // closing it would hang up the terminal.
  const int terminal = open(ptsname(tty), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  EXPECT_TRUE(use_colour(ColourChoice::automatic, terminal, "xterm", nullptr));
  EXPECT_TRUE(use_colour(ColourChoice::automatic, terminal, nullptr, nullptr));
  EXPECT_FALSE(use_colour(ColourChoice::automatic, terminal, "dumb", nullptr));
  // Only "dumb" itself: names around it, before and after, are terminals
  // that colour.
  for (const char* term : {"ansi", "dum", "dumber", "", "vt100"}) {
    EXPECT_TRUE(use_colour(ColourChoice::automatic, terminal, term, nullptr)) << term;
  }
  EXPECT_FALSE(use_colour(ColourChoice::automatic, terminal, "xterm", ""));
  close(terminal);
  close(tty);
}

TEST(Trace, TreesOfUpTo2000ValuesAreDrawnLargerOnesSummedUp) {
  // The documented boundary, not the constant: 2000 values are drawn, 2001 not.
  std::string input;
  for (int i = 0; i < 2001; ++i) input += "1 " + std::to_string(i) + " y ";
  const std::string trace = traced(input + "n");
  // The values start at 0, so "insert 1999:" is the pass that makes 2000 values and "insert 2000:"
  // the one that makes 2001.
  const size_t last = trace.rfind("insert 2000:");
  const size_t before = trace.rfind("insert 1999:");
  ASSERT_NE(before, std::string::npos);
  // Cut to the pass with 2000 values alone, so that the summary line of the pass after it cannot
  // be found in it.
  const std::string block_2000 = trace.substr(before, last - before);
  EXPECT_EQ(block_2000.find("tree: "), std::string::npos);
  EXPECT_NE(block_2000.find("1999["), std::string::npos);  // the new leaf is drawn
  // 2,001 values need 11 levels: heights are said in levels, as the legend counts them.
  EXPECT_NE(trace.find("tree: 2001 values, height 11\n", last), std::string::npos);
}

TEST(Trace, LargeTreesAreSummedUpInOneLine) {
  std::string input;
  const int n = static_cast<int>(Trace::kMaxDrawnNodes) + 500;
  for (int i = 0; i < n; ++i) input += "1 " + std::to_string(i) + " y ";
  // A traversal comes last, so the summary is checked for a pass that changes nothing, not only
  // for insertions.
  input += "4";
  node* root = nullptr;
  // The same insertions outside the dialogue give the same tree, from which the height is read.
  // `ht` is one less than the number of levels the trace speaks of, hence the + 1.
  for (int i = 0; i < n; ++i) root = insert(root, i);
  const std::string summary =
      "tree: " + std::to_string(n) + " values, height " + std::to_string(root->ht + 1) + "\n";
  destroy_tree(root);
  const std::string trace = traced(input);
  // Comparing the very end of the trace shows that nothing, neither a drawing nor a blank line,
  // follows the summary.
  EXPECT_EQ(trace.substr(trace.size() - summary.size()), summary);
  // The last drawn tree is the largest one allowed.
  EXPECT_NE(trace.find("insert " + std::to_string(Trace::kMaxDrawnNodes - 1) + ":"),
            std::string::npos);
}

TEST(Trace, EveryLegendTellsEveryMark) {
  // The trace's legend, the picture files' legend and the page's tell the
  // same marks, each in its own drawing.
  std::string text;
  for (const char* paragraph : kLegend) text += std::string(paragraph) + " ";
  const std::string dot = draw_dot_legend({});
  // The process number keeps two runs of the tests at the same time from writing to one file.
  const std::string page_path = "/tmp/avl-legend-test-" + std::to_string(getpid()) + ".html";
  std::string page;
  {
    LessonPage lesson;
    // open() reports by string, and an empty one means that it worked.
    ASSERT_EQ(lesson.open(page_path), "");
    lesson.finish();
    page = read_file(page_path);
    // Removed before the checks below, so that a failing one leaves no file behind.
    std::remove(page_path.c_str());
  }
  // Each phrase is searched for in all three texts. A legend that words a mark differently fails
  // here, so change the wording in the three together.
  for (const char* meaning : {"out of balance", "the new leaf", "took its successor's value",
                              "value sought", "parent a rotation changed", "path", "visit"}) {
    EXPECT_NE(text.find(meaning), std::string::npos) << "the trace's legend: " << meaning;
    EXPECT_NE(dot.find(meaning), std::string::npos) << "the pictures' legend: " << meaning;
    EXPECT_NE(page.find(meaning), std::string::npos) << "the page's legend: " << meaning;
  }
}

TEST(Trace, DotPicturesCarryCaptionsAndRoles) {
  const std::string trace_text = traced("1 1 y 1 2 y 1 3 y 1 4", 80, TraceFormat::dot);
  // The insertion of 3 takes two pictures, steps 3 and 4, one out of balance and one rotated; so
  // the insertion of 4 is step 5. In its picture one count runs through nodes (n), empty places
  // (e) and spacers (s). The invisible spacer stands between the two children, and a point takes
  // the place of a missing child when the other exists.
  const std::string last = trace_text.substr(trace_text.rfind("// insert 4"));
  EXPECT_EQ(last,
            "// insert 4: path 2 (4 > 2, right) -> 3 (4 > 3, right), new leaf right of 3\n"
            "digraph \"step 5\" {\n"
            "  graph [ordering=out, labelloc=t, labeljust=l, fontname=\"monospace\", "
            "label=\"step 5: insert 4\\linsert 4: path 2 (4 > 2, right) -> 3 (4 > 3, right), "
            "new leaf right of 3\\l\"];\n"
            "  node [shape=circle, fixedsize=true, width=0.9];\n"
            "  n0 [label=\"2\\nbf -1\"];\n"
            "  n0 -> n1;\n"
            "  n1 [label=\"1\\nbf 0\"];\n"
            "  s2 [label=\"\", width=0.1, style=invis];\n"
            "  n0 -> s2 [style=invis];\n"
            "  n0 -> n3 [penwidth=3];\n"
            "  n3 [label=\"3\\nbf -1\"];\n"
            "  e4 [shape=point, width=0.08, label=\"\"];\n"
            "  n3 -> e4 [style=dashed];\n"
            "  s5 [label=\"\", width=0.1, style=invis];\n"
            "  n3 -> s5 [style=invis];\n"
            "  n3 -> n6 [penwidth=3];\n"
            "  n6 [label=\"4\\nbf 0\", color=green3, penwidth=3];\n"
            "}\n");
  // Out of balance: a red ring; after the rotation, both rotated nodes filled.
  EXPECT_NE(trace_text.find("  n0 [label=\"1\\nbf -2\", color=red, penwidth=3];\n"),
            std::string::npos);
  // Step 4 is the tree after rotate_left(1). Both 2 and 1 are filled there, and 1 has no ring any
  // more because its factor is back at 0.
  const std::string rotated = trace_text.substr(trace_text.find("digraph \"step 4\""));
  EXPECT_NE(rotated.find("[label=\"2\\nbf 0\", style=filled, fillcolor=\"#ffcc66\""),
            std::string::npos);
  // Mended, it is no longer ringed.
  EXPECT_NE(rotated.find("[label=\"1\\nbf 0\", style=filled, fillcolor=\"#ffcc66\"];"),
            std::string::npos);
  // A double rotation fills all three nodes it turned.
  const std::string twice = traced(inserts({3, 1, 2}), 80, TraceFormat::dot);
  const std::string after = twice.substr(twice.rfind("digraph"));
  // "#" occurs once in each filled node's colour. The values differ, so no label has a "#1" that
  // would add to the count.
  EXPECT_EQ(std::count(after.begin(), after.end(), '#'), 3) << after;
}

TEST(Trace, DotPicturesOfAnEmptyTreeASearchAndEqualValues) {
  const std::string empty = traced("4", 80, TraceFormat::dot);
  EXPECT_NE(empty.find("  empty [shape=plaintext, label=\"(empty tree)\"];\n"), std::string::npos);
  // Three insertions without a rotation are steps 1 to 3, which makes the search step 4. The edge
  // from the root to 3 is drawn thick because the path went along it.
  const std::string search = traced(inserts({5, 3, 8}) + "3 3", 80, TraceFormat::dot);
  const std::string picture = search.substr(search.rfind("digraph"));
  EXPECT_NE(picture.find("label=\"step 4: search 3\\l"), std::string::npos) << picture;
  EXPECT_NE(picture.find("n0 -> n1 [penwidth=3];"), std::string::npos) << picture;
  // A node with only a left child: the child, the spacer, then a point on the right.
  const std::string only_left = traced(inserts({5, 3}), 80, TraceFormat::dot);
  const std::string lopsided = only_left.substr(only_left.rfind("digraph"));
  EXPECT_NE(lopsided.find("  n0 -> n1 [penwidth=3];\n"
                          "  n1 [label=\"3\\nbf 0\", color=green3, penwidth=3];\n"
                          "  s2 [label=\"\", width=0.1, style=invis];\n"
                          "  n0 -> s2 [style=invis];\n"
                          "  e3 [shape=point, width=0.08, label=\"\"];\n"
                          "  n0 -> e3 [style=dashed];\n"),
            std::string::npos)
      << lopsided;
  // Two nodes with the same value get a number in their labels: the root is "5 #1" with bf +1, its
  // left child "5 #2" with bf 0.
  const std::string equal = traced(inserts({5, 5}), 80, TraceFormat::dot);
  const std::string two = equal.substr(equal.rfind("digraph"));
  EXPECT_NE(two.find("label=\"5 #1\\nbf +1\""), std::string::npos) << two;
  EXPECT_NE(two.find("label=\"5 #2\\nbf 0\""), std::string::npos) << two;
}

TEST(Trace, WidthFollowsColumnsThenTheTerminalThenEighty) {
  const int not_a_terminal = -1;
  // The text of COLUMNS goes first. Zero, a negative number, or text that is not a number to its
  // last character, such as "12x", is passed over whole; with no terminal to ask either, 80
  // remains.
  EXPECT_EQ(trace_width("120", not_a_terminal), 120u);
  for (const char* unusable : {"0", "-5", "abc", "12x", ""}) {
    SCOPED_TRACE(unusable);
    EXPECT_EQ(trace_width(unusable, not_a_terminal), 80u);
  }
  EXPECT_EQ(trace_width(nullptr, not_a_terminal), 80u);
}

}  // namespace
