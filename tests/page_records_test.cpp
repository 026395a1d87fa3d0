// The page's records: strings that cannot end the script element they are in
// nor break the JSON, trees told as their change from the step before, and
// the answers read as the page's script reads them (the table the script's
// own tests read, tests/page/answers.tsv).
#include "page_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quiz_questions.h"

namespace {

TEST(PageRecords, StringsAreJsonThatNoMarkupCanEnd) {
  EXPECT_EQ(json_string("insert 30"), "\"insert 30\"");
  EXPECT_EQ(json_string("a \"b\" \\ c\nd"), "\"a \\\"b\\\" \\\\ c\\nd\"");
  EXPECT_EQ(json_string("</script><b>&"), "\"\\u003c/script>\\u003cb>&\"");
  EXPECT_EQ(json_string(std::string("\t\x01\x7f", 3)), "\"\\t\\u0001\\u007f\"");
  // Whole characters stay; bytes that are no character are replaced, one
  // U+FFFD each, and what follows them is kept.
  EXPECT_EQ(json_string("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb3"),
            "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb3\"");
  const std::string mark = "\xef\xbf\xbd";
  EXPECT_EQ(json_string(std::string("a\xff") + "b\xc3"), "\"a" + mark + "b" + mark + "\"");
  EXPECT_EQ(json_string("\xc0\xaf"), "\"" + mark + mark + "\"");  // an overlong '/'
  // A character that hides is escaped, as in the JSON records.
  EXPECT_EQ(json_string("a\xe2\x80\xae"
                        "b"),
            "\"a\\u202eb\"");
}

StepNode node_of(int id, int32_t value, int left, int right, int32_t levels) {
  StepNode n;
  n.id = id;
  n.value = value;
  n.left = left;
  n.right = right;
  n.levels = levels;
  return n;
}

TEST(PageRecords, ATreeIsToldAsItsChangeFromTheTreeBefore) {
  LessonStep step;
  step.number = 1;
  step.pass = 1;
  step.operation = "insert 10";
  step.drawn = true;
  step.tree.levels = 2;
  step.tree.nodes = {node_of(1, 20, 1, -1, 2), node_of(2, 10, -1, -1, 1)};
  step.tree.nodes[0].balance = 1;
  step.tree.nodes[1].flags = StepNode::kFresh;
  PageRecords records;
  EXPECT_EQ(
      records.step_record(step, {}),
      "{\"s\":1,\"p\":1,\"k\":\"path\",\"o\":\"insert 10\",\"n\":[],\"w\":1,\"t\":{\"r\":1,\"c\":"
      "[[1,20,1,2,2,0],[2,10,0,1,0,0]]},\"l\":2,\"f\":[2,2]}");
  // The same tree again: no node changed, only the marks are told.
  step.number = 2;
  step.tree.nodes[1].flags = 0;
  step.tree.nodes[1].visit = 1;
  step.tree.nodes[0].visit = 2;
  step.kind = StepKind::traversal;
  EXPECT_EQ(records.step_record(step, {}),
            "{\"s\":2,\"p\":1,\"k\":\"traversal\",\"o\":\"insert 10\",\"n\":[],\"t\":{\"r\":1,"
            "\"c\":[]},\"l\":2,\"v\":[2,1]}");
  // 20 goes and 10 is the root: only what changed, and the one gone.
  step.number = 3;
  step.kind = StepKind::removal;
  step.tree.levels = 1;
  step.tree.nodes = {node_of(2, 10, -1, -1, 1)};
  EXPECT_EQ(records.step_record(step, {}),
            "{\"s\":3,\"p\":1,\"k\":\"removal\",\"o\":\"insert 10\",\"n\":[],\"t\":{\"r\":2,"
            "\"c\":[],\"g\":[1]},\"l\":1}");
  // A tree too large to draw is summed up, and the next drawn tree is told
  // whole.
  step.number = 4;
  step.drawn = false;
  step.summary = "tree: 2001 values, height 11";
  EXPECT_EQ(records.step_record(step, {}),
            "{\"s\":4,\"p\":1,\"k\":\"removal\",\"o\":\"insert 10\",\"n\":[],\"sum\":\"tree: "
            "2001 values, height 11\"}");
  step.number = 5;
  step.drawn = true;
  step.tree.nodes = {node_of(2, 10, -1, -1, 1)};
  step.tree.nodes[0].tag = 2;
  EXPECT_EQ(records.step_record(step, {}),
            "{\"s\":5,\"p\":1,\"k\":\"removal\",\"o\":\"insert 10\",\"n\":[],\"w\":1,\"t\":"
            "{\"r\":2,\"c\":[[2,10,0,1,0,0,2]]},\"l\":1}");
}

TEST(PageRecords, APathsComparisonsAreShortenedOnlyWhereThePageWritesThemOutAlike) {
  LessonStep step;
  step.number = 7;
  step.pass = 4;
  step.operation = "insert 63";
  step.has_value = true;
  step.value = 63;
  step.narration = {
      "insert 63: path 50 (63 > 50, right) -> 70 (63 < 70, left) -> 63 (equal, left)"};
  PageRecords records;
  EXPECT_EQ(records.step_record(step, {}),
            "{\"s\":7,\"p\":4,\"k\":\"path\",\"o\":\"insert 63\",\"N\":[\"insert 63: path "
            "50~ -> 70~ -> 63 (equal, left)\"],\"sum\":\"\"}");
  // Negative values; a number glued to another word is left as it is.
  step.operation = "search -5";
  step.value = -5;
  step.narration = {"search -5: path -7 (-5 > -7, right) -> x3 (-5 < 3, left)"};
  EXPECT_NE(records.step_record(step, {}).find(
                "\"N\":[\"search -5: path -7~ -> x3 (-5 \\u003c 3, left)\"]"),
            std::string::npos);
  // A '~' of the narration's own, or nothing to shorten: the words as said.
  step.narration = {"search -5: path -7 (-5 > -7, right); \"~\" stays in the input"};
  EXPECT_NE(records.step_record(step, {}).find("\"n\":["), std::string::npos);
  step.narration = {"search -5: the tree is empty"};
  EXPECT_NE(records.step_record(step, {}).find("\"n\":["), std::string::npos);
}

TEST(PageRecords, AnExchangeSaysWhatWasTypedAndAnswered) {
  PassExchange exchange;
  exchange.pass = 3;
  exchange.typed = "3 27";
  exchange.operation = "search 27";
  exchange.answer = "\n\tNode found\n";
  EXPECT_EQ(PageRecords::exchange_record(exchange, 4, 5),
            "{\"x\":3,\"from\":4,\"to\":5,\"typed\":\"3 27\",\"op\":\"search 27\",\"a\":"
            "\"\\n\\tNode found\\n\",\"cut\":0}");
  // An answer the dialogue could not read: as typed, and how it read.
  exchange.typed = "1 99999999999";
  exchange.unread = "out of range";
  exchange.operation = "";
  exchange.answer = "";
  EXPECT_EQ(PageRecords::exchange_record(exchange, 6, 6),
            "{\"x\":3,\"from\":6,\"to\":6,\"typed\":\"1 99999999999\",\"u\":\"out of range\","
            "\"op\":\"\",\"a\":\"\",\"cut\":0}");
}

QuestionKind kind_named(const std::string& name) {
  if (name == "balance") return QuestionKind::out_of_balance;
  if (name == "case") return QuestionKind::rotation_case;
  if (name == "successor") return QuestionKind::successor;
  return QuestionKind::traversal;
}

std::vector<int32_t> values_in(const std::string& text) {
  std::vector<int32_t> values;
  std::istringstream in(text);
  for (int32_t v = 0; in >> v;) values.push_back(v);
  return values;
}

TEST(PageRecords, AnswersAreReadAsThePageReadsThem) {
  std::ifstream table(std::string(PAGE_TESTS_DIR) + "/answers.tsv");
  ASSERT_TRUE(table.good());
  int rows = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 4u);
    Question q;
    q.kind = kind_named(cells[0]);
    if (q.kind == QuestionKind::rotation_case) {
      q.right_case = cells[1];
    } else if (q.kind == QuestionKind::traversal) {
      q.right_sequence = values_in(cells[1]);
    } else if (cells[1] == "none") {
      q.none_is_right = true;
    } else {
      q.right_values = values_in(cells[1]);
      q.notes.assign(q.right_values.size(), "");
    }
    // The page trims what is typed, as the terminal reads its line.
    std::string typed = cells[2];
    typed.erase(0, typed.find_first_not_of(' '));
    typed.erase(typed.find_last_not_of(' ') + 1);
    const std::string verdict = !readable_for(q.kind)(typed) ? "unreadable"
                                : judge(q, typed).right      ? "right"
                                                             : "wrong";
    EXPECT_EQ(verdict, cells[3]);
    ++rows;
  }
  EXPECT_GT(rows, 20);
}

}  // namespace
