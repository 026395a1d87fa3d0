// The --quiz as a person at the terminal sees it (the program the foreground
// job of a pseudo-terminal, lesson_on_terminal.h), with the lesson on
// standard input from a pipe and the questions and answers on the terminal:
// what stands before each question, and how typed answers are read.
#include <gtest/gtest.h>

#include <string>

#include "lesson_on_terminal.h"

namespace {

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
