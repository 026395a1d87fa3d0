// The --quiz: at each moment a learner should be able to predict, a question
// on the controlling terminal, one line per answer, then whether it was right
// and why, and at the end the score. The trace chooses the moments and knows
// the answers; this asks, judges the text typed and keeps the score.
#ifndef QUIZ_H_
#define QUIZ_H_

#include <cstdint>
#include <string>
#include <vector>

enum class QuestionKind { out_of_balance, rotation_case, successor, traversal };

// Returns the case named by `text` ("LR", "left-right", "Left Right", ...)
// as "LL", "LR", "RR" or "RL", or "" when it names none.
std::string case_named(const std::string& text);

// Reads `text` as values separated by blanks or commas; returns false when
// anything else is in it.
bool values_typed(const std::string& text, std::vector<int32_t>* values);

class Quiz {
 public:
  Quiz() = default;
  ~Quiz();
  Quiz(const Quiz&) = delete;
  Quiz& operator=(const Quiz&) = delete;

  // Opens the controlling terminal; returns false when there is none.
  bool open();

  // Returns true while questions are asked: not stopped by q, the
  // terminal's end or a failure.
  bool asking() const { return tty_ >= 0 && !stopped_; }

  // Shows `before` (a picture, or ""), then `question`, and reads one line.
  // Returns false, and asks nothing more, when the learner typed q or the
  // terminal ended; else `*answer` is the line without its outer blanks.
  bool ask(const std::string& before, const std::string& question, std::string* answer);

  // Says "right", or shows `right_answer` and `why` (after "wrong: ", or
  // "answer: " when nothing was typed), and counts the answer under `kind`.
  void tell(QuestionKind kind, bool right, bool typed_nothing, const std::string& right_answer,
            const std::string& why);

  // Writes the score, once: "quiz: R of N right" and a line per kind.
  void finish();

 private:
  void say(const std::string& text);

  int tty_ = -1;
  bool stopped_ = false;
  bool finished_ = false;
  int asked_[4] = {0, 0, 0, 0};
  int right_[4] = {0, 0, 0, 0};
};

#endif  // QUIZ_H_
