// The trace's sentences as functions of a step's facts: each case is the
// facts a step has and the exact words said of them.
#include "narration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Narration, TheContinueClauseTellsWhatTheQuestionTakesFromTheInputLeft) {
  // Catches: blanks not skipped, a word cut inside a character or not cut
  // at 20 bytes, a control character written raw, y and Y not told apart
  // from the rest, and a clause said for input that is not glued on when
  // only glued input counts.
  struct Case {
    // The bytes still unread when the question is asked. The clause quotes their first word, so
    // "Yes please" is quoted as "Yes", and names the first character alone as the answer; a word
    // of one character is simply "it".
    const char* waiting;
    // When true, a blank ahead of the word silences the clause: " abc" gives the full sentence
    // with false and an empty string with true.
    bool glued_only;
    // Empty when there is nothing to say, as for no input at all or for blanks alone.
    std::string said;
  };
  // The 26 letters are cut after "t", the 20th byte, and "..." marks the cut. In the accented case
  // the word is 21 bytes long, and a cut at exactly 20 would leave half a character, so 19 bytes
  // are kept. The escape byte is expected as the four visible characters \x1b, both in the quoted
  // word and in the answer taken from it.
  const Case cases[] = {
      {"", false, ""},
      {"  \n", false, ""},
      {"y", false, "\"y\" stays in the input, so the continue question takes it, which goes on"},
      {" abc", false,
       "\"abc\" stays in the input, so the continue question takes its \"a\", which ends the run"},
      {" abc", true, ""},
      {"Yes please", false,
       "\"Yes\" stays in the input, so the continue question takes its \"Y\", which goes on"},
      {"abcdefghijklmnopqrstuvwxyz", false,
       "\"abcdefghijklmnopqrst...\" stays in the input, so the continue question takes its "
       "\"a\", which ends the run"},
      // 19 bytes, then a two-byte character that would end past 20: cut before it.
      {"aaaaaaaaaaaaaaaaaaa\xc3\xa9", false,
       "\"aaaaaaaaaaaaaaaaaaa...\" stays in the input, so the continue question takes its "
       "\"a\", which ends the run"},
      {"\x1b[2J", false,
       "\"\\x1b[2J\" stays in the input, so the continue question takes its \"\\x1b\", which "
       "ends the run"},
  };
  for (const Case& c : cases) {
    // The cases share one expectation, so the input is what tells a failing one apart.
    SCOPED_TRACE(c.waiting);
    EXPECT_EQ(continue_clause(c.waiting, c.glued_only), c.said);
  }
}

// The last argument is a further clause: "; " joins it to the sentence when it has text, and an
// empty one leaves no trailing separator. The flag before it picks between a number too large for
// 32 bits and text that is no number.
TEST(Narration, WhatCouldNotBeReadOrIsOffTheMenu) {
  EXPECT_EQ(unreadable_choice_sentence(true, ""),
            "choice: out of range (a 32-bit number runs from -2147483648 to 2147483647), so an "
            "invalid choice");
  EXPECT_EQ(unreadable_choice_sentence(false, "more"),
            "choice: not a readable number, so an invalid choice; more");
  EXPECT_EQ(unreadable_value_sentence(MenuChoice::remove, true, ""),
            "delete: the value is out of range (a 32-bit number runs from -2147483648 to "
            "2147483647), nothing done");
  EXPECT_EQ(unreadable_value_sentence(MenuChoice::search, false, "x"),
            "search: the value is not a readable number, nothing done; x");
  EXPECT_EQ(off_menu_sentence(9), "choice 9: not on the menu, so an invalid choice");
}

// Removal is worded "delete", unlike its enumerator. A traversal takes no value, so the 0 passed
// with it must not show up in the name.
TEST(Narration, OperationsAndTraversalsAreNamed) {
  EXPECT_EQ(operation_named(MenuChoice::insert, -5), "insert -5");
  EXPECT_EQ(operation_named(MenuChoice::remove, 30), "delete 30");
  EXPECT_EQ(operation_named(MenuChoice::search, 7), "search 7");
  EXPECT_EQ(operation_named(MenuChoice::inorder, 0), "inorder");
  EXPECT_EQ(operation_named(MenuChoice::preorder, 0), "preorder");
  EXPECT_EQ(operation_named(MenuChoice::postorder, 0), "postorder");
  EXPECT_EQ(traversal_sentence(MenuChoice::preorder),
            "pre-order traversal of the tree (node, left subtree, right subtree):");
  EXPECT_EQ(traversal_sentence(MenuChoice::postorder),
            "post-order traversal of the tree (left subtree, right subtree, node):");
  // The values appear in the order given, repeats included: 3 -1 3 is neither sorted nor thinned
  // out.
  EXPECT_EQ(printed_sentence({3, -1, 3}), "  it prints 3 -1 3");
}

TEST(Narration, EachDescentIsToldComparisonByComparison) {
  // Catches: the wrong way told at a comparison, an equal value sent the
  // wrong way (an insertion goes left), the new leaf on the wrong side of
  // the last node, and the empty tree told as a path.
  struct Case {
    MenuChoice choice;
    int32_t value;
    // The values compared on the way down, root first. A new leaf is not among them: the sentence
    // works out its side from the last comparison, so 10 against 20 puts it left of 20.
    std::vector<int32_t> path;
    // Stays false for an insertion even when the path meets an equal value, since an insertion
    // goes on past it; a deletion or a search ends there.
    bool found;
    std::string said;
  };
  // The ways told must follow from the value and the path: for 35 over 50, 35, 30 they are left,
  // left for the equal value, then right because 35 > 30. An unsuccessful deletion also says that
  // nothing changes, where a search says just "not found".
  const Case cases[] = {
      {MenuChoice::insert, 5, {}, false, "insert 5: the tree is empty, new leaf at the root"},
      {MenuChoice::insert,
       35,
       {50, 35, 30},
       false,
       "insert 35: path 50 (35 < 50, left) -> 35 (equal, left) -> 30 (35 > 30, right), new leaf "
       "right of 30"},
      {MenuChoice::insert,
       10,
       {20},
       false,
       "insert 10: path 20 (10 < 20, left), new leaf left of 20"},
      {MenuChoice::remove, 7, {}, false, "delete 7: the tree is empty: nothing to delete"},
      {MenuChoice::remove,
       7,
       {5, 8},
       false,
       "delete 7: path 5 (7 > 5, right) -> 8 (7 < 8, left): 7 is not stored, so nothing changes"},
      {MenuChoice::remove, 8, {5, 8}, true, "delete 8: path 5 (8 > 5, right) -> 8 (equal): found"},
      {MenuChoice::search, 8, {5, 8}, true, "search 8: path 5 (8 > 5, right) -> 8 (equal): found"},
      {MenuChoice::search, 9, {5}, false, "search 9: path 5 (9 > 5, right), not found"},
      {MenuChoice::search, 9, {}, false, "search 9: the tree is empty, not found"},
  };
  for (const Case& c : cases) {
    // The opening words are built by operation_named and handed over as text, so these cases also
    // check that the two functions fit together.
    const std::string operation = operation_named(c.choice, c.value);
    SCOPED_TRACE(operation);
    EXPECT_EQ(descent_sentence(operation, c.choice, c.value, c.path, c.found, ""), c.said);
  }
  // A non-empty last argument follows the outcome after "; ", here on a path of a single equal
  // node.
  EXPECT_EQ(descent_sentence("search 1", MenuChoice::search, 1, {1}, true, "then"),
            "search 1: path 1 (equal): found; then");
}

// The flag is true for a left rotation, which lifts the right child; a right rotation lifts the
// left one. In the case names, two equal sides mean a single rotation and two different sides a
// double one.
TEST(Narration, RotationsAndCases) {
  EXPECT_EQ(rotation_sentence(true, 20, 30),
            "  rotate_left(20): its right child 30 takes its place");
  EXPECT_EQ(rotation_sentence(false, 30, 20),
            "  rotate_right(30): its left child 20 takes its place");
  EXPECT_EQ(case_in_words(RotationCase::left_left), "left-left case, single rotation");
  EXPECT_EQ(case_in_words(RotationCase::left_right), "left-right case, double rotation");
  EXPECT_EQ(case_in_words(RotationCase::right_right), "right-right case, single rotation");
  EXPECT_EQ(case_in_words(RotationCase::right_left), "right-left case, double rotation");
}

// A balance factor is the left height minus the right: 2 - 0 gives +2 and 1 - 3 gives -2. An
// insertion picks its case by the way the value went at the child, while a deletion, with no new
// value to follow, reports the child's own factor; a factor of 0 there still means a single
// rotation.
TEST(Narration, NodesOutOfBalanceAreToldWithTheirFactorsAndHeights) {
  EXPECT_EQ(
      insert_imbalance_sentence("30", 2, 2, 0, 25, false, "20", false, RotationCase::left_right),
      "  node 30 has balance factor +2 (left height 2, right height 0); 25 went right at "
      "its left child 20: left-right case, double rotation");
  EXPECT_EQ(insert_imbalance_sentence("1", -2, 0, 2, 2, true, "2 (the root)", true,
                                      RotationCase::right_left),
            "  node 1 has balance factor -2 (left height 0, right height 2); 2 went left at its "
            "right child 2 (the root), as equal values do: right-left case, double rotation");
  EXPECT_EQ(delete_imbalance_sentence("10", -2, 1, 3, "30", 0, RotationCase::right_right),
            "  node 10 has balance factor -2 (left height 1, right height 3); its right child 30 "
            "has balance factor 0: right-right case, single rotation");
  // One node above, then several: "node ... is", "nodes ..., ... and ... are".
  EXPECT_EQ(mended_above_sentence({{50, 2}}, 30),
            "  node 50 (balance factor +2) is out of balance too: repairing 30 mends it, since its "
            "subtree gets back the height it had before the insertion");
  EXPECT_EQ(mended_above_sentence({{50, 2}, {70, -2}, {90, 2}}, 30),
            "  nodes 50 (balance factor +2), 70 (balance factor -2) and 90 (balance factor +2) "
            "are out of balance too: repairing 30 mends them, since its subtree gets back the "
            "height it had before the insertion");
  // No factor is passed here, so the sentence derives it from the heights: 0 - 2 gives -2, and 4 -
  // 2 gives +2 below. The flag separates a passing state between the two halves of a double
  // rotation from an imbalance met further up after a deletion.
  EXPECT_EQ(still_unbalanced_sentence(true, "20", 0, 2),
            "  for the moment 20 is at -2 itself (left height 0, right height 2): the second "
            "rotation mends it");
  EXPECT_EQ(still_unbalanced_sentence(false, "8 (the root)", 4, 2),
            "  node 8 (the root) is now at +2 too (left height 4, right height 2): the repair "
            "below left its subtree a level shorter, so the repair goes on up to it");
}

TEST(Narration, DeletionsTellTheSuccessorAndWhatLeaves) {
  // The path starts at the right child and ends at the successor, which is why 25 comes last.
  EXPECT_EQ(successor_sentence("node 20", 25, {"30", "25"}),
            "  node 20 has a right child, so it takes the value of its in-order successor 25, the "
            "leftmost node of its right subtree (path 30 -> 25); then 25 is deleted from that "
            "subtree");
  // Needed because equal values may be stored more than once: a search by value can meet another
  // 25 before it reaches the successor.
  EXPECT_EQ(stops_above_successor_sentence(25),
            "  going down that subtree for 25, the deletion stops at the first node holding 25, "
            "above the successor's own node, and deletes that node instead: the values left are "
            "the same");
  // The flag says whether a left child exists. Without one, the 0 is a mere filler and must not be
  // told as a child's value.
  EXPECT_EQ(unlinked_sentence("node 5", false, 0), "  node 5 is a leaf: it is removed");
  EXPECT_EQ(unlinked_sentence("node 5", true, 3),
            "  node 5 has no right child: it is removed, and its left child 3 takes its place");
}

// An empty place adds no parentheses. For the root the parent's name is left empty, and otherwise
// the second flag chooses between left and right child.
TEST(Narration, NodesAreNamedByTheirPlaceOnlyWhenItTellsThemApart) {
  EXPECT_EQ(named_with_place(35, ""), "35");
  EXPECT_EQ(named_with_place(35, place_named(true, false, "")), "35 (the root)");
  EXPECT_EQ(named_with_place(35, place_named(false, true, "50")), "35 (the left child of 50)");
  EXPECT_EQ(place_named(false, false, "the node that took its value"),
            "the right child of the node that took its value");
  // The closing comma belongs to the phrase, with or without a place, so that it can stand in the
  // middle of a sentence.
  EXPECT_EQ(successor_own_node(40, ""), "the successor's own node, 40,");
  EXPECT_EQ(successor_own_node(40, "the left child of 45"),
            "the successor's own node, 40 (the left child of 45),");
  EXPECT_EQ(size_summary(2001, 11), "tree: 2001 values, height 11");
  EXPECT_EQ(size_summary(0, 0), "tree: 0 values, height 0");
}

}  // namespace
