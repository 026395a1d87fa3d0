// Runs the built program as a child process, for tests of its whole dialogue.
#ifndef RUN_PROGRAM_H_
#define RUN_PROGRAM_H_

#include <string>

struct ProgramRun {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // exit status, or -1 when it did not exit normally
  bool timed_out = false;
};

// Runs `path` with `input` as its standard input (a file, so every answer is
// already waiting) and returns what it wrote. Kills it after `timeout_ms`.
ProgramRun run_program(const std::string& path, const std::string& input, int timeout_ms = 20000);

#endif  // RUN_PROGRAM_H_
