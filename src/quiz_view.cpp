/*
 * Asks the learner about each coming step on the terminal, before that step is shown. `coming`
 * gets the questions, has the Quiz ask each one with a drawing where needed, and passes judge's
 * verdict back to the Quiz to tell. Nothing is asked until set_stream has been called, and `pace_`
 * keeps its memory from one step to the next.
 */
#include "quiz_view.h"

#include "quiz.h"
#include "quiz_questions.h"
#include "stream_view.h"
#include "tree_drawing.h"

bool QuizView::working() const { return stream_ != nullptr && quiz_->asking(); }

bool QuizView::show(const LessonStep& step) {
  (void)step;  // the answers were judged before the step was shown
  return true;
}

void QuizView::coming(const LessonStep& step) {
  if (!working()) return;
  for (const Question& question : questions_for(step, &pace_)) {
    // Asked again for each question, as the quiz may have stopped since the list was made.
    if (!quiz_->asking()) return;
    stream_->send();  // what happened so far comes first
    std::string before;
    if (question.shows != Question::Shows::nothing) {
      // The balance factors are hidden because they would give the answer away.
      before = drawing_for_question(question.shows == Question::Shows::hidden_balance
                                        ? with_balance_hidden(step.tree)
                                    : question.shows == Question::Shows::plain ? unmarked(step.tree)
                                                                               : step.tree);
    }
    std::string answer;
    // On false the answer is neither judged nor told, and the step's other questions are dropped.
    if (!quiz_->ask(before, question.prompt, question.hint, readable_for(question.kind), &answer)) {
      return;
    }
    const Verdict verdict = judge(question, answer);
    quiz_->tell(question.kind, verdict.right, verdict.typed_nothing, question.right_answer,
                verdict.why, verdict.note, {question.step, question.topic, answer});
  }
}

std::string QuizView::drawing_for_question(const StepTree& tree) const {
  DrawingStyle style;
  style.colour = stream_->colour();
  const std::string text = draw_top_down(tree, stream_->width(), style);
  // An empty text from draw_top_down means there is no such drawing to show, so the tree is drawn
  // sideways instead.
  return (text.empty() ? draw_sideways(tree, style) : text) + "\n";
}
