// The built program on streams that fail or make it wait: a failure is
// reported on standard error with status 2, never passed off as the user's
// answer, and waiting on a stream changes no byte of the dialogue.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue_texts.h"
#include "run_program.h"
#include "scratch_directory.h"

namespace {

using namespace texts;
using Input = Surroundings::Input;
using Output = Surroundings::Output;

struct Trouble {
  const char* name;
  Surroundings where;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

TEST(StreamTrouble, FailingStreamsEndTheRunWithStatusTwo) {
  const std::string session = "1 5 y 4 n\n";
  Surroundings no_output, full, reader_gone, no_input, directory;
  no_output.output = Output::closed;
  full.output = Output::full;
  Surroundings version_full = full, help_full = full;
  version_full.args = {"--version"};
  help_full.args = {"--step", "--help"};
  reader_gone.output = Output::reader_gone;
  Surroundings mistake_unsaid;  // nowhere to say it: ends at once all the same
  mistake_unsaid.error = Surroundings::Error::closed;
  mistake_unsaid.args = {"--bogus"};
  no_input.input = Input::closed;
  directory.input = Input::directory;
  const std::vector<Trouble> cases = {
      {"standard output closed", no_output, session, "", "avl: write error: Bad file descriptor\n",
       2},
      {"standard output full", full, session, "", "avl: write error: No space left on device\n", 2},
      {"--version on a full disk", version_full, "", "",
       "avl: write error: No space left on device\n", 2},
      {"--help on a full disk", help_full, "", "", "avl: write error: No space left on device\n",
       2},
      {"reader gone, SIGPIPE ignored", reader_gone, session, "", "avl: write error: Broken pipe\n",
       2},
      {"a wrong command line with standard error closed", mistake_unsaid, session, "", "", 2},
      // The menu was written before the read failed, and still goes out.
      {"standard input closed", no_input, "", kMenu, "avl: read error: Bad file descriptor\n", 2},
      {"a directory as standard input", directory, "", kMenu, "avl: read error: Is a directory\n",
       2},
  };
  for (const Trouble& t : cases) {
    SCOPED_TRACE(t.name);
    Surroundings where = t.where;
    where.timeout_ms = 5000;
    ProgramRun run = run_program(AVL_BINARY, t.input, where);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, t.out);
    EXPECT_EQ(run.err, t.err);
    EXPECT_EQ(run.status, t.status);
  }
}

TEST(StreamTrouble, AGoneReaderOfStandardOutputKillsAsInAnyFilter) {
  // Traced or not, and after any number of trace writes (which hold SIGPIPE
  // off for themselves), a reader gone from standard output ends the run by
  // SIGPIPE, as `avl -t < lesson | head` expects.
  std::string session;
  while (session.size() < 200000) session += "1 5 y\n";
  const ScratchDirectory scratch;
  const std::string page = "--html=" + scratch.path + "/page.html";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"-t"}, {"--trace=dot"}, {page}, {"-t", page}}) {
    SCOPED_TRACE(args.empty() ? "untraced" : args.back());
    Surroundings where;
    where.output = Output::reader_gone_signalled;
    where.args = args;
    const ProgramRun run = run_program(AVL_BINARY, session, where);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.err.find("avl: write error"), std::string::npos);
  }
}

TEST(StreamTrouble, NonBlockingOutputOnASmallPipeDrainedLate) {
  // The program meets EAGAIN on nearly every write and must wait each one out;
  // the output is many times the pipe's size and holds a traversal longer
  // than the program's output buffer.
  std::string input, expected;
  std::string values;
  for (int i = 0; i < 20000; ++i) {
    input += "1 " + std::to_string(i) + " y\n";
    expected += kMenu + kValue + kAgain;
    values += std::to_string(i) + " ";
  }
  input += "4 y 7\n";
  expected += kMenu + values + kAgain + kMenu + kTerminated;
  Surroundings slow;
  slow.nonblocking_output = true;
  slow.pipe_size = 4096;
  slow.drain_delay_ms = 300;
  slow.timeout_ms = 20000;
  ProgramRun run = run_program(AVL_BINARY, input, slow);
  EXPECT_FALSE(run.timed_out);
  EXPECT_GT(values.size(), size_t{1} << 16);
  EXPECT_EQ(run.out.size(), expected.size());
  EXPECT_TRUE(run.out == expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
}

// A session whose trace is far larger than any pipe or the size limit below:
// 600 insertions (each drawn once the tree is small, summed up after 2000
// values is not reached, so every block is a drawing) and a traversal.
std::string long_traced_session() {
  std::string input;
  for (int i = 0; i < 600; ++i) input += "1 " + std::to_string((i * 7919) % 1000) + " y\n";
  return input + "4 y 7\n";
}

TEST(StreamTrouble, TheTracesStreamFailingNeverTouchesTheDialogue) {
  using Error = Surroundings::Error;
  const std::string input = long_traced_session();
  Surroundings plain;
  plain.timeout_ms = 10000;
  const ProgramRun untraced = run_program(AVL_BINARY, input, plain);
  ASSERT_EQ(untraced.status, 1);
  plain.args = {"--trace"};
  const ProgramRun traced = run_program(AVL_BINARY, input, plain);
  ASSERT_GT(traced.err.size(), size_t{1} << 17);

  struct Case {
    const char* name;
    Error error;
    bool nonblocking;
    int pipe_size;
    int drain_delay_ms;
    bool whole_trace;  // the trace still arrives in full
  };
  const std::vector<Case> cases = {
      {"reader gone, SIGPIPE at its default", Error::reader_gone, false, 0, 0, false},
      {"file-size limit reached (SIGXFSZ)", Error::size_limited, false, 0, 0, false},
      {"disk full", Error::full, false, 0, 0, false},
      {"closed", Error::closed, false, 0, 0, false},
      {"non-blocking pipe of 4 KiB drained late", Error::pipe, true, 4096, 300, true},
      {"blocking pipe of 4 KiB: partial writes", Error::pipe, false, 4096, 0, true},
  };
  for (const std::string format : {"--trace", "--trace=dot"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(format + ", standard error " + c.name);
      Surroundings where;
      where.args = {format};
      where.error = c.error;
      where.nonblocking_error = c.nonblocking;
      where.error_pipe_size = c.pipe_size;
      where.drain_delay_ms = c.drain_delay_ms;
      where.timeout_ms = 10000;
      const ProgramRun run = run_program(AVL_BINARY, input, where);
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.out == untraced.out) << run.out.size() << " of " << untraced.out.size();
      if (c.whole_trace && format == "--trace") {
        EXPECT_TRUE(run.err == traced.err);
      }
    }
  }
}

TEST(StreamTrouble, LastWordsNeverEndTheRun) {
  // The page's closing line comes after the dialogue: on a standard error
  // past a file-size limit or without a reader it must not end the run by
  // SIGXFSZ or SIGPIPE, nor change its status. Under a file-size limit of
  // 4 KiB the page cannot be written either, so its closing line is owed.
  const std::string input = long_traced_session();
  Surroundings plain;
  plain.timeout_ms = 10000;
  const ProgramRun untraced = run_program(AVL_BINARY, input, plain);
  ASSERT_EQ(untraced.status, 1);
  const ScratchDirectory scratch;
  const std::string page = "--html=" + scratch.path + "/page.html";
  Surroundings size_limited;
  size_limited.error = Surroundings::Error::size_limited;
  size_limited.error_size_limit = 4096;
  Surroundings reader_gone;
  reader_gone.error = Surroundings::Error::reader_gone;
  reader_gone.limits = {{RLIMIT_FSIZE, 4096}};
  struct Case {
    const char* name;
    Surroundings where;
  };
  for (const Case& c : {Case{"standard error past a file-size limit", size_limited},
                        Case{"standard error without a reader", reader_gone}}) {
    for (const std::string trace : {"--trace", "--trace=dot", "--trace=json"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + trace);
      Surroundings where = c.where;
      where.args = {trace, page};
      where.timeout_ms = 10000;
      const ProgramRun run = run_program(AVL_BINARY, input, where);
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.out == untraced.out);
    }
  }
}

// Returns the lines of `text`; the last one need not end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Returns true when `line` reads as one JSON object: braces around it, and
// its strings closed, so that no plain text sits in or after it.
bool one_json_object(const std::string& line) {
  if (line.size() < 2 || line.front() != '{' || line.back() != '}') return false;
  bool in_string = false;
  int depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0 && i + 1 != line.size()) return false;
    } else if (std::string_view(" ,:-0123456789.eEtrufalsn").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return !in_string && depth == 0;
}

TEST(StreamTrouble, AJsonStreamCarriesJsonOnlyEvenWhenSomethingFails) {
  const ScratchDirectory scratch;
  const std::string page = scratch.path + "/page.html";
  const std::string input = long_traced_session();
  Surroundings no_output, full, page_too_large, no_terminal;
  no_output.output = Output::closed;
  full.output = Output::full;
  page_too_large.limits = {{RLIMIT_FSIZE, 300 << 10}};  // the page stops after a few slides
  page_too_large.args = {"--html=" + page};
  no_terminal.new_session = true;
  no_terminal.args = {"--quiz"};
  struct Case {
    const char* name;
    Surroundings where;
    std::string last_line;   // "" where only a line's start is known
    std::string line_start;  // of a line said in the stream's order
    int status;
  };
  const std::vector<Case> cases = {
      {"standard output closed", no_output, "{\"error\":\"write error: Bad file descriptor\"}", "",
       2},
      {"standard output full", full, "{\"error\":\"write error: No space left on device\"}", "", 2},
      {"the page too large to write", page_too_large, "",
       "{\"error\":\"the lesson page '" + page + "' stops after slide ", 1},
      {"--quiz without a terminal", no_terminal,
       "{\"error\":\"--quiz needs a terminal to ask on (/dev/tty), and there is none; try 'avl "
       "--help'\"}",
       "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surroundings where = c.where;
    where.args.insert(where.args.begin(), "--trace=json");
    where.timeout_ms = 10000;
    const ProgramRun run = run_program(AVL_BINARY, input, where);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, c.status);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.back(), '\n');
    const std::vector<std::string> lines = lines_of(run.err);
    for (const std::string& line : lines) {
      EXPECT_TRUE(one_json_object(line)) << line;
    }
    if (!c.last_line.empty()) {
      EXPECT_EQ(lines.back(), c.last_line);
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.compare(0, c.line_start.size(), c.line_start) == 0;
    }));
  }
}

// Runs `script` with sh in `directory`, $AVL naming the program.
ProgramRun run_shell(const std::string& directory, const std::string& script) {
  Surroundings where;
  where.args = {"-c", "cd \"$1\" || exit 126; AVL=\"$2\"; " + script, "sh", directory, AVL_BINARY};
  where.timeout_ms = 10000;
  return run_program("/bin/sh", "", where);
}

TEST(StreamTrouble, AReaderGoneFromStandardOutputLeavesThePageInPlace) {
  // `avl --html=page.html < lesson | head -c 10`: SIGPIPE ends the run, and
  // the page, written beside its name so far, takes the name first.
  const ScratchDirectory scratch;
  std::string input;
  for (int i = 0; i < 300; ++i) input += "1 " + std::to_string((i * 37) % 101) + " y\n";
  std::ofstream(scratch.path + "/lesson.txt") << input << "4 n\n";
  for (const char* trace : {"", "-t "}) {
    SCOPED_TRACE(trace);
    const ProgramRun run = run_shell(
        scratch.path, std::string("$AVL ") + trace +
                          "--html=page.html < lesson.txt 2>/dev/null | head -c 10 >/dev/null; "
                          "ls; grep -c 'id=\"records\"' page.html");
    EXPECT_EQ(run.out, "lesson.txt\npage.html\n1\n");
    std::remove((scratch.path + "/page.html").c_str());
  }
}

TEST(StreamTrouble, AnIgnoredSignalStaysIgnored) {
  // The page catches the signals that end a run, to put itself in place
  // first; one the user's shell ignores must stay ignored, and the run go on.
  const ScratchDirectory scratch;
  for (const char* signal : {"USR1", "HUP", "TERM"}) {
    SCOPED_TRACE(signal);
    const ProgramRun run =
        run_shell(scratch.path, std::string("rm -f in; mkfifo in; (trap '' ") + signal +
                                    "; exec $AVL --html=page.html <in >out) & exec 3>in; "
                                    "printf '1 5 y 1 3 y ' >&3; sleep 0.3; kill -s " +
                                    signal +
                                    " $!; sleep 0.2; printf '4 n\\n' >&3; exec 3>&-; wait $!; "
                                    "echo $?; tail -c 31 out; echo; ls");
    EXPECT_EQ(run.out, "0\n3 5 \n\nDo you want to continue? \nin\nout\npage.html\n");
  }
}

}  // namespace
