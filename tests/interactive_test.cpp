// The program driven one answer at a time, as a person or a front end would:
// each answer is written only after the prompt it answers has arrived. A
// prompt held back in an output buffer makes these tests fail on a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue_texts.h"

namespace {

using texts::kAgain;
using texts::kMenu;
using texts::kValue;

// One exchange: wait until the output so far ends with `prompt`, then answer.
struct Step {
  std::string prompt;
  std::string answer;
};

const std::vector<Step> kScript = {
    {kMenu, "1\n"},
    {kValue, "5\n"},
    {kAgain, "y\n"},
    {kMenu, "3 5\n"},
    {kValue + texts::kFound + kAgain, "Y\n"},
    {kMenu, "4\n"},
    {"5 " + kAgain, "y\n"},
    {kMenu, "7\n"},
    {texts::kTerminated, ""},
};

// A running program and the two ends of its console.
struct Child {
  pid_t pid = -1;
  int to_child = -1;    // its standard input
  int from_child = -1;  // its standard output
};

// Reads from the child until its output ends with `prompt`; false on timeout.
bool await(const Child& child, const std::string& prompt, std::string* seen) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buf[4096];
  while (seen->size() < prompt.size() ||
         seen->compare(seen->size() - prompt.size(), prompt.size(), prompt) != 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    pollfd p{child.from_child, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    ssize_t n = read(child.from_child, buf, sizeof buf);
    if (n <= 0) return false;
    seen->append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Plays `script` against the child, then closes its input, and checks the
// whole transcript and the exit status.
void play_script(Child child, const std::vector<Step>& script, int expected_status) {
  std::string seen, expected;
  for (const Step& step : script) {
    expected += step.prompt;
    ASSERT_TRUE(await(child, step.prompt, &seen))
        << "no prompt " << testing::PrintToString(step.prompt) << " after "
        << testing::PrintToString(seen);
    ASSERT_EQ(seen, expected);
    if (!step.answer.empty()) {
      ASSERT_EQ(write(child.to_child, step.answer.data(), step.answer.size()),
                static_cast<ssize_t>(step.answer.size()));
    }
  }
  if (child.from_child != child.to_child) close(child.to_child);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), expected_status);
  // Nothing more after the last prompt.
  char byte;
  if (child.from_child != child.to_child) {
    EXPECT_EQ(read(child.from_child, &byte, 1), 0);
  }
  close(child.from_child);
}

// Starts the program with pipes for its input and output; `nonblocking`
// puts its input in O_NONBLOCK mode, so that it meets EAGAIN before each answer.
Child start_on_pipes(bool nonblocking) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  if (nonblocking) fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(AVL_BINARY, AVL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  return {pid, in[1], out[0]};
}

// Starts the program on a new terminal, line-buffered as a person has it, but
// with neither echo nor output translation, so the transcript holds the
// program's bytes alone.
Child start_on_terminal() {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
  std::string slave_name = ptsname(master);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    termios mode{};
    tcgetattr(slave, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &mode);
    dup2(slave, 0);
    dup2(slave, 1);
    close(master);
    execl(AVL_BINARY, AVL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return {pid, master, master};
}

TEST(Interactive, PromptsArriveOverPipesBeforeEachRead) {
  play_script(start_on_pipes(false), kScript, 1);
}

TEST(Interactive, NonBlockingInputAnsweredPromptByPromptThenClosed) {
  // Everything but the exit choice; then the input closes: status 0.
  std::vector<Step> script(kScript.begin(), kScript.end() - 2);
  script.push_back({kMenu, ""});
  play_script(start_on_pipes(true), script, 0);
}

TEST(Interactive, PromptsArriveOnATerminalBeforeEachRead) {
  play_script(start_on_terminal(), kScript, 1);
}

TEST(Interactive, EndOfFileTypedOnATerminal) {
  // Ctrl-D (VEOF) at the start of a line ends the input; after other bytes
  // it hands them over without a line break, so a second one is needed.
  const std::string eof = "\x04";
  const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
      {"at the choice prompt", {{kMenu, eof}}},
      {"at the value prompt", {{kMenu, "1\n"}, {kValue, eof}}},
      {"at the continue prompt", {{kMenu, "1\n"}, {kValue, "5\n"}, {kAgain, eof}}},
      {"in the middle of a choice, twice", {{kMenu, "4" + eof + eof}, {kAgain, ""}}},
      {"in the middle of a value, twice",
       {{kMenu, "1\n"}, {kValue, "4" + eof + "2" + eof + eof}, {kAgain, ""}}},
  };
  for (const auto& [name, script] : cases) {
    SCOPED_TRACE(name);
    play_script(start_on_terminal(), script, 0);
  }
}

// Runs the program traced with `input` from a file, its trace on a new
// terminal `columns` wide and COLUMNS unset, as in an ordinary shell; returns
// what the terminal showed.
std::string trace_on_terminal(const std::string& input, unsigned short columns) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "";
  const std::string slave_name = ptsname(master);
  char name[] = "/tmp/avl-input-XXXXXX";
  const int in = mkstemp(name);
  unlink(name);
  if (in < 0 || write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    return "";
  }
  lseek(in, 0, SEEK_SET);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    termios mode{};
    tcgetattr(slave, &mode);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(slave, TCSANOW, &mode);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    ioctl(slave, TIOCSWINSZ, &size);
    dup2(in, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(slave, 2);
    close(master);
    unsetenv("COLUMNS");
    execl(AVL_BINARY, AVL_BINARY, "--trace", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in);
  std::string seen;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has gone
    seen.append(buf, static_cast<size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return seen;
}

TEST(Interactive, TraceTakesItsWidthFromTheTerminal) {
  std::string input;
  for (int v : {10, 20, 30, 40, 50, 25}) input += "1 " + std::to_string(v) + " y ";
  input += "5 n";
  const std::string narrow = trace_on_terminal(input, 20);
  const std::string wide = trace_on_terminal(input, 100);
  const std::string last_narrow = narrow.substr(narrow.rfind("pre-order"));
  const std::string last_wide = wide.substr(wide.rfind("pre-order"));
  EXPECT_NE(last_narrow.find("\n1:30[0]\n+-L 2:20[0]\n"), std::string::npos) << last_narrow;
  EXPECT_NE(last_wide.find("        1:30[0]\n"), std::string::npos) << last_wide;
}

}  // namespace
