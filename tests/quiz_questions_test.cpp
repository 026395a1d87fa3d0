// The quiz's questions and their judging, apart from the terminal: the
// wording that names the node a case is asked at, hints that name no value,
// the pacing of "none" answers, and verdicts that say what the answer got
// wrong. (The quiz on a terminal is tested in step_player_test.cpp.)
#include "quiz_questions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avl_tree.h"
#include "picture.h"
#include "step_tree.h"
#include "test_tree.h"

namespace {

// The step that comes after an insertion, before its picture.
LessonStep insertion_step(const Picture& picture, int number) {
  LessonStep step;
  step.number = number;
  step.choice = MenuChoice::insert;
  step.kind = StepKind::path;
  NodeIds ids;
  step.tree = step_tree_of(picture, &ids);
  step.drawn = true;
  step.node_count = 3;
  return step;
}

// Returns the node of `step`'s tree holding `value` as the step's facts name it.
NodeFact fact_in(const LessonStep& step, int32_t value) {
  for (const StepNode& n : step.tree.nodes) {
    if (n.value == value) return {true, n.id, value};
  }
  return {};
}

TEST(QuizQuestions, TheCaseQuestionNamesItsNodeAndJudgesTheCaseThere) {
  const Tree tree({30, 20, 40});
  Picture picture;
  picture.root = tree.root;
  LessonStep step = insertion_step(picture, 4);
  step.unbalanced = fact_in(step, 30);
  step.heavy_child = fact_in(step, 20);
  step.balance = 2;
  step.rotation_case = RotationCase::left_right;
  step.after_insertion = true;
  step.value = 25;
  QuestionPace pace;
  const std::vector<Question> asked = questions_for(step, &pace);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].prompt, "? which case is the repair at 30 (LL, LR, RR or RL): ");
  EXPECT_EQ(asked[1].topic, "which case is the repair at 30");
  EXPECT_EQ(asked[1].step, 4);
  EXPECT_TRUE(judge(asked[1], "lr").right);
  EXPECT_FALSE(judge(asked[1], "RL").right);
}

TEST(QuizQuestions, NoHintNamesAValue) {
  // Any number in a hint could be a node of the tree, or the answer itself.
  const Tree tree({2, 1, 3});
  Picture picture;
  picture.root = tree.root;
  picture.visits = {tree.root->left, tree.root, tree.root->right};
  LessonStep balance = insertion_step(picture, 1);
  LessonStep traversal = balance;
  traversal.kind = StepKind::traversal;
  traversal.choice = MenuChoice::inorder;
  LessonStep successor = balance;
  successor.choice = MenuChoice::remove;
  successor.successor = fact_in(successor, 3);
  successor.took_value = {fact_in(successor, 2)};
  successor.taker_name = "2";
  for (const LessonStep* step : {&balance, &traversal, &successor}) {
    QuestionPace pace;
    for (const Question& q : questions_for(*step, &pace)) {
      SCOPED_TRACE(q.prompt);
      EXPECT_FALSE(q.hint.empty());
      EXPECT_EQ(q.hint.find_first_of("0123456789"), std::string::npos) << q.hint;
    }
  }
}

TEST(QuizQuestions, NeverTwoNoneAnswersInARowUnlessAllAreAsked) {
  const Tree tree({2, 1, 3});
  Picture picture;
  picture.root = tree.root;
  const LessonStep in_balance = insertion_step(picture, 1);
  LessonStep out_of_balance = in_balance;
  out_of_balance.unbalanced = fact_in(out_of_balance, 2);
  out_of_balance.heavy_child = fact_in(out_of_balance, 1);
  out_of_balance.balance = 2;
  // Passes in a row: which of them are asked the node out of balance.
  const std::vector<const LessonStep*> passes = {&in_balance,     &in_balance, &in_balance,
                                                 &out_of_balance, &in_balance, &in_balance};
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all" : "paced");
    QuestionPace pace;
    pace.ask_all = all;
    std::string asked;
    for (const LessonStep* step : passes) {
      bool balance_asked = false;
      for (const Question& q : questions_for(*step, &pace)) {
        if (q.kind == QuestionKind::out_of_balance) {
          balance_asked = true;
          asked += q.none_is_right ? 'n' : 'U';
        }
      }
      if (!balance_asked) asked += '-';
      pace.balance_asked = false;  // the pass is over
    }
    EXPECT_EQ(asked, all ? "nnnUnn" : "n--Un-");
  }
}

TEST(QuizQuestions, AWrongNodeIsToldTheFactorsThatMatter) {
  Question q;
  q.kind = QuestionKind::out_of_balance;
  q.right_values = {30};
  q.notes = {""};
  q.why = "30 is at +2: why";
  q.factors = {{30, 2}, {20, -1}, {22, 0}, {22, 1}};
  struct Case {
    const char* typed;
    bool right;
    std::string why;
  };
  const Case cases[] = {
      {"30", true, "30 is at +2: why"},
      {"20", false, "20 is at -1; 30 is at +2: why"},
      {"node 22", false, "the nodes holding 22 are at 0 and +1; 30 is at +2: why"},
      {"7", false, "no node holds 7; 30 is at +2: why"},
      {"none", false, "30 is at +2: why"},  // the question's own why names the factor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Verdict verdict = judge(q, c.typed);
    EXPECT_EQ(verdict.right, c.right);
    if (!c.right) {
      EXPECT_EQ(verdict.why, c.why);
    }
  }
  q.none_is_right = true;
  q.right_values.clear();
  q.why = "every balance factor is -1, 0 or +1";
  EXPECT_EQ(judge(q, "20").why, "20 is at -1, and every balance factor is -1, 0 or +1");
}

TEST(QuizQuestions, AWrongTraversalIsToldWhereItFirstWentWrong) {
  Question q;
  q.kind = QuestionKind::traversal;
  q.right_sequence = {1, 2, 3, 4};
  q.why = "the rule";
  struct Case {
    const char* typed;
    std::string why;  // "" when right
  };
  const Case cases[] = {
      {"1 2 3 4", ""},
      {"2 1 3 4", "the first value visited is 1, not 2; the rule"},
      {"1 3 2 4", "the first value is right; the 2nd value visited is 2, not 3; the rule"},
      {"1 2 4 3", "the first 2 values are right; the 3rd value visited is 3, not 4; the rule"},
      {"1 2",
       "the first 2 values are right; the answer stops short: the 3rd value visited is "
       "3; the rule"},
      {"1 2 3 4 5",
       "the first 4 values are right; the traversal ends there, after its 4 "
       "values, so 5 is one too many; the rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Verdict verdict = judge(q, c.typed);
    EXPECT_EQ(verdict.right, c.why.empty());
    if (!c.why.empty()) {
      EXPECT_EQ(verdict.why, c.why);
    }
  }
}

}  // namespace
