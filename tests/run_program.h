// Runs the built program as a child process, for tests of its whole dialogue.
#ifndef RUN_PROGRAM_H_
#define RUN_PROGRAM_H_

#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  bool timed_out = false;
};

// Where the child's standard streams lead.
struct Surroundings {
  enum class Input {
    file,       // a file holding the input: every answer is already waiting
    closed,     // no standard input at all
    directory,  // opened, but cannot be read
  };
  enum class Output {
    pipe,                   // a pipe the test reads
    closed,                 // no standard output at all
    full,                   // /dev/full: every write fails for want of space
    reader_gone,            // a pipe nobody reads, with SIGPIPE ignored
    reader_gone_signalled,  // a pipe nobody reads, SIGPIPE at its default
  };
  enum class Error {
    pipe,          // a pipe the test reads
    closed,        // no standard error at all
    full,          // /dev/full
    reader_gone,   // a pipe nobody reads, SIGPIPE left at its default
    size_limited,  // a file, under a file-size limit of `error_size_limit` bytes
  };
  Input input = Input::file;
  Output output = Output::pipe;
  Error error = Error::pipe;
  bool nonblocking_error = false;  // the error pipe's write end in O_NONBLOCK mode
  int error_pipe_size = 0;         // 0: the system's default
  long error_size_limit = 20480;
  bool nonblocking_output = false;  // the pipe's write end in O_NONBLOCK mode
  int pipe_size = 0;                // 0: the system's default
  int drain_delay_ms = 0;           // wait before reading the output at all
  bool error_into_output = false;   // standard error joins standard output, as on one terminal
  bool new_session = false;         // a session of its own: no controlling terminal
  std::vector<std::string> args;    // arguments after the program's name
  std::vector<std::pair<std::string, std::string>> environment;  // set, or unset when empty
  int timeout_ms = 20000;                                        // then the child is killed
  std::vector<std::pair<int, long>> limits;  // setrlimit(resource, value) in the child
  bool as_nobody = false;  // run as user and group 65534 when the tests run as root
};

// Runs `path` with `input` in `where` and returns what it wrote.
ProgramRun run_program(const std::string& path, const std::string& input,
                       const Surroundings& where = {});

#endif  // RUN_PROGRAM_H_
