// The quiz's questions, made from the lesson's coming steps: what is asked,
// what counts as right, and what is said after an answer. The terminal quiz
// (--quiz) and the page's practise mode both ask these and judge by them, so
// that the two never disagree, and neither works out an answer again.
#ifndef QUIZ_QUESTIONS_H_
#define QUIZ_QUESTIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lesson_step.h"
#include "quiz_answers.h"

// Trees with more nodes than this are not asked about.
constexpr size_t kMaxAskedNodes = 2000;
// Traversals are asked of trees of at most this many nodes.
constexpr size_t kMaxTraversalNodes = 31;

struct Question {
  // The tree shown before the question, taken from the coming step.
  enum class Shows {
    nothing,         // the last picture shown is the tree asked about
    hidden_balance,  // the tree as it stands, its balance factors hidden
    as_it_stands,    // the tree as it stands, with the step's marks
    plain,           // the tree alone, without marks
  };
  QuestionKind kind = QuestionKind::out_of_balance;
  Shows shows = Shows::nothing;
  std::string prompt;  // "? which case is it (LL, LR, RR or RL): "
  std::string hint;    // said when an answer reads as nothing
  // What counts as right: "none"; any of `right_values` (for each, `notes`
  // holds what is said besides "right", or ""); the case; the sequence.
  bool none_is_right = false;
  std::vector<int32_t> right_values;
  std::vector<std::string> notes;
  std::string right_case;
  std::vector<int32_t> right_sequence;
  // Said after a wrong or an empty answer: the answer, and why.
  std::string right_answer;
  std::string why;
  // The step that answers it, and the question in a few words, for the list
  // of questions missed: "which case is the repair at 30".
  int step = 0;
  std::string topic;
  // For the node out of balance: the balance factor of every node of the
  // tree asked about, by value, so that a wrong answer is told the factors
  // that matter.
  std::vector<std::pair<int32_t, int32_t>> factors;
};

// How the questions are paced over the lesson.
struct QuestionPace {
  // Ask every question; else, of the questions on the node out of balance
  // that "none" answers, never two in a row.
  bool ask_all = false;
  // The node out of balance is asked once a pass: the caller clears this
  // when the pass is over.
  bool balance_asked = false;
  bool last_balance_was_none = false;  // the last such question asked
};

// Returns the questions asked before the step `coming` is shown, in order.
std::vector<Question> questions_for(const LessonStep& coming, QuestionPace* pace);
// The same with every question asked; `*balance_asked` as in QuestionPace.
std::vector<Question> questions_for(const LessonStep& coming, bool* balance_asked);

// Returns the test of whether an answer reads as one to a question of
// `kind` at all: one that does not is not judged but asked once more, with
// its hint.
AnswerReadable readable_for(QuestionKind kind);

struct Verdict {
  bool right = false;
  bool typed_nothing = false;
  std::string note;  // said after "right: ", when there is one
  // Said after a wrong answer, after the right one: the question's `why`,
  // led by what the answer typed got wrong ("20 is at -1; 30 is at +2: ...").
  std::string why;
};

// Judges `answer`, as typed, to `question`.
Verdict judge(const Question& question, const std::string& answer);

#endif  // QUIZ_QUESTIONS_H_
