/*
 * Opens what the options ask for and attaches the matching views to a trace, giving up at the
 * first failure with one reported line. A run calls open(), then add_to() once it has a trace, and
 * the finishing calls after the dialogue. The trace receives pointers to members of this object,
 * which must therefore stay alive while the trace uses them.
 */
#include "lesson_views.h"

#include <cerrno>
#include <new>
#include <string>

#include "diagnostics.h"
#include "notes_file.h"
#include "shell_quote.h"

LessonViews::LessonViews(const Options& options)
    : options_(options), pictures_view_(&pictures_, options.trace_format == TraceFormat::json) {}

bool LessonViews::open() {
  if (!options_.notes.empty()) {
    std::string trouble;
    try {
      // Running out of memory here becomes an ordinary message, so the caller sees false rather
      // than an exception.
      trouble = read_notes_file(std::string(options_.notes), &notes_);
    } catch (const std::bad_alloc&) {
      trouble = "no memory is left to read the notes";
    }
    if (!trouble.empty()) {
      report(trouble);
      return false;
    }
  }
  if (options_.quiz && !quiz_.open()) {
    report("--quiz needs a terminal to ask on (/dev/tty), and there is none; try 'avl --help'");
    return false;
  }
  if (options_.step && !player_.open()) {
    report("--step needs a terminal to pause on (/dev/tty), and there is none; try 'avl --help'");
    return false;
  }
  if (!options_.trace_dir.empty()) {
    const std::string trouble = pictures_.open(std::string(options_.trace_dir));
    if (!trouble.empty()) {
      report(trouble);
      return false;
    }
  }
  if (!options_.html.empty()) {
    const std::string html(options_.html);
    // Checked after the pictures are set up and before page_ opens anything, so a clash ends the
    // run first.
    if (pictures_.would_name(html)) {
      report({"the lesson page ", shell_quoted(html),
              " would take the name of one of the pictures: name another file"});
      return false;
    }
    const std::string trouble = page_.open(html);
    if (!trouble.empty()) {
      report(trouble);
      return false;
    }
  }
  return true;
}

void LessonViews::add_to(Trace* trace, LessonHeading* heading) {
  if (options_.quiz) {
    quiz_view_.set_stream(trace->stream());
    quiz_view_.set_ask_all(options_.quiz_all);
    trace->add_view(&quiz_view_);
  }
  // The page first: it is told of a step before the files are.
  if (!options_.html.empty()) trace->add_view(&page_view_);
  if (!options_.trace_dir.empty()) trace->add_view(&pictures_view_);
  // The player last: a pause follows what every other view did.
  if (options_.step) {
    // Built this late because it needs the trace's stream. A second call would destroy the view an
    // earlier trace still points to.
    player_view_.emplace(&player_, trace->stream());
    trace->add_view(&*player_view_);
  }
  // The notes' title replaces the heading's, so the caller passes the heading to the stream only
  // after this call.
  if (!notes_.empty()) {
    trace->set_notes(&notes_);
    heading->title = notes_.title();
    pictures_view_.set_title(notes_.title());
    page_view_.set_title(notes_.title());
  }
  pictures_view_.set_show_height(options_.show_height);
}

// May be called without open() having run, when main() finds too little memory to try.
void LessonViews::stop_early_for_memory() { page_.stop_early(ENOMEM); }

// Also called when no page was asked for.
std::string LessonViews::finish_page() { return page_.finish(); }

void LessonViews::report_notes_never_shown() const {
  if (notes_.empty()) return;
  const std::string unshown = notes_.never_given();
  if (!unshown.empty()) {
    report({"the notes ", shell_quoted(options_.notes), " for ", unshown,
            " were never shown: past the lesson's end (its last step is ",
            std::to_string(notes_.last_step()), ", in operation ",
            std::to_string(notes_.last_operation()), "), or where it shows nothing"});
  }
}

void LessonViews::finish_quiz(bool after_typed_prompt) { quiz_.finish(after_typed_prompt); }
