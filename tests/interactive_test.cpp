// The program driven one answer at a time, as a person or a front end would:
// each answer is written only after the prompt it answers has arrived. A
// prompt held back in an output buffer makes these tests fail on a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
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

// Plays kScript against the child and checks the whole transcript and status.
void play_script(Child child) {
  std::string seen, expected;
  for (const Step& step : kScript) {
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
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  close(child.to_child);
  if (child.from_child != child.to_child) close(child.from_child);
}

TEST(Interactive, PromptsArriveOverPipesBeforeEachRead) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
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
  play_script({pid, in[1], out[0]});
}

TEST(Interactive, PromptsArriveOnATerminalBeforeEachRead) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave_name = ptsname(master);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    // A line-buffered terminal as a person has it, but with neither echo nor
    // output translation, so the transcript holds the program's bytes alone.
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
  play_script({pid, master, master});
}

}  // namespace
