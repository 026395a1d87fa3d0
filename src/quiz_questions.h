// The quiz's questions, made from the lesson's coming steps: what is asked,
// what counts as right, and what is said after an answer. The terminal quiz
// (--quiz) and the page's practise mode both ask these and judge by them, so
// that the two never disagree, and neither works out an answer again.
#ifndef QUIZ_QUESTIONS_H_
#define QUIZ_QUESTIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lesson_step.h"
#include "quiz.h"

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
};

// Returns the questions asked before the step `coming` is shown, in order.
// The node out of balance is asked once a pass: `*balance_asked` keeps that
// for the pass, and the caller clears it when the pass is over.
std::vector<Question> questions_for(const LessonStep& coming, bool* balance_asked);

// Returns true when `answer` reads as an answer to `question` at all.
Quiz::Readable readable_for(QuestionKind kind);

struct Verdict {
  bool right = false;
  bool typed_nothing = false;
  std::string note;  // said after "right: ", when there is one
};

// Judges `answer`, as typed, to `question`.
Verdict judge(const Question& question, const std::string& answer);

#endif  // QUIZ_QUESTIONS_H_
