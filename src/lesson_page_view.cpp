#include "lesson_page_view.h"

#include "svg_drawing.h"

bool LessonPageView::show(const LessonStep& step) {
  const std::string& title = step.caption.front();
  if (step.picture == nullptr) return page_->add_slide(title, step.narration, "", step.summary);
  if (step.node_count > LessonPage::kMaxDrawnNodes) {
    return page_->add_slide(title, step.narration, "",
                            step.summary + " (too large to draw on a slide)");
  }
  return page_->add_slide(title, step.narration, draw_svg(*step.picture), "");
}
