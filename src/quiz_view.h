// The --quiz as a view of the lesson: told of each step before it is shown,
// it asks on the terminal what the learner should be able to predict there
// (which node is out of balance, which case, which value takes a deleted
// node's place, a small tree's traversal: see quiz_questions.h), then judges
// the answer with the step's own facts, so that the questions and the
// pictures never disagree.
#ifndef QUIZ_VIEW_H_
#define QUIZ_VIEW_H_

#include <string>

#include "lesson_step.h"
#include "quiz_questions.h"

class Quiz;
class StreamView;

class QuizView : public LessonView {
 public:
  // `quiz` must outlive the view.
  explicit QuizView(Quiz* quiz) : quiz_(quiz) {}
  // Takes the trace's stream, which is written out before each question and
  // whose width and colours the questions' drawings take; it must outlive
  // the view. Nothing is asked before.
  void set_stream(StreamView* stream) { stream_ = stream; }
  // Asks every question (--quiz=all), a run of "none" answers too.
  void set_ask_all(bool on) { pace_.ask_all = on; }

  bool working() const override;
  bool wants_coming() const override { return working(); }
  void coming(const LessonStep& step) override;
  bool show(const LessonStep& step) override;
  std::string failure() const override { return ""; }
  void pass_done(const PassExchange& exchange) override {
    (void)exchange;
    pace_.balance_asked = false;
  }

 private:
  // Returns `tree` drawn as text for a question.
  std::string drawing_for_question(const StepTree& tree) const;

  Quiz* quiz_;
  StreamView* stream_ = nullptr;
  QuestionPace pace_;
};

#endif  // QUIZ_VIEW_H_
