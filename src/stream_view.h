// The trace's own stream as a view of the lesson: the narration as it is
// said and each step's picture, as text (sentences wrapped to the width,
// drawings top-down or sideways, marks in colour), as Graphviz, or each step
// as a JSON record; written a block at a time, after what the dialogue wrote
// before it, the legend first.
#ifndef STREAM_VIEW_H_
#define STREAM_VIEW_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lesson_json.h"
#include "lesson_step.h"
#include "trace_format.h"
#include "trace_stream.h"

class StreamView : public LessonView {
 public:
  // A stream written to `fd`, `width` columns wide, or, when `width` is 0,
  // as wide as COLUMNS or the terminal on `fd`, asked again every pass.
  StreamView(TraceFormat format, size_t width, int fd);
  // A stream appended to `*sink`; `shares_terminal` says whether it reads as
  // one stream with the console's output.
  StreamView(TraceFormat format, size_t width, std::string* sink, bool shares_terminal);

  void set_colour(bool on) { colour_ = on; }
  // Says `heading` before the legend: the notes' title, the drill's seed.
  void set_heading(const LessonHeading& heading) { heading_ = heading; }
  // Draws each node's height beside its balance factor (--show=height).
  void set_show_height(bool on) { show_height_ = on; }
  bool show_height() const { return show_height_; }
  // Returns the step's picture as the text stream draws it, a blank line
  // after it.
  std::string drawing(const LessonStep& step) const;
  // Shows nothing on the stream: only the other views show the lesson.
  void set_quiet(bool on) { quiet_ = on; }

  // Every format shows the steps of passes that drew nothing (the JSON
  // records them, the text and Graphviz their notes); Graphviz numbers equal
  // values for the whole lesson, and the JSON records keep each node's id.
  StepNeeds needs() const override {
    StepNeeds needs;
    needs.words = true;
    needs.lasting_tags = format_ == TraceFormat::dot;
    needs.lasting_ids = format_ == TraceFormat::json;
    return needs;
  }
  bool working() const override { return stream_.working() && !quiet_; }
  void said(const std::string& sentence) override;
  bool show(const LessonStep& step) override;
  void pass_done(const PassExchange& exchange) override {
    (void)exchange;
    send();
  }
  std::string failure() const override { return ""; }  // it stops in silence

  // A pass begins: the width is asked for again where it follows the terminal.
  void pass_begins();
  // Writes what the block holds so far, the legend first in the run.
  void send();
  // Writes the block out now, as send() does; returns what the pass showed
  // in it, legend and line breaks aside: the page a pause follows.
  std::string write_out();
  // Writes `line` at once, after what the dialogue wrote: a failure to say.
  void say_now(std::string_view line);
  // Says at once why a view stopped (`failure`, one line), as a record in
  // JSON.
  void say_failure(std::string_view failure);
  // Says at once that the trace stops for lack of memory: `text_line`, or
  // its JSON record.
  void say_out_of_memory(std::string_view text_line);
  // Gives back the block's spare memory; returns true when it gave any.
  bool give_back();
  // Drops the block, for lack of memory.
  void forget();

  size_t width() const { return width_; }
  bool colour() const { return colour_; }
  bool stream_working() const { return stream_.working(); }
  TraceFormat format() const { return format_; }

  // Returns the legend as the stream starts with it, `width` columns wide.
  static std::string legend(TraceFormat format, size_t width);
  // Returns the heading and the legend, as the stream starts with them.
  std::string opening() const;

 private:
  TraceFormat format_;
  size_t width_;
  TraceStream stream_;
  bool follow_terminal_ = false;  // width_ is asked again every pass
  bool shares_terminal_ = false;
  bool colour_ = false;
  bool quiet_ = false;
  bool legend_sent_ = false;
  LessonJson json_;  // the records' node ids
  LessonHeading heading_;
  bool show_height_ = false;
  std::string block_;
};

#endif  // STREAM_VIEW_H_
