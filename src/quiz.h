// The --quiz: at each moment a learner should be able to predict, a question
// on the controlling terminal, one line per answer, then whether it was right
// and why, and at the end the score. The trace chooses the moments and knows
// the answers; this asks, reads the text typed, judges it and keeps the score.
//
// Answers are read as a person means them: a value among words ("node 30"),
// a case name among words, in any case of letters ("LL case", "left-right").
// An answer that reads as nothing is asked once more, with a hint; an empty
// one shows the answer. Everything said is wrapped to the terminal's width.
#ifndef QUIZ_H_
#define QUIZ_H_

#include <string>
#include <vector>

#include "quiz_answers.h"

// What a question was, for the list of those missed: the step that answers
// it, the question in a few words, and what was typed.
struct AskedQuestion {
  int step = 0;
  std::string topic;  // "which case is the repair at 30"
  std::string typed;
};

class Quiz {
 public:
  using Readable = AnswerReadable;

  Quiz() = default;
  ~Quiz();
  Quiz(const Quiz&) = delete;
  Quiz& operator=(const Quiz&) = delete;

  // Opens the controlling terminal; returns false when there is none.
  bool open();

  // Returns true while questions are asked: not stopped by q, the
  // terminal's end or a failure.
  bool asking() const { return tty_ >= 0 && !stopped_; }

  // Shows `before` (a picture, or ""), then `question`, and reads one line;
  // when it is neither empty nor `readable`, says `hint` and asks once more.
  // Returns false, and asks nothing more, when the learner typed q or the
  // terminal ended; else `*answer` is the line without its outer blanks.
  bool ask(const std::string& before, const std::string& question, const std::string& hint,
           Readable readable, std::string* answer);

  // Says "right" (followed by `note`, when there is one), or shows
  // `right_answer` and `why` (after "wrong: ", or "answer: " when nothing was
  // typed), and counts the answer under `kind`; a question not answered
  // right is listed at the end as `asked`.
  void tell(QuestionKind kind, bool right, bool typed_nothing, const std::string& right_answer,
            const std::string& why, const std::string& note = "", const AskedQuestion& asked = {});

  // Writes the score, once, on a line of its own (after a line break when
  // `mid_line`): the questions missed, then "quiz: R of N right" and a line
  // by kind of question. Until then, a signal that ends the program says it
  // instead.
  void finish(bool mid_line);

 private:
  void say(const std::string& text);
  // Returns `text` wrapped to the terminal's width.
  std::string wrapped(const std::string& text) const;
  // Returns the questions missed, a line each under "missed:", and the score.
  std::string score() const;

  int tty_ = -1;
  bool stopped_ = false;
  bool finished_ = false;
  int asked_[4] = {0, 0, 0, 0};
  int right_[4] = {0, 0, 0, 0};
  std::vector<std::string> missed_;  // "step 9, which node is out of balance: 1 (typed 0)"
};

#endif  // QUIZ_H_
