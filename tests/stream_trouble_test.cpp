// The built program on streams that fail or make it wait: a failure is
// reported on standard error with status 2, never passed off as the user's
// answer, and waiting on a stream changes no byte of the dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "run_program.h"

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
  reader_gone.output = Output::reader_gone;
  no_input.input = Input::closed;
  directory.input = Input::directory;
  const std::vector<Trouble> cases = {
      {"standard output closed", no_output, session, "", "avl: write error: Bad file descriptor\n",
       2},
      {"standard output full", full, session, "", "avl: write error: No space left on device\n", 2},
      {"reader gone, SIGPIPE ignored", reader_gone, session, "", "avl: write error: Broken pipe\n",
       2},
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

}  // namespace
