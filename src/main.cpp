// avl: an interactive console program over an AVL tree of integers.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "avl_tree.h"
#include "console.h"
#include "diagnostics.h"
#include "drill_input.h"
#include "heap_settings.h"
#include "lesson_drill.h"
#include "lesson_views.h"
#include "menu_loop.h"
#include "options.h"
#include "shell_quote.h"
#include "stream_view.h"
#include "trace.h"
#include "trace_terminal.h"

#ifndef AVL_VERSION
#define AVL_VERSION "unknown"
#endif

namespace {

// Says what is wrong with the command line, the argument it names quoted,
// without taking memory from the heap unless the quoted argument needs
// more than the stack lends.
void report_mistake(const Options& options) {
  constexpr std::string_view kHint = "; try 'avl --help'";
  if (!options.names_argument) {
    report({options.mistake, options.mistake_after, kHint});
    return;
  }
  char near[1024];
  const size_t needed = shell_quoted_size(options.mistaken.size());
  char* const buffer = needed <= sizeof near ? near : static_cast<char*>(std::malloc(needed));
  const size_t length = buffer != nullptr ? shell_quote_into(options.mistaken, buffer, needed) : 0;
  const std::string_view quoted =
      length > 0 ? std::string_view(buffer, length) : "(too long to show)";
  report({options.mistake, quoted, options.mistake_after, kHint});
  if (buffer != near) std::free(buffer);
}

// Sends all output on its way; returns `status`, or kStatusTrouble after telling
// what failed when the console did.
int finish(int status) {
  Console& io = console();
  io.flush();
  if (!io.failed()) return status;
  report(io.failure());
  return kStatusTrouble;
}

// Returns true when a failed allocation can be reported as std::bad_alloc.
// Throwing one needs a little memory, which the C++ runtime sets aside as it
// starts, from the same heap: at the smallest memory limits the program can
// start under, it finds none, and a failure would end the program instead.
// Where this much is not there now, it was not there then either.
bool failures_can_be_reported() {
  constexpr size_t kRuntimeReserve = size_t{80} << 10;
  void* const room = std::malloc(kRuntimeReserve);
  std::free(room);  // kept in the heap, within the allowance, for the trace's first needs
  return room != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // What the process holds before it takes anything: the memory under a
  // limit is shared out from here (see heap_settings.h).
  const MemoryInUse at_start = memory_in_use();
  const Options options = parse_options(argc, argv);
  set_diagnostics_as_json(options.json_stream);
  switch (options.action) {
    case Options::Action::mistake:
      report_mistake(options);
      return kStatusTrouble;
    case Options::Action::help:
      console().write(kUsage);
      return finish(EXIT_SUCCESS);
    case Options::Action::version:
      console().write("avl " AVL_VERSION "\n");
      return finish(EXIT_SUCCESS);
    case Options::Action::dialogue:
      break;
  }

  // A drill is read as the lesson on standard input.
  LessonHeading heading;
  if (options.drill > 0) {
    heading.drill_operations = options.drill;
    heading.drill_seed = options.drill_seeded ? options.drill_seed : fresh_drill_seed();
    std::string trouble;
    try {
      trouble = feed_standard_input(drill_lesson(options.drill, heading.drill_seed));
    } catch (const std::bad_alloc&) {
      trouble = "no memory is left to make the drill";
    }
    if (!trouble.empty()) {
      report(trouble);
      return kStatusTrouble;
    }
    // The trace's stream says it first; without one, a line says it.
    if (!options.trace) report(drill_line(heading));
  }

  const bool lesson = options.trace || !options.trace_dir.empty() || !options.html.empty();
  const bool reportable = lesson && failures_can_be_reported();
  share_out_memory(at_start, lesson);
  struct DestroyAndFree {
    void operator()(Trace* t) const {
      t->~Trace();
      std::free(t);
    }
  };
  std::unique_ptr<Trace, DestroyAndFree> trace;
  LessonViews views(options);
  // Where failures could not be reported, any failed allocation of the
  // trace's would end the program: the run goes on untraced.
  if (reportable) {
    if (!views.open()) return kStatusTrouble;
    // Taken with malloc: the C++ runtime's nothrow new throws inside, which
    // is the failure that cannot be reported where memory is shortest.
    void* const room = std::malloc(sizeof(Trace));
    if (room != nullptr) trace.reset(new (room) Trace(options.trace_format, 0, STDERR_FILENO));
    if (trace != nullptr && !trace->ready()) trace.reset();
  }
  if (trace != nullptr) {
    trace->set_colour(
        use_colour(options.colour, STDERR_FILENO, std::getenv("TERM"), std::getenv("NO_COLOR")));
    views.add_to(trace.get(), &heading);
    trace->set_files_only(!options.trace);
    trace->stream()->set_heading(heading);
    trace->stream()->set_show_height(options.show_height);
  } else if (lesson) {
    say_on_standard_error(!options.trace        ? Trace::kPicturesOutOfMemory
                          : options.json_stream ? LessonJson::kOutOfMemory
                                                : Trace::kOutOfMemory);
    views.stop_early_for_memory();
  }
  node* root = nullptr;  // the one tree of the run
  int status = menu_loop(root, trace != nullptr ? trace->hooks() : MenuHooks{});
  const std::string page_trouble = views.finish_page();  // whole, whatever ended the dialogue
  // Everything written goes out before the tree is freed, which takes a while
  // for a large tree: the user sees the last words at once.
  status = finish(status);
  if (!page_trouble.empty()) report(page_trouble);
  if (trace != nullptr) views.report_notes_never_shown();
  // The score is the last thing said, on a line of its own even after a
  // prompt typed at on the same terminal.
  views.finish_quiz(isatty(STDOUT_FILENO) == 1 && !console().at_line_start());
  trace.reset();
  discard_tree(root);
  return status;
}
