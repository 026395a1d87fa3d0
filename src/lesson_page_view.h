// The web page of --html as a view of the lesson's steps: each step a slide
// with its narration, drawn as SVG while the tree is small enough to read on
// a slide, else summed up.
#ifndef LESSON_PAGE_VIEW_H_
#define LESSON_PAGE_VIEW_H_

#include <cerrno>
#include <string>

#include "lesson_page.h"
#include "lesson_step.h"

class LessonPageView : public LessonView {
 public:
  // `page` must outlive the view.
  explicit LessonPageView(LessonPage* page) : page_(page) {}

  bool working() const override { return page_->working(); }
  bool show(const LessonStep& step) override;
  std::string failure() const override { return std::string(page_->failure()); }
  void out_of_memory() noexcept override { page_->stop_early(ENOMEM); }

 private:
  LessonPage* page_;
};

#endif  // LESSON_PAGE_VIEW_H_
