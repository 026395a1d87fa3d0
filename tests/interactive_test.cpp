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
#include "terminal_reader.h"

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
Child start_on_terminal(std::vector<std::string> args = {}) {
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
    if (!args.empty()) {  // a trace goes elsewhere, so the transcript is the dialogue's
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
    }
    close(master);
    std::vector<char*> argv{const_cast<char*>(AVL_BINARY)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(AVL_BINARY, argv.data());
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

// The program traced on a new terminal that is its controlling terminal: its
// trace goes there, its standard output to /dev/null, and its standard input
// comes from a pipe the test writes, so that the test can act between blocks.
class TracedOnTerminal {
 public:
  TracedOnTerminal(std::vector<std::string> args, unsigned short columns) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slave_name = ptsname(master_);
    int in[2];
    if (pipe(in) != 0) return;
    resize(columns);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
      termios mode{};
      tcgetattr(slave, &mode);
      mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(slave, TCSANOW, &mode);
      dup2(in[0], 0);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(slave, 2);
      close(master_);
      close(in[1]);
      unsetenv("COLUMNS");
      std::vector<char*> argv{const_cast<char*>(AVL_BINARY)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(AVL_BINARY, argv.data());
      _exit(127);
    }
    close(in[0]);
    to_child_ = in[1];
  }
  ~TracedOnTerminal() {
    if (to_child_ >= 0) close(to_child_);
    if (master_ >= 0) close(master_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void resize(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void answer(const std::string& text) {
    ASSERT_EQ(write(to_child_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void end_input() {
    close(to_child_);
    to_child_ = -1;
  }
  void type(const std::string& text) {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Reads until the terminal shows `text` at the end; false after
  // `timeout_ms` or at the end.
  bool await(const std::string& text, int timeout_ms = 5000) {
    return read_until(master_, &seen_, text, timeout_ms);
  }
  // Reads to the end and returns the exit status.
  int finish() {
    read_to_end(master_, &seen_, 5000);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& seen() const { return seen_; }

 private:
  int master_ = -1;
  int to_child_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
};

const std::string kSixInserts = "1 10 y 1 20 y 1 30 y 1 40 y 1 50 y 1 25 y ";

TEST(Interactive, TraceTakesItsWidthFromTheTerminalForEveryBlock) {
  // As in an ordinary shell: COLUMNS unset, the width is the terminal's, and
  // a window resized between two blocks is followed.
  TracedOnTerminal run({"--trace", "--color=never"}, 100);
  run.answer(kSixInserts + "5 y ");
  ASSERT_TRUE(run.await("6:50[0]\n\n"));
  const std::string wide = run.seen().substr(run.seen().rfind("pre-order"));
  EXPECT_NE(wide.find("        1:30[0]\n"), std::string::npos) << wide;
  run.resize(20);
  run.answer("5 n");
  run.end_input();
  EXPECT_EQ(run.finish(), 0);
  const std::string narrow = run.seen().substr(run.seen().rfind("pre-order"));
  EXPECT_NE(narrow.find("\n1:30[0]\n+-L 2:20[0]\n"), std::string::npos) << narrow;
  // The sentences follow the new width too.
  EXPECT_NE(narrow.find("pre-order traversal\n  of the tree (node,\n"), std::string::npos)
      << narrow;
}

TEST(Interactive, StepDoesNotPauseWhenTheDialogueIsTyped) {
  // Standard input is the terminal itself: the person's answers pace the
  // dialogue, and no answer is taken for a pause.
  std::vector<Step> script = kScript;
  Child child = start_on_terminal({"--trace", "--step"});
  play_script(child, script, 1);
}

}  // namespace
