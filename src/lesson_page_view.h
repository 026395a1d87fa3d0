// The web page of --html as a view of the lesson's steps: each step a slide
// with its narration, drawn as SVG while the tree is small enough to read on
// a slide, else summed up.
//
// A pass's slides are drawn when the pass is over, all for the same number of
// levels (the most the lesson's trees have had so far, and at least five),
// so that a node that keeps its path keeps its place on every slide of the
// operation, and from one operation to the next until the tree grows past
// every height it had.
#ifndef LESSON_PAGE_VIEW_H_
#define LESSON_PAGE_VIEW_H_

#include <cerrno>
#include <string>
#include <vector>

#include "lesson_page.h"
#include "lesson_step.h"
#include "quiz_questions.h"
#include "svg_drawing.h"

class LessonPageView : public LessonView {
 public:
  // `page` must outlive the view.
  explicit LessonPageView(LessonPage* page) : page_(page) {}

  bool working() const override { return page_->working(); }
  // The quiz's questions go on the slides that answer them, for the page's
  // practise mode.
  bool wants_coming() const override { return working(); }
  void coming(const LessonStep& step) override;
  bool show(const LessonStep& step) override;
  void pass_done(const PassExchange& exchange) override;
  std::string failure() const override { return std::string(page_->failure()); }
  void out_of_memory() noexcept override;

 private:
  struct PageQuestion {
    Question question;
    bool drawn = false;  // else the question is asked of the slide shown before
    SvgTree tree;
  };
  struct Slide {
    std::vector<PageQuestion> questions;  // asked before the slide is shown
    std::string title;
    std::vector<std::string> narration;
    bool drawn = false;
    SvgTree tree;
    std::string summary;
  };
  LessonPage* page_;
  std::vector<Slide> pass_;           // the pass's slides, drawn when it is over
  std::vector<PageQuestion> coming_;  // for the next slide
  bool balance_asked_ = false;        // in this pass
  // The most levels drawn so far, and never fewer than five, so that the
  // small trees of a lesson's start are all drawn in one frame.
  int levels_ = 5;
};

#endif  // LESSON_PAGE_VIEW_H_
