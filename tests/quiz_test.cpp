// The --quiz on the terminal (see lesson_on_terminal.h): each question asked
// where its step comes, every answer judged and told why when wrong, q, the
// score however the run ends, and Ctrl-Z and fg in the middle of a question;
// what stands before each question, and how typed answers are read.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lesson_on_terminal.h"
#include "scratch_directory.h"

namespace {

const std::string kWhichCase = "(LL, LR, RR or RL): ";  // how each case question ends
// Every question, as --quiz=all asks them.
const std::vector<std::string> kQuizQuestions = {
    kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode,
    which_case_at(1),
    // Within one operation: the successor first, then the node, then the case.
    "? which value takes the place of 4, its in-order successor: ", kWhichNode, which_case_at(5),
    "? type the in-order traversal: "};

std::vector<std::string> quiz_args() { return {"--quiz=all", "--color=never"}; }

// Answers each question of kQuizLesson with `answers[i]`; returns the run.
void answer_quiz(LessonOnTerminal& run, const std::vector<std::string>& answers) {
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    ASSERT_TRUE(run.await(kQuizQuestions[i])) << run.seen();
    run.type(answers[i] + "\n");
  }
}

TEST(Quiz, AllRightAllWrongAndNothingTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::string feedback;  // the first question's
    std::string score;
  };
  const std::vector<Case> cases = {
      {"all right",
       {"None", "none", "NONE", "none", "none", "none", "none", "1", "left-left", "5", "5", "LL",
        "-1, 0, 1, 2, 3, 5, 6"},
       "right\n",
       "quiz: 13 of 13 right\n"
       "out of balance 9 of 9, cases 2 of 2, successors 1 of 1, traversals 1 of 1\n"},
      {"all wrong",
       {"2", "4", "6", "1", "3", "5", "0", "0", "LR", "6", "2", "rr", "6 5 3 2 1 0 -1"},
       "wrong: none: no node holds 2, and every balance factor is -1, 0 or +1\n",
       "quiz: 0 of 13 right\n"
       "out of balance 0 of 9, cases 0 of 2, successors 0 of 1, traversals 0 of 1\n"},
      {"nothing typed",
       {"", "", "", "", "", "", "", "", "", "", "", "", ""},
       "answer: none: every balance factor is -1, 0 or +1\n",
       "quiz: 0 of 13 right\n"
       "out of balance 0 of 9, cases 0 of 2, successors 0 of 1, traversals 0 of 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run(kQuizLesson, false, quiz_args());
    answer_quiz(run, c.answers);
    EXPECT_EQ(run.finish(), 1);
    const std::string& seen = run.seen();
    EXPECT_EQ(
        seen.substr(seen.find(kQuizQuestions[0]) + kQuizQuestions[0].size(), c.feedback.size()),
        c.feedback);
    // The score is the last thing said.
    EXPECT_EQ(seen.substr(seen.size() - std::min(seen.size(), c.score.size())), c.score) << seen;
  }
}

TEST(Quiz, ByDefaultNeverTwoNoneAnswersInARow) {
  // Seven insertions in balance: only the first asks which node is out of
  // balance; the eighth, which unbalances three, is asked again.
  LessonOnTerminal run(kQuizLesson, false, {"--quiz", "--color=never"});
  const std::vector<std::pair<std::string, std::string>> asked = {
      {kWhichNode, "none"},
      {kWhichNode, "1"},
      {which_case_at(1), "LL"},
      {"? which value takes the place of 4, its in-order successor: ", "5"},
      {kWhichNode, "5"},
      {which_case_at(5), "LL"},
      {"? type the in-order traversal: ", "-1 0 1 2 3 5 6"}};
  for (const auto& [question, answer] : asked) {
    SCOPED_TRACE(question);
    ASSERT_TRUE(run.await_any({question}, 5000)) << run.seen();
    run.type(answer + "\n");
  }
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.seen().find("missed:"), std::string::npos);
  const std::string score =
      "quiz: 7 of 7 right\n"
      "out of balance 3 of 3, cases 2 of 2, successors 1 of 1, traversals 1 of 1\n";
  EXPECT_EQ(run.seen().substr(run.seen().size() - score.size()), score) << run.seen();
}

TEST(Quiz, WrongAnswersAreToldWhy) {
  LessonOnTerminal run(kQuizLesson, false, quiz_args());
  answer_quiz(run, {"none", "none", "none", "none", "none", "none", "none", "0", "LR", "6", "4",
                    "RL", "1 0 -1 2 3 5 6"});
  EXPECT_EQ(run.finish(), 1);
  for (const char* why :
       {// Three nodes out of balance at once, wrapped with the narration's indent;
        // the factor of the node named and of the lowest one out of balance.
        "wrong: 1 (or 2 and 4): 0 is at +1; 1 is at +2: its left subtree is two levels\n"
        "  taller than its right (left height 2, right height 0), and no node below it is\n"
        "  out of balance; 2 and 4 above it are out of balance too, and mending 1 mends\n"
        "  them\n",
        "wrong: LL: 1 leans left, and -1 went left at its left child 0\n",
        "wrong: 5: the leftmost node of the right subtree of 4 holds the smallest value\n"
        "  greater than 4\n",
        // A value no node holds, after the deletion that took it away.
        "wrong: 5: no node holds 4; 5 is at +2: its left subtree is two levels taller\n"
        "  than its right (left height 3, right height 1), and no node below it is out of\n"
        "  balance\n",
        "wrong: LL: 5 leans left, and its left child 2 has balance factor +1\n",
        // Where the traversal first went wrong.
        "wrong: -1 0 1 2 3 5 6: the first value visited is -1, not 1; in-order visits the\n"
        "  left subtree, then the node, then the right subtree, at every node\n",
        // The questions missed, before the score.
        "missed:\n"
        "  step 8, which node is out of balance: 1 (or 2 and 4) (typed 0)\n"
        "  step 8, which case is the repair at 1: LL (typed LR)\n"
        "  step 11, which value takes the place of 4: 5 (typed 6)\n"
        "  step 11, which node is out of balance: 5 (typed 4)\n"
        "  step 11, which case is the repair at 5: LL (typed RL)\n"
        "  step 13, the in-order traversal: -1 0 1 2 3 5 6 (typed 1 0 -1 2 3 5 6)\n"
        "quiz: 7 of 13 right\n"}) {
    EXPECT_NE(run.seen().find(why), std::string::npos) << why << run.seen();
  }
  // The node out of balance is asked about with its factors hidden.
  EXPECT_NE(run.seen().find("*-1[?]"), std::string::npos);
}

TEST(Quiz, QStopsTheQuestionsAndTheLessonGoesOn) {
  for (const char* stop : {"q", "Q", "\x04"}) {  // Ctrl-D: the terminal's end of input
    SCOPED_TRACE(stop);
    LessonOnTerminal run(kQuizLesson, false, quiz_args());
    // The two questions read alike: the second is awaited as new output, so
    // that the stop is typed while it is asked: a Ctrl-D typed between the
    // questions, with the terminal back in its line mode, is taken by the
    // terminal and not passed on as a key.
    ASSERT_TRUE(run.await_any({kQuizQuestions[0]}, 5000));
    run.type("none\n");
    ASSERT_TRUE(run.await_any({kQuizQuestions[1]}, 5000)) << run.seen();
    run.type(stop[0] == '\x04' ? std::string(stop) : std::string(stop) + "\n");
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find("no more questions: the lesson goes on\n") != std::string::npos,
              stop[0] != '\x04');
    size_t questions = 0;
    for (size_t at = run.seen().find("? "); at != std::string::npos;
         at = run.seen().find("? ", at + 1)) {
      ++questions;
    }
    EXPECT_EQ(questions, 2u);
    EXPECT_NE(run.seen().find("1:-1[0]"), std::string::npos);  // traced to the end
    EXPECT_NE(run.seen().find("quiz: 1 of 1 right\n"), std::string::npos);
  }
  LessonOnTerminal run(kQuizLesson, false, quiz_args());
  answer_quiz(run, {"none", "q"});
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.seen().find("no more questions: the lesson goes on\n"), std::string::npos);
  size_t questions = 0;
  for (size_t at = run.seen().find("? "); at != std::string::npos;
       at = run.seen().find("? ", at + 1)) {
    ++questions;
  }
  EXPECT_EQ(questions, 2u);
  EXPECT_NE(run.seen().find("1:-1[0]"), std::string::npos);  // traced to the end
  const std::string score =
      "quiz: 1 of 1 right\n"
      "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n";
  EXPECT_EQ(run.seen().substr(run.seen().size() - score.size()), score);
}

TEST(Quiz, EveryCaseEveryOrderAndTheSuccessorAreJudgedRightAndWrong) {
  // Each lesson asks one kind of question (and which node is out of balance,
  // left unanswered); the answers given to that kind must be scored as the
  // tree's own rotation, successor or order would score them.
  const std::string successor = ", its in-order successor: ";
  struct Case {
    const char* name;
    const char* lesson;
    std::vector<std::string> answers;  // for the cases, successors and traversals, in turn
    const char* kinds;                 // the score's line by kind, after "out of balance ..."
  };
  const std::vector<Case> cases = {
      {"insertion LL right", "1 3 y 1 2 y 1 1 y 7", {"LL"}, "cases 1 of 1"},
      {"insertion LR right", "1 3 y 1 1 y 1 2 y 7", {"left right"}, "cases 1 of 1"},
      {"insertion RR right", "1 1 y 1 2 y 1 3 y 7", {"rr"}, "cases 1 of 1"},
      {"insertion RL right", "1 1 y 1 3 y 1 2 y 7", {"Right-Left"}, "cases 1 of 1"},
      {"insertion LR taken for LL", "1 3 y 1 1 y 1 2 y 7", {"LL"}, "cases 0 of 1"},
      {"insertion RL taken for RR", "1 1 y 1 3 y 1 2 y 7", {"RR"}, "cases 0 of 1"},
      {"deletion LL right", "1 3 y 1 4 y 1 2 y 1 1 y 2 4 y 7", {"LL"}, "cases 1 of 1"},
      {"deletion LR right", "1 3 y 1 4 y 1 1 y 1 2 y 2 4 y 7", {"LR"}, "cases 1 of 1"},
      {"deletion RR right", "1 2 y 1 1 y 1 3 y 1 4 y 2 1 y 7", {"RR"}, "cases 1 of 1"},
      {"deletion RL right", "1 2 y 1 1 y 1 4 y 1 3 y 2 1 y 7", {"RL"}, "cases 1 of 1"},
      {"deletion RL taken for RR", "1 2 y 1 1 y 1 4 y 1 3 y 2 1 y 7", {"RR"}, "cases 0 of 1"},
      {"deletion LR taken for RL", "1 3 y 1 4 y 1 1 y 1 2 y 2 4 y 7", {"RL"}, "cases 0 of 1"},
      {"the successor", "1 2 y 1 1 y 1 4 y 1 3 y 1 5 y 2 2 y 7", {"3"}, "successors 1 of 1"},
      {"one below the successor",
       "1 2 y 1 1 y 1 4 y 1 3 y 1 5 y 2 2 y 7",
       {"2"},
       "successors 0 of 1"},
      {"one above the successor",
       "1 2 y 1 1 y 1 4 y 1 3 y 1 5 y 2 2 y 7",
       {"4"},
       "successors 0 of 1"},
      {"the three orders right",
       "1 2 y 1 1 y 1 3 y 4 y 5 y 6 y 7",
       {"1 2 3", "2,1,3", "1 3 2"},
       "traversals 3 of 3"},
      {"each order given another's",
       "1 2 y 1 1 y 1 3 y 4 y 5 y 6 y 7",
       {"2 1 3", "1 3 2", "1 2 3"},
       "traversals 0 of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run(c.lesson, false, quiz_args());
    size_t next = 0;
    const std::vector<std::string> questions = {kWhichNode, kWhichCase, successor, "traversal: "};
    while (run.await_any(questions, 3000)) {
      const std::string& seen = run.seen();
      const bool other =
          seen.size() >= kWhichNode.size() &&
          seen.compare(seen.size() - kWhichNode.size(), kWhichNode.size(), kWhichNode) == 0;
      if (other) {
        run.type("\n");
      } else {
        ASSERT_LT(next, c.answers.size()) << seen;
        run.type(c.answers[next++] + "\n");
      }
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(next, c.answers.size());
    const std::string& seen = run.seen();
    EXPECT_NE(seen.find(c.kinds, seen.rfind("out of balance")), std::string::npos) << seen;
  }
}

TEST(Quiz, TypedDialogueAndQuizShareOneTerminal) {
  // Neither takes the other's answers: "none" answers the quiz, 7 the menu.
  LessonOnTerminal run("", false, quiz_args(), true);
  ASSERT_TRUE(run.await("Enter Your Choice: "));
  run.type("1\n");
  ASSERT_TRUE(run.await("Enter data: "));
  run.type("5\n");
  ASSERT_TRUE(run.await(kWhichNode));
  run.type("none\n");
  ASSERT_TRUE(run.await("Do you want to continue? "));
  EXPECT_NE(run.seen().find("right\n"), std::string::npos);
  run.type("y\n");
  ASSERT_TRUE(run.await("Enter Your Choice: "));
  run.type("7\n");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.seen().find("Invalid Choice"), std::string::npos);
  const std::string score =
      "quiz: 1 of 1 right\n"
      "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n";
  EXPECT_EQ(run.seen().substr(run.seen().size() - score.size()), score) << run.seen();
}

TEST(Quiz, TheScoreStartsALineOfItsOwnAfterATypedPrompt) {
  // The input ends (Ctrl-D) at the continue question: the score does not
  // follow the prompt on its line.
  LessonOnTerminal run("", false, quiz_args(), true);
  ASSERT_TRUE(run.await("Enter Your Choice: "));
  run.type("1\n");
  ASSERT_TRUE(run.await("Enter data: "));
  run.type("5\n");
  ASSERT_TRUE(run.await(kWhichNode));
  run.type("none\n");
  ASSERT_TRUE(run.await("Do you want to continue? "));
  run.type("\x04");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_NE(run.seen().find("Do you want to continue? \nquiz: 1 of 1 right\n"), std::string::npos)
      << run.seen();
}

TEST(Quiz, AnswersAreReadAsMeantAndEveryNodeOutOfBalanceIsRight) {
  // Each lesson's questions answered in turn (Enter for any past the
  // answers); what the quiz must then have said, in order.
  struct Case {
    const char* name;
    std::string lesson;
    std::vector<std::string> answers;
    std::vector<std::string> said;
  };
  const std::string value_hint = "(type the value of one node, or none)\n" + kWhichNode;
  const std::vector<Case> cases = {
      {"words around the answers",
       "1 3 y 1 2 y 1 1 y 7",
       {"None of them", "no", "node 3", "the LL case"},
       {"quiz: 4 of 4 right\n"}},
      {"letters in any case, sides as words",
       "1 3 y 1 1 y 1 2 y 7",
       {"NOTHING", "nOnE", "it is 3", "Left-RIGHT"},
       {"quiz: 4 of 4 right\n"}},
      {"a higher node out of balance is right too",
       kQuizLesson,
       {"none", "none", "none", "none", "none", "none", "none", "4"},
       {"right: 4 is out of balance; the repair starts at the lowest node out of balance,\n"
        "  1, and mending it mends 4 too\n"}},
      {"a node in balance is wrong, and the others are named",
       kQuizLesson,
       {"none", "none", "none", "none", "none", "none", "none", "0"},
       {"wrong: 1 (or 2 and 4): "}},
      {"nothing readable: asked once more, with a hint",
       "1 3 y 7",
       {"what?", "none"},
       {value_hint, "right\n", "quiz: 1 of 1 right\n"}},
      {"nothing readable twice: wrong",
       "1 3 y 7",
       {"what?", "dunno"},
       {value_hint, "wrong: none: "}},
      {"two values are no answer", "1 3 y 7", {"3 or none", "none"}, {value_hint, "right\n"}},
      {"two cases are no answer",
       "1 3 y 1 2 y 1 1 y 7",
       {"", "", "", "LL or LR", "LL"},
       {"(type LL, LR, RR or RL)\n" + which_case_at(3), "right\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run(c.lesson, false, quiz_args());
    size_t next = 0;
    while (run.await_any({"): ", "traversal: ", "successor: "}, 1000)) {
      run.type((next < c.answers.size() ? c.answers[next] : "") + "\n");
      ++next;
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_GE(next, c.answers.size());
    size_t at = 0;
    for (const std::string& text : c.said) {
      at = run.seen().find(text, at);
      ASSERT_NE(at, std::string::npos) << text << "\n" << run.seen();
    }
  }
}

TEST(Quiz, EachSuccessorQuestionNamesItsNodeAndShowsItsPicture) {
  // Deleting 5 copies 6 into the root; 6 has a right child, so its own node
  // takes 7: two questions, the second with the tree as the first copy left
  // it, the node it is about marked.
  LessonOnTerminal run("1 5 y 1 3 y 1 6 y 1 7 y 2 5 y 7", false, quiz_args());
  const std::string first = "? which value takes the place of 5, its in-order successor: ";
  const std::string second =
      "? which value takes the place of 6 (the right child of the root), its in-order\n"
      "  successor: ";
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
    run.type("none\n");
  }
  ASSERT_TRUE(run.await_any({first}, 5000));
  const size_t asked_first = run.seen().size();
  run.type("6\n");
  ASSERT_TRUE(run.await_any({second}, 5000)) << run.seen();
  const std::string between = run.seen().substr(asked_first);
  EXPECT_EQ(between.rfind("right\n", 0), 0u) << between;
  EXPECT_NE(between.find("*6[-1]"), std::string::npos) << between;  // the root, which took 6
  EXPECT_NE(between.find("=6[-1]"), std::string::npos) << between;  // the node asked about
  run.type("7\n");
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
  run.type("none\n");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.seen().find("quiz: 7 of 7 right\n"), std::string::npos) << run.seen();
}

TEST(Quiz, TheScoreIsSaidHoweverTheRunEnds) {
  const std::string score =
      "quiz: 1 of 1 right\n"
      "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n";
  struct Case {
    const char* name;
    void (*leave)(LessonOnTerminal&);
    int status;
  };
  const Case cases[] = {
      {"Ctrl-C", [](LessonOnTerminal& r) { r.type("\x03"); }, 128 + SIGINT},
      {"SIGTERM", [](LessonOnTerminal& r) { r.signal_job(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](LessonOnTerminal& r) { r.signal_job(SIGHUP); }, 128 + SIGHUP},
      {"Ctrl-D", [](LessonOnTerminal& r) { r.type("\x15\x04"); }, 1},  // the line killed first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run("1 3 y 1 1 y 7", false, quiz_args());
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
    run.type("none\n");
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
    run.type("no");  // half an answer
    c.leave(run);
    EXPECT_EQ(run.finish(), c.status);
    EXPECT_TRUE(run.modes_as_before());
    const std::string& seen = run.seen();
    ASSERT_GE(seen.size(), score.size()) << seen;
    EXPECT_EQ(seen.substr(seen.size() - score.size()), score) << seen;
    EXPECT_EQ(seen[seen.size() - score.size() - 1], '\n') << seen;  // on a line of its own
  }
  // With the page being written as well, the signal still puts it in place.
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string page = scratch.path + "/lesson.html";
  LessonOnTerminal run("1 3 y 1 1 y 7", false, {"--quiz=all", "--color=never", "--html=" + page});
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
  run.type("none\n");
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
  run.signal_job(SIGTERM);
  EXPECT_EQ(run.finish(), 128 + SIGTERM);
  EXPECT_NE(run.seen().find(score), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(page));
}

TEST(Quiz, CtrlZAndFgAskTheQuestionAgainWithTheAnswerSoFar) {
  LessonOnTerminal run("1 3 y 7", false, quiz_args());
  ASSERT_TRUE(run.await(kWhichNode));
  run.type("no");
  usleep(100000);    // taken before the stop
  run.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.stopped());
  EXPECT_TRUE(run.modes_as_before());
  run.signal_job(SIGCONT);             // fg
  ASSERT_TRUE(run.await(kWhichNode));  // drawn anew
  run.type("ne\n");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.seen().find("quiz: 1 of 1 right\n"), std::string::npos) << run.seen();
  EXPECT_TRUE(run.modes_as_before());
}

// As a person at the terminal sees it, with the lesson on standard input from
// a pipe: what stands before each question, and how typed answers are read.

const std::string kInOrder = "? type the in-order traversal: ";

// Three inserts in balance, then the in-order traversal.
constexpr char kTraversalLesson[] = "1\n2\ny\n1\n1\ny\n1\n3\ny\n4\nn\n";

std::string score_of(int right, int asked, const std::string& kinds) {
  return "quiz: " + std::to_string(right) + " of " + std::to_string(asked) + " right\n" + kinds;
}

TEST(QuizOnTheTerminal, ATraversalIsAskedOnItsTreeWithoutVisitNumbersAfterItsNarration) {
  // Catches: the traversal's picture with its visit numbers (1:1[0], the
  // answer itself) or with the trace's "it prints" line; the picture drawn
  // before the pass's narration; the blank line before the question lost;
  // the question pictures drawn without the colour asked for, or with it
  // where none was asked.
  struct Case {
    const char* colour;
    std::string first_picture;  // the first insert's question, factors hidden
  };
  const Case cases[] = {
      {"--color=never", "*2[?]\n"},
      {"--color=always", "\x1b[1;32m*2[?]\x1b[0m\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    LessonOnTerminal run(kTraversalLesson, false, {"--quiz", c.colour});
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000)) << run.seen();
    EXPECT_NE(run.seen().find("insert 2: the tree is empty, new leaf at the root\n" +
                              c.first_picture + "\n" + kWhichNode),
              std::string::npos)
        << run.seen();
    run.type("none\n");
    ASSERT_TRUE(run.await_any({kInOrder}, 5000)) << run.seen();
    const std::string asked =
        "\n\nin-order traversal of the tree (left subtree, node, right subtree):\n"
        "  2[0]\n"
        " /    \\\n"
        "1[0] 3[0]\n"
        "\n" +
        kInOrder;
    const std::string& seen = run.seen();
    ASSERT_GE(seen.size(), asked.size());
    EXPECT_EQ(seen.substr(seen.size() - asked.size()), asked) << seen;
    run.type("1 2 3\n");
    EXPECT_EQ(run.finish(), 0);
    // The answer's picture, with the visits, comes only after the answer.
    const size_t answered = run.seen().rfind(kInOrder);
    EXPECT_EQ(run.seen().substr(answered + kInOrder.size()),
              "right\n"
              "  it prints 1 2 3\n"
              "   2:2[0]\n"
              "  /      \\\n"
              "1:1[0] 3:3[0]\n"
              "\n" +
                  score_of(2, 2,
                           "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 1 "
                           "of 1\n"));
  }
}

TEST(QuizOnTheTerminal, QWithBlanksAroundItStopsTheQuestions) {
  // Catches: q compared before the blanks around it are trimmed, so " q "
  // is taken for an unreadable answer and asked once more.
  for (const char* stop : {" q ", "\tQ  "}) {
    SCOPED_TRACE(stop);
    LessonOnTerminal run(kTraversalLesson, false, {"--quiz", "--color=never"});
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000)) << run.seen();
    run.type(std::string(stop) + "\n");
    EXPECT_EQ(run.finish(), 0);
    const std::string& seen = run.seen();
    EXPECT_NE(seen.find(kWhichNode + "no more questions: the lesson goes on\n"), std::string::npos)
        << seen;
    EXPECT_EQ(seen.find(kWhichNode), seen.rfind(kWhichNode)) << seen;  // asked once
    EXPECT_EQ(seen.find(kInOrder), std::string::npos) << seen;
    EXPECT_EQ(seen.find("(type the value"), std::string::npos) << seen;
    EXPECT_NE(seen.find("1:1[0] 3:3[0]\n"), std::string::npos) << seen;  // traced to the end
    const std::string score = score_of(
        0, 0, "out of balance 0 of 0, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n");
    EXPECT_EQ(seen.substr(seen.size() - std::min(seen.size(), score.size())), score) << seen;
  }
}

TEST(QuizOnTheTerminal, ASignedValueIsTheValue) {
  // 3 is out of balance once 1 is in: "+3" names it, "-3" does not.
  // Catches: a plus sign left to from_chars (which refuses it), so "+3" is
  // unreadable, asked again with a hint and judged wrong; a sign dropped, so
  // "-3" is taken for 3.
  struct Case {
    const char* typed;
    const char* verdict;
    int right;
  };
  const Case cases[] = {
      {"+3", "right\n", 4},
      {"  +3 ", "right\n", 4},
      {"-3", "wrong: 3: no node holds -3; ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LessonOnTerminal run("1\n3\ny\n1\n2\ny\n1\n1\ny\n7\n", false, {"--quiz=all", "--color=never"});
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(run.await_any({kWhichNode}, 5000)) << run.seen();
      run.type("none\n");
    }
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000)) << run.seen();
    const size_t asked = run.seen().size();
    run.type(std::string(c.typed) + "\n");
    ASSERT_TRUE(run.await_any({which_case_at(3)}, 5000)) << run.seen();
    EXPECT_EQ(run.seen().substr(asked).rfind(c.verdict, 0), 0u) << run.seen().substr(asked);
    EXPECT_EQ(run.seen().find("(type the value"), std::string::npos) << run.seen();
    run.type("LL\n");
    EXPECT_EQ(run.finish(), 1);
    EXPECT_NE(run.seen().find("quiz: " + std::to_string(c.right) + " of 4 right\n"),
              std::string::npos)
        << run.seen();
  }
}

TEST(QuizOnTheTerminal, AnAnswerPast600BytesIsReadWholeAndShownCut) {
  // Catches: a typed line cut short at the PassExchange's 600 bytes (or at
  // any bound below the terminal's 4096), which loses the 3 after the
  // blanks; and the list of questions missed showing the whole line instead
  // of its first 40 bytes and "...".
  LessonOnTerminal run("1\n3\ny\n1\n2\ny\n1\n1\ny\n7\n", false, {"--quiz=all", "--color=never"});
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000)) << run.seen();
    run.type("none\n");
  }
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000)) << run.seen();
  run.type("node" + std::string(700, ' ') + "3\n");
  ASSERT_TRUE(run.await_any({which_case_at(3)}, 5000)) << run.seen();
  EXPECT_EQ(run.seen().find("(type the value"), std::string::npos) << run.seen();
  run.type("RR " + std::string(700, 'x') + "\n");
  EXPECT_EQ(run.finish(), 1);
  const std::string& seen = run.seen();
  EXPECT_NE(seen.find("missed:\n  step 3, which case is the repair at 3: LL (typed RR\n    " +
                      std::string(37, 'x') + "...)\nquiz: 3 of 4 right\n"),
            std::string::npos)
      << seen;
}

}  // namespace
