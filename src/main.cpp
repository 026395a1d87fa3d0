// avl: an interactive console program over an AVL tree of integers.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "avl_tree.h"
#include "console.h"
#include "menu_loop.h"
#include "options.h"
#include "trace.h"
#include "trace_terminal.h"

#ifndef AVL_VERSION
#define AVL_VERSION "unknown"
#endif

namespace {

node* root = nullptr;  // The one tree of the run; empty at start.

// Writes "avl: <what>" as a line on standard error, in one write and without
// taking memory, which may be what ran out.
void report(const std::string& what) {
  char line[512];
  const size_t room = sizeof line - 6;
  const size_t length = what.size() < room ? what.size() : room;
  constexpr std::string_view kPrefix = "avl: ";
  std::copy(kPrefix.begin(), kPrefix.end(), line);
  std::copy(what.begin(), what.begin() + static_cast<std::ptrdiff_t>(length), line + 5);
  line[5 + length] = '\n';
  (void)!::write(STDERR_FILENO, line, length + 6);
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

// Returns true when `path` is a directory, made now if it was not there.
bool usable_directory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  switch (options.action) {
    case Options::Action::mistake:
      report(options.mistake + "; try 'avl --help'");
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

  std::unique_ptr<Trace> trace;
  StepPauses pauses;
  if (options.trace || !options.trace_dir.empty()) {
    if (options.step && !pauses.open()) {
      report("--step needs a terminal to pause on (/dev/tty), and there is none; try 'avl --help'");
      return kStatusTrouble;
    }
    if (!options.trace_dir.empty() && !usable_directory(options.trace_dir)) {
      report("cannot write pictures to '" + options.trace_dir + "': " + std::strerror(errno));
      return kStatusTrouble;
    }
    trace.reset(new (std::nothrow) Trace(options.trace_format, 0, STDERR_FILENO));
    if (trace == nullptr) {
      (void)!::write(STDERR_FILENO, Trace::kOutOfMemory, sizeof Trace::kOutOfMemory - 1);
    } else {
      trace->set_colour(
          use_colour(options.colour, STDERR_FILENO, std::getenv("TERM"), std::getenv("NO_COLOR")));
      if (options.step) trace->set_pauses(&pauses);
      trace->set_picture_directory(options.trace_dir);
      trace->set_files_only(!options.trace);
    }
  }
  int status = menu_loop(root, trace != nullptr ? trace->hooks() : MenuHooks{});
  // Everything written goes out before the tree is freed, which takes a while
  // for a large tree: the user sees the last words at once.
  status = finish(status);
  trace.reset();
  destroy_tree(root);
  root = nullptr;
  return status;
}
