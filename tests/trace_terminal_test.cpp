// The trace's colours on a terminal and on a pipe: --color's choices, TERM
// and NO_COLOR, and standard error deciding, not standard output.
#include "trace_terminal.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "lesson_on_terminal.h"
#include "run_program.h"

namespace {

// Sets an environment variable (or unsets it, for nullptr) for the scope: a
// child forked meanwhile inherits it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(Colour, AutoColoursATerminalUnlessTermIsDumbOrNoColorIsSet) {
  const std::string green_leaf = "\x1b[1;32m*3[0]\x1b[0m";
  struct Case {
    const char* name;
    const char* term;
    const char* no_color;
    std::vector<std::string> args;
    bool coloured;
  };
  const std::vector<Case> cases = {
      {"auto on a terminal", "xterm", nullptr, {"--trace"}, true},
      {"--color=auto on a terminal", "xterm", nullptr, {"--trace", "--color=auto"}, true},
      {"TERM=dumb", "dumb", nullptr, {"--trace"}, false},
      {"NO_COLOR", "xterm", "1", {"--trace"}, false},
      {"NO_COLOR, but --colour", "xterm", "1", {"--trace", "--colour"}, true},
      {"--colour=never", "xterm", nullptr, {"--trace", "--colour=never"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable term("TERM", c.term), no_color("NO_COLOR", c.no_color);
    LessonOnTerminal run("1 3 y 7", false, c.args);
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find(green_leaf) != std::string::npos, c.coloured) << run.seen();
    EXPECT_EQ(run.seen().find('*') != std::string::npos, true);  // marks stay either way
  }
  // Standard error decides, not standard output: on a pipe, auto is plain and
  // always colours.
  for (const auto& [args, coloured] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{"--trace"}, false},
           {{"--trace", "--color=auto"}, false},
           {{"--trace", "--color=always"}, true},
           {{"--trace", "--colour=always"}, true}}) {
    Surroundings where;
    where.args = args;
    where.environment = {{"TERM", "xterm"}, {"NO_COLOR", ""}};
    const ProgramRun run = run_program(AVL_BINARY, "1 3 y 7", where);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find(green_leaf) != std::string::npos, coloured) << args.back();
  }
  Surroundings empty;
  empty.args = {"--trace", "--color="};
  const ProgramRun refused = run_program(AVL_BINARY, "7", empty);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "avl: unknown colour choice '' (auto, always or never); try 'avl --help'\n");
}

}  // namespace
