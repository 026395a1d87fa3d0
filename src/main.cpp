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
#include "menu_loop.h"
#include "options.h"
#include "trace.h"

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
  if (options.trace) {
    const size_t width = trace_width(std::getenv("COLUMNS"), STDERR_FILENO);
    trace.reset(new (std::nothrow) Trace(options.trace_format, width, STDERR_FILENO));
    if (trace == nullptr)
      (void)!::write(STDERR_FILENO, Trace::kOutOfMemory, sizeof Trace::kOutOfMemory - 1);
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
