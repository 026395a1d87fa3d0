// The web page of --html as a view of the lesson's steps: each step a record
// of the page (page_records.h), with the questions its practise mode asks
// before it, and each menu pass's exchange with the dialogue. The page's
// script draws the slides from them when they are shown.
#ifndef LESSON_PAGE_VIEW_H_
#define LESSON_PAGE_VIEW_H_

#include <cerrno>
#include <string>
#include <vector>

#include "lesson_step.h"
#include "page_record_sink.h"
#include "page_records.h"
#include "quiz_questions.h"

class LessonPageView : public LessonView {
 public:
  // `page` (the page's file, or memory in the page's engine) must outlive
  // the view.
  explicit LessonPageView(PageRecordSink* page) : page_(page) {}

  // Each node keeps its number among equal values from slide to slide.
  StepNeeds needs() const override {
    StepNeeds needs;
    needs.lasting_tags = true;
    return needs;
  }
  bool working() const override { return page_->working(); }
  // The quiz's questions go on the slides that answer them, for the page's
  // practise mode.
  bool wants_coming() const override { return working(); }
  void coming(const LessonStep& step) override;
  bool show(const LessonStep& step) override;
  void pass_done(const PassExchange& exchange) override;
  std::string failure() const override { return std::string(page_->failure()); }
  void out_of_memory() noexcept override;
  // Gives the page the notes' title, said before the first slide.
  void set_title(const std::string& title) { title_ = title; }

 private:
  PageRecordSink* page_;
  PageRecords records_;
  std::vector<PageQuestion> coming_;  // for the next slide
  QuestionPace pace_;                 // as the terminal's --quiz paces them
  std::string title_;                 // said once, then cleared
  int pass_first_ = 0;                // the pass's first slide, 0 before it has one
};

#endif  // LESSON_PAGE_VIEW_H_
