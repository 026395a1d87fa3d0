#include "stream_view.h"

#include <cstdlib>
#include <new>

#include "console.h"
#include "diagnostics.h"
#include "lesson_drill.h"
#include "lesson_notes.h"
#include "memory_failure.h"
#include "terminal_facts.h"
#include "trace_terminal.h"
#include "trace_words.h"
#include "tree_drawing.h"

namespace {

// Empties `*text`; gives its buffer back when it is large, so that a block
// drawn once for a large tree does not hold memory for the rest of the run.
void release_large(std::string* text) {
  constexpr size_t kKeep = size_t{16} << 10;
  if (text->capacity() > kKeep) {
    std::string().swap(*text);
  } else {
    text->clear();
  }
}

}  // namespace

StreamView::StreamView(TraceFormat format, size_t width, int fd)
    : format_(format),
      width_(width),
      stream_(fd),
      follow_terminal_(width == 0),
      shares_terminal_(same_file_as_standard_output(fd)) {}

StreamView::StreamView(TraceFormat format, size_t width, std::string* sink, bool shares_terminal)
    : format_(format), width_(width), stream_(sink), shares_terminal_(shares_terminal) {}

void StreamView::pass_begins() {
  block_.clear();
  if (follow_terminal_) width_ = trace_width(std::getenv("COLUMNS"), stream_.fd());
}

void StreamView::said(const std::string& sentence) {
  if (quiet_ || format_ == TraceFormat::json) return;  // said in the next record, if any
  if (format_ == TraceFormat::dot) {
    block_ += "// " + sentence + "\n";
  } else {
    block_ += wrap(sentence, width_);
  }
}

bool StreamView::show(const LessonStep& step) {
  if (quiet_) return true;  // nothing it draws would be written
  // The teacher's note, before the picture it goes with (in Graphviz, in
  // its caption; in JSON, its own field).
  if (format_ == TraceFormat::text) {
    for (const std::string& line : note_lines(step.note)) block_ += wrap("note: " + line, width_);
  } else if (format_ == TraceFormat::dot && !step.drawn) {
    for (const std::string& line : note_lines(step.note)) block_ += "// note: " + line + "\n";
  }
  if (format_ == TraceFormat::json) {
    block_ += json_.record(step) + "\n";
  } else if (step.kind == StepKind::words) {
    return true;  // its words were said as they came
  } else if (!step.drawn) {
    block_ += format_ == TraceFormat::dot ? "// " + step.summary + "\n" : step.summary + "\n";
    return true;  // a tree too large to draw: no pause
  } else if (format_ == TraceFormat::dot) {
    block_ +=
        draw_dot(step.tree, "step " + std::to_string(step.number), step.caption, show_height_);
  } else {
    block_ += drawing(step);
  }
  return true;
}

std::string StreamView::drawing(const LessonStep& step) const {
  const DrawingStyle style{colour_, show_height_};
  const std::string text = draw_top_down(step.tree, width_, style);
  // A blank line ends each picture, so that one stands apart from the next.
  return (text.empty() ? draw_sideways(step.tree, style) : text) + "\n";
}

void StreamView::send() {
  if (block_.empty() || quiet_) {
    release_large(&block_);
    return;
  }
  write_out();
  release_large(&block_);
}

std::string StreamView::write_out() {
  std::string page = block_;
  Console& io = console();
  io.flush();  // what the dialogue wrote comes first
  if (!legend_sent_) {
    legend_sent_ = true;
    block_.insert(0, opening());
  }
  if (shares_terminal_ && !io.at_line_start()) block_.insert(0, 1, '\n');
  stream_.write(block_);
  block_.clear();
  return page;
}

void StreamView::say_now(std::string_view line) {
  console().flush();
  stream_.write(line);
}

void StreamView::say_failure(std::string_view failure) {
  say_now(diagnostic_line(failure, format_ == TraceFormat::json));
}

void StreamView::say_out_of_memory(std::string_view text_line) {
  say_now(format_ == TraceFormat::json ? std::string_view(LessonJson::kOutOfMemory) : text_line);
}

bool StreamView::give_back() {
  const size_t held = block_.capacity();
  // Copied anew, it lands low in the heap, so that its old place can go
  // back with the free top of the heap.
  if (!ran_to_end([this] { std::string(block_).swap(block_); })) return false;
  return held != block_.capacity();
}

void StreamView::forget() { std::string().swap(block_); }

std::string StreamView::opening() const {
  if (format_ == TraceFormat::json) return LessonJson::header(heading_) + "\n";
  std::vector<std::string> said;
  if (!heading_.title.empty()) said.push_back("lesson: " + heading_.title);
  if (heading_.drill_operations > 0) said.push_back(drill_line(heading_));
  std::string text;
  for (const std::string& sentence : said) {
    text += format_ == TraceFormat::text ? wrap(sentence, width_) : "// " + sentence + "\n";
  }
  std::string opened = legend(format_, width_);
  if (show_height_) {
    // After the legend's paragraphs, before the blank line that ends it.
    const std::string heights = format_ == TraceFormat::text ? wrap(kHeightLegend, width_) : "";
    std::string dotted;
    for (const std::string& row : wrapped_lines(kHeightLegend, kCaptionWidth)) {
      dotted += "// " + row + "\n";
    }
    opened = format_ == TraceFormat::text ? opened.substr(0, opened.size() - 1) + heights + "\n"
                                          : opened + dotted;
  }
  return text + opened;
}

std::string StreamView::legend(TraceFormat format, size_t width) {
  if (format == TraceFormat::json) return LessonJson::header() + "\n";
  std::string text;
  for (const char* paragraph : kLegend) {
    if (format == TraceFormat::text) {
      text += wrap(paragraph, width);
      continue;
    }
    for (const std::string& row : wrapped_lines(paragraph, kCaptionWidth)) {
      text += "// " + row + "\n";
    }
  }
  return format == TraceFormat::text ? text + "\n" : text;
}
