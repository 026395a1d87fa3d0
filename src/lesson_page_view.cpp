#include "lesson_page_view.h"

#include <algorithm>
#include <utility>

void LessonPageView::coming(const LessonStep& step) {
  if (step.node_count > LessonPage::kMaxDrawnNodes) return;
  for (Question& question : questions_for(step, &balance_asked_)) {
    PageQuestion asked;
    // The tree of a question on the balance or a traversal is the next
    // slide's, which the page shows with its balance factors or its visits
    // hidden; only a successor's question has a tree of its own.
    if (question.shows == Question::Shows::as_it_stands) {
      asked.drawn = true;
      asked.tree = svg_tree(*step.picture, step.ids);
    }
    asked.question = std::move(question);
    coming_.push_back(std::move(asked));
  }
}

bool LessonPageView::show(const LessonStep& step) {
  if (step.kind == StepKind::words) return true;
  Slide slide;
  slide.questions = std::move(coming_);
  coming_.clear();
  slide.title = step.caption.front();
  slide.narration = step.narration;
  if (step.picture == nullptr) {
    slide.summary = step.summary;
  } else if (step.node_count > LessonPage::kMaxDrawnNodes) {
    slide.summary = step.summary + " (too large to draw on a slide)";
  } else {
    slide.drawn = true;
    slide.tree = svg_tree(*step.picture, step.ids);
  }
  pass_.push_back(std::move(slide));
  return true;
}

void LessonPageView::pass_done(const PassExchange& exchange) {
  for (const Slide& slide : pass_) levels_ = std::max(levels_, slide.tree.levels);
  const int first = page_->slides() + 1;
  bool going = true;
  for (const Slide& slide : pass_) {
    std::string questions;
    for (const PageQuestion& asked : slide.questions) {
      questions += LessonPage::question_html(asked.question,
                                             asked.drawn ? draw_svg(asked.tree, levels_) : "");
    }
    going = page_->add_slide(exchange.pass, slide.title, slide.narration,
                             slide.drawn ? draw_svg(slide.tree, levels_) : "", slide.summary,
                             questions);
    if (!going) break;
  }
  // A pass without slides shows with the next slide.
  const int last = pass_.empty() ? first : page_->slides();
  pass_.clear();
  coming_.clear();
  balance_asked_ = false;
  if (going) {
    page_->add_exchange(first, last, exchange.typed, exchange.operation, exchange.answer,
                        exchange.answer_cut);
  }
}

void LessonPageView::out_of_memory() noexcept {
  std::vector<Slide>().swap(pass_);
  std::vector<PageQuestion>().swap(coming_);
  page_->stop_early(ENOMEM);
}
