/*
 * Turns each drawn lesson step into a Graphviz file, the legend ahead of the first, and returns
 * false at the first write that fails.
 */
#include "picture_files_view.h"

#include <vector>

#include "trace_words.h"
#include "tree_drawing.h"

bool PictureFilesView::show(const LessonStep& step) {
  if (!step.drawn) return true;  // a tree too large to draw: no file
  // Tested only after undrawn steps have returned, so a lesson that draws nothing leaves no legend
  // either.
  if (!legend_written_) {
    // The legend comes first, as a picture of its own.
    legend_written_ = true;
    std::vector<std::string> caption;
    if (!title_.empty()) caption = wrapped_lines("lesson: " + title_, kCaptionWidth);
    for (const char* paragraph : kLegend) {
      for (std::string& row : wrapped_lines(paragraph, kCaptionWidth)) {
        caption.push_back(std::move(row));
      }
    }
    if (show_height_) {
      for (std::string& row : wrapped_lines(kHeightLegend, kCaptionWidth)) {
        caption.push_back(std::move(row));
      }
    }
    if (!files_->write("0000-legend.dot", draw_dot_legend(caption))) return false;
  }
  // "done" marks the finished shape, passed as "": step 3 of "insert 30" becomes
  // "0003-insert-30.dot".
  const std::string name =
      picture_file_name(step.number, step.operation, step.what == "done" ? "" : step.what);
  const std::string dot =
      draw_dot(step.tree, "step " + std::to_string(step.number), step.caption, show_height_);
  if (!files_->write(name, dot)) return false;
  // The record reuses the picture's name less its last four characters, ".dot", so the two stay
  // paired.
  if (!json_) return true;
  // Beside "0003-insert-30.dot", "0003-insert-30.json".
  return files_->write(name.substr(0, name.size() - 4) + ".json", records_.record(step) + "\n");
}
