// The picture files of --trace-dir as a view of the lesson's steps: the
// legend first, then each drawn step as a Graphviz file named in step order,
// and, when asked, the step's JSON record beside it.
#ifndef PICTURE_FILES_VIEW_H_
#define PICTURE_FILES_VIEW_H_

#include <string>

#include "lesson_json.h"
#include "lesson_step.h"
#include "picture_files.h"

class PictureFilesView : public LessonView {
 public:
  // `files` must outlive the view; with `json`, a ".json" file joins each
  // ".dot" one.
  PictureFilesView(PictureFiles* files, bool json) : files_(files), json_(json) {}

  // Says `title` (the notes') atop the legend.
  void set_title(const std::string& title) { title_ = title; }
  // Draws each node's height beside its balance factor (--show=height).
  void set_show_height(bool on) { show_height_ = on; }

  // Each node keeps its number among equal values from file to file.
  StepNeeds needs() const override {
    StepNeeds needs;
    needs.lasting_tags = true;
    return needs;
  }
  bool working() const override { return files_->working(); }
  bool show(const LessonStep& step) override;
  std::string failure() const override { return files_->failure(); }

 private:
  PictureFiles* files_;
  bool json_;
  bool legend_written_ = false;
  std::string title_;
  bool show_height_ = false;
  LessonJson records_;
};

#endif  // PICTURE_FILES_VIEW_H_
