#include "lesson_page_view.h"

#include <utility>

void LessonPageView::coming(const LessonStep& step) {
  for (Question& question : questions_for(step, &pace_)) {
    PageQuestion asked;
    // Only a successor's question met after an earlier copy has a tree of
    // its own; the others are asked of the next slide's tree, or the last.
    if (question.shows == Question::Shows::as_it_stands && step.drawn) {
      asked.has_tree = true;
      asked.tree = step.tree;
    }
    asked.question = std::move(question);
    coming_.push_back(std::move(asked));
  }
}

bool LessonPageView::show(const LessonStep& step) {
  if (step.kind == StepKind::words) return true;
  if (!title_.empty()) {
    if (!page_->add_record(PageRecords::title_record(title_), false)) return false;
    title_.clear();
  }
  const std::string record = records_.step_record(step, coming_);
  coming_.clear();
  if (!page_->add_record(record, true)) return false;
  if (pass_first_ == 0) pass_first_ = page_->slides();
  return true;
}

void LessonPageView::pass_done(const PassExchange& exchange) {
  // A pass without slides shows with the next slide.
  const int first = pass_first_ != 0 ? pass_first_ : page_->slides() + 1;
  const int last = pass_first_ != 0 ? page_->slides() : first;
  coming_.clear();
  pace_.balance_asked = false;
  pass_first_ = 0;
  page_->add_record(PageRecords::exchange_record(exchange, first, last), false);
}

void LessonPageView::out_of_memory() noexcept {
  std::vector<PageQuestion>().swap(coming_);
  page_->stop_early(ENOMEM);
}
