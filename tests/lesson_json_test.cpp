// The --trace=json records on their own, from steps made by hand: the first
// line, each kind of step's fields in their order, what the learner typed
// escaped, the repairs counted per pass, the nodes out of balance lowest
// first, and a traversal's printed values. (Whole lessons' records, from the
// program, are in tests/lessons/*.json, checked by lesson_golden_test.cpp.)
#include "lesson_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Fills LessonStep and LessonHeading values by hand, passes them to LessonJson and compares the
// returned text with expected JSON, so a renamed or moved key fails here. The header is asked of
// the class itself, but records are asked of an object, because its count of repairs carries over
// from one record to the next. node_at and drawn_step build the input: links between nodes are
// indexes into the step's vector, whereas the records name nodes by id. legend_json gives the
// legend as it must stand in the header, already in JSON form.
std::string legend_json() {
  return "[\"legend: each node is drawn as value[bf]; its balance factor is bf = height(left "
         "subtree) - height(right subtree), a height counting levels (0 when empty): + leans left, "
         "- leans right; +2 or -2 calls for a rotation.\",\"Marks: *5[0] the new leaf (or the "
         "node that took its successor's value), !5[+2] the node out of balance, ^5[0] a node "
         "whose parent a rotation changed, =5[0] the node holding the value sought, >5[0] another "
         "node on the operation's path; in a traversal, 3:5[0] is the third node visited.\"]";
}

// A node of a hand-made step tree; children are places in the tree's nodes.
StepNode node_at(int id, int32_t value, int32_t balance, int left = -1, int right = -1,
                 char mark = 0) {
  StepNode n;
  n.id = id;
  n.value = value;
  n.balance = balance;
  // One level and a stored height of 0 fit a leaf. A test that checks the heights of a node with
  // children must set both itself, as node_at does not work them out from the links.
  n.levels = 1;
  n.stored_height = 0;
  n.left = left;
  n.right = right;
  // A mark of 0 comes out as null in the record, any other as a string of that one character.
  n.mark = mark;
  return n;
}

// A step of pass `pass`, drawn with `nodes` (in pre-order).
LessonStep drawn_step(int number, int pass, StepKind kind, const std::string& operation,
                      std::vector<StepNode> nodes) {
  LessonStep step;
  step.number = number;
  step.pass = pass;
  step.kind = kind;
  step.operation = operation;
  // Without this flag a search step's record has "tree":null and no out_of_balance list, even if
  // nodes are given. A drawn step with no nodes still gets a tree, with a null root.
  step.drawn = true;
  step.tree.nodes = std::move(nodes);
  return step;
}

TEST(LessonJson, TheFirstLineHasTheFormatTheLegendAndTheHeadingInThatOrder) {
  EXPECT_EQ(LessonJson::header(), "{\"format\":2,\"legend\":" + legend_json() + "}");
  LessonHeading heading;
  heading.title = "Case \"LL\" \\ \x1b[2J\n";
  EXPECT_EQ(LessonJson::header(heading), "{\"format\":2,\"legend\":" + legend_json() +
                                             ",\"title\":\"Case \\\"LL\\\" \\\\ "
                                             "\\u001b[2J\\n\"}");
  // A drill's seed is any 64-bit number, never read as a signed one.
  heading.title.clear();
  heading.drill_operations = 20;
  // The largest seed, 18446744073709551615; passed through a signed 64-bit type it would print as
  // -1.
  heading.drill_seed = UINT64_MAX;
  EXPECT_EQ(LessonJson::header(heading),
            "{\"format\":2,\"legend\":" + legend_json() +
                ",\"drill\":{\"operations\":20,\"seed\":18446744073709551615}}");
  heading.title = "t";
  // Zero is a seed like any other, so the drill must still be written, now after the title.
  heading.drill_seed = 0;
  EXPECT_EQ(LessonJson::header(heading), "{\"format\":2,\"legend\":" + legend_json() +
                                             ",\"title\":\"t\",\"drill\":{\"operations\":20,"
                                             "\"seed\":0}}");
}

TEST(LessonJson, AStepWithoutAPictureHasNoTreeAndWordsHaveNoOperation) {
  LessonJson json;
  // The number is left unset, which the record shows as a null step.
  LessonStep words;
  words.pass = 3;
  words.kind = StepKind::words;
  words.operation = "insert 5";  // never given for words
  // Set to show that the kind decides: a words record leaves out the value as well as the
  // operation.
  words.has_value = true;
  words.narration = {"insert: the value is out of range, nothing done; \"y\" stays"};
  EXPECT_EQ(json.record(words),
            "{\"step\":null,\"pass\":3,\"kind\":\"words\",\"narration\":\"insert: the value is "
            "out of range, nothing done; \\\"y\\\" stays\",\"facts\":{}}");
  words.note = "a note";
  EXPECT_EQ(json.record(words),
            "{\"step\":null,\"pass\":3,\"kind\":\"words\",\"narration\":\"insert: the value is "
            "out of range, nothing done; \\\"y\\\" stays\",\"facts\":{},\"note\":\"a note\"}");

  LessonStep large;
  large.number = 12;
  large.pass = 4;
  large.kind = StepKind::search;
  large.operation = "search 7";
  large.has_value = true;
  large.value = 7;
  large.summary = "tree: 2001 values, height 11";
  // Flag, node id, value. The id is 0 on purpose: found_node must still be written, since only the
  // flag says whether a node was found.
  large.found = {true, 0, 7};
  EXPECT_EQ(json.record(large),
            "{\"step\":12,\"pass\":4,\"kind\":\"search\",\"operation\":\"search\",\"value\":7,"
            "\"narration\":\"\",\"facts\":{\"found\":true,\"found_node\":0},\"tree\":null,"
            "\"summary\":\"tree: 2001 values, height 11\"}");
}

TEST(LessonJson, TheNarrationIsOneStringOfItsSentencesWithoutIndentsAndEscaped) {
  LessonJson json;
  LessonStep step = drawn_step(1, 1, StepKind::path, "insert 30", {node_at(1, 30, 0)});
  step.has_value = true;
  step.value = 30;
  step.narration = {"insert 30: the tree is empty", "    indented two more", "   ",
                    "typed \"\x1b]0;x\x07\" and \\ and \xe2\x80\xae"};
  const std::string record = json.record(step);
  // Compares only the part before the facts. If that key were absent, find would give npos and
  // substr the whole record, so the comparison would fail rather than throw.
  EXPECT_EQ(record.substr(0, record.find(",\"facts\"")),
            "{\"step\":1,\"pass\":1,\"kind\":\"path\",\"operation\":\"insert\",\"value\":30,"
            "\"narration\":\"insert 30: the tree is empty\\nindented two more\\n\\ntyped "
            "\\\"\\u001b]0;x\\u0007\\\" and \\\\ and \\u202e\"");
}

TEST(LessonJson, EveryFactAndNodeFieldInItsOrder) {
  LessonJson json;
  // 20 raised over 30 by a right rotation, 10 below it; 5 and 6 gone.
  std::vector<StepNode> nodes = {node_at(2, 20, 0, 1, 2, '^'), node_at(3, 10, 0),
                                 node_at(1, 30, -1, -1, 3, '^'), node_at(4, 35, 0, -1, -1, '*')};
  // The root 20 stands over 30, which stands over 35: three levels but two edges. The two heights
  // count different things, so they differ by one in each node of the record.
  nodes[0].levels = 3;
  nodes[0].stored_height = 2;
  nodes[2].levels = 2;
  nodes[2].stored_height = 1;
  LessonStep step = drawn_step(4, 2, StepKind::rotation, "delete 5", nodes);
  step.has_value = true;
  // The lowest 32-bit value, and deliberately not the 5 in the operation's text: the record takes
  // the word "delete" from the text but the number from this field.
  step.value = INT32_MIN;
  step.unbalanced = {true, 1, 30};
  // The facts' balance comes from here, not from the drawn node, where 30 already has -1. The
  // out_of_balance list looks at the drawn nodes instead, and so is empty.
  step.balance = -2;
  step.rotation_case = RotationCase::right_left;
  step.pivot = {true, 1, 30};
  step.raised = {true, 2, 20};
  step.rotated_left = false;
  step.took_value = {{true, 4, 35}, {true, 2, 20}};
  step.removed_ids = {5, 6};
  step.note = "the \"RL\" case";
  // Links change from indexes to ids: the root's left is index 1, whose id is 3, and its right is
  // index 2, whose id is 1. An index of -1 becomes null.
  EXPECT_EQ(json.record(step),
            "{\"step\":4,\"pass\":2,\"kind\":\"rotation\",\"operation\":\"delete\","
            "\"value\":-2147483648,\"narration\":\"\",\"facts\":{\"unbalanced\":{\"node\":1,"
            "\"value\":30,\"balance\":-2,\"case\":\"RL\",\"repair\":1},\"rotation\":{"
            "\"direction\":\"right\",\"pivot\":1,\"raised\":2},\"took_successor_value\":[4,2],"
            "\"removed\":[5,6],\"out_of_balance\":[]},\"note\":\"the \\\"RL\\\" case\","
            "\"tree\":{\"root\":2,\"nodes\":[{\"id\":2,\"value\":20,\"bf\":0,\"height_levels\":3,"
            "\"stored_height_edges\":2,\"left\":3,\"right\":1,\"mark\":\"^\"},{\"id\":3,"
            "\"value\":10,\"bf\":0,\"height_levels\":1,\"stored_height_edges\":0,\"left\":null,"
            "\"right\":null,\"mark\":null},{\"id\":1,\"value\":30,\"bf\":-1,\"height_levels\":2,"
            "\"stored_height_edges\":1,\"left\":null,\"right\":4,\"mark\":\"^\"},{\"id\":4,"
            "\"value\":35,\"bf\":0,\"height_levels\":1,\"stored_height_edges\":0,\"left\":null,"
            "\"right\":null,\"mark\":\"*\"}]}}");
  // A left rotation, and an empty tree.
  step.rotated_left = true;
  // Clears the flag alone; balance and rotation_case keep their values, yet the whole unbalanced
  // object must go.
  step.unbalanced = {};
  // Empty lists of takers and removed ids, and an empty note, drop their keys, while
  // out_of_balance stays as an empty list.
  step.took_value.clear();
  step.removed_ids.clear();
  step.note.clear();
  step.tree.nodes.clear();
  EXPECT_EQ(json.record(step),
            "{\"step\":4,\"pass\":2,\"kind\":\"rotation\",\"operation\":\"delete\","
            "\"value\":-2147483648,\"narration\":\"\",\"facts\":{\"rotation\":{"
            "\"direction\":\"left\",\"pivot\":1,\"raised\":2},\"out_of_balance\":[]},"
            "\"tree\":{\"root\":null,\"nodes\":[]}}");
}

TEST(LessonJson, RepairsAreCountedWithinEachPass) {
  LessonJson json;
  // Returns just the "repair":N part of a new record, cut at the brace that closes its object, or
  // an empty string if there is none. The lambda shares json, so the order of the calls below
  // matters.
  const auto repair_of = [&](int pass) {
    LessonStep step = drawn_step(1, pass, StepKind::unbalanced, "delete 1", {node_at(1, 9, 2)});
    step.unbalanced = {true, 1, 9};
    step.balance = 2;
    const std::string record = json.record(step);
    const size_t at = record.find("\"repair\":");
    return at == std::string::npos ? std::string() : record.substr(at, record.find('}', at) - at);
  };
  EXPECT_EQ(repair_of(1), "\"repair\":1");
  EXPECT_EQ(repair_of(1), "\"repair\":2");
  // A step that names no node out of balance leaves the count as it is.
  LessonStep plain = drawn_step(2, 1, StepKind::repair, "delete 1", {node_at(1, 9, 0)});
  // The colon limits the search to the key, since this step's kind is itself called repair.
  EXPECT_EQ(json.record(plain).find("repair\":"), std::string::npos);
  EXPECT_EQ(repair_of(1), "\"repair\":3");
  EXPECT_EQ(repair_of(2), "\"repair\":1");
  // Passes 3 and 4 were never seen; a jump ahead starts at 1 just as the next pass does.
  EXPECT_EQ(repair_of(5), "\"repair\":1");
  EXPECT_EQ(repair_of(5), "\"repair\":2");
}

TEST(LessonJson, NodesOutOfBalanceComeLowestFirstChildrenBeforeTheirParent) {
  LessonJson json;
  // Pre-order places: 0 the root (-2), 1 its left child (+2) over 2, and
  // 3 its right child (-2) over 4 (+2): by the shape, children first, the
  // left subtree before the right.
  const std::vector<StepNode> nodes = {node_at(10, 50, -2, 1, 3), node_at(11, 20, 2, 2),
                                       node_at(12, 10, 0), node_at(13, 70, -2, -1, 4),
                                       node_at(14, 80, 2)};
  // The walk goes through indexes 2, 1, 4, 3, 0. Index 2 has balance 0 and is left out, which
  // gives ids 11, 14, 13, 10. Reversed pre-order would put 14 and 13 before 11. All levels are
  // still 1 here, so the order cannot rest on them.
  const std::string record = json.record(drawn_step(1, 1, StepKind::unbalanced, "insert 1", nodes));
  EXPECT_NE(record.find("\"out_of_balance\":[{\"node\":11,\"value\":20,\"balance\":2},{\"node\":14,"
                        "\"value\":80,\"balance\":2},{\"node\":13,\"value\":70,\"balance\":-2},{"
                        "\"node\":10,\"value\":50,\"balance\":-2}]}"),
            std::string::npos)
      << record;
}

TEST(LessonJson, ATraversalPrintsTheValuesInTheOrderVisitedAndASearchWhatItFound) {
  LessonJson json;
  std::vector<StepNode> nodes = {node_at(1, 20, 0, 1, 2), node_at(2, 10, 0), node_at(3, 30, 0)};
  // Visit numbers disagree with the vector's order 20, 10, 30, so the printed list 10, 30, 20 can
  // only come from sorting by visit.
  nodes[0].visit = 3;  // post-order
  nodes[1].visit = 1;
  nodes[2].visit = 2;
  LessonStep traversal = drawn_step(9, 6, StepKind::traversal, "postorder", nodes);
  const std::string record = json.record(traversal);
  EXPECT_NE(record.find("\"kind\":\"traversal\",\"operation\":\"postorder\",\"narration\":\"\","
                        "\"facts\":{\"out_of_balance\":[],\"printed\":[10,30,20]}"),
            std::string::npos)
      << record;
  // The visit number follows the mark in the node's object; nodes that were given none, as in the
  // earlier test, have no such key.
  EXPECT_NE(record.find("\"mark\":null,\"visit\":3},{\"id\":2"), std::string::npos) << record;
  // An empty tree prints nothing.
  EXPECT_NE(json.record(drawn_step(10, 7, StepKind::traversal, "inorder", {}))
                .find("\"facts\":{\"out_of_balance\":[],\"printed\":[]},\"tree\":{\"root\":null"),
            std::string::npos);

  LessonStep search = drawn_step(11, 8, StepKind::search, "search 30", nodes);
  search.has_value = true;
  search.value = 30;
  search.found = {true, 3, 30};
  // The nodes still carry visit numbers, but the facts close right after out_of_balance: only a
  // traversal prints values.
  EXPECT_NE(json.record(search).find("\"facts\":{\"found\":true,\"found_node\":3,"
                                     "\"out_of_balance\":[]}"),
            std::string::npos);
  // A search that fails says so with false and leaves out found_node.
  search.found = {};
  EXPECT_NE(json.record(search).find("\"facts\":{\"found\":false,\"out_of_balance\":[]}"),
            std::string::npos);
}

}  // namespace
