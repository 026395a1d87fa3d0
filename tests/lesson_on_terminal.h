// A lesson run on a pseudo-terminal that is the program's controlling
// terminal, the way a shell runs a job in the foreground, with the lesson on
// standard input from a pipe: the fixture of the player's, the quiz's and the
// terminal colours' tests, and the quiz lesson they share.
#ifndef LESSON_ON_TERMINAL_H_
#define LESSON_ON_TERMINAL_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "terminal_reader.h"

inline constexpr char kKeys[] = ": Enter next, b back, p play, h heights, q run to the end";
inline constexpr char kKeysAgain[] = ": Enter next, b back, p play, q run to the end";

class LessonOnTerminal {
 public:
  // Runs the program on the lesson; with `typed`, standard input and output
  // are the terminal too, and the lesson is typed there instead. Standard
  // output goes to /dev/null, or to `output_file`; either standard stream
  // may be closed instead. The terminal is `columns` wide.
  explicit LessonOnTerminal(const std::string& lesson, bool output_closed = false,
                            std::vector<std::string> args = {"--trace", "--step", "--color=never"},
                            bool typed = false, bool input_closed = false,
                            const std::string& output_file = "", unsigned short columns = 80) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    ioctl(master_, TIOCSWINSZ, &size);
    const std::string slave_name = ptsname(master_);
    int in[2], report[2], go[2];
    if (pipe(in) != 0 || pipe(report) != 0 || pipe(go) != 0) return;
    shell_ = fork();
    if (shell_ == 0) {
      // A shell of a session of its own, running avl as its foreground job.
      setsid();
      const int slave = open(slave_name.c_str(), O_RDWR);
      termios mode{};
      tcgetattr(slave, &mode);
      mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(slave, TCSANOW, &mode);
      signal(SIGTTOU, SIG_IGN);
      const pid_t job = fork();
      if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(slave, getpid());
        signal(SIGTTOU, SIG_DFL);
        dup2(typed ? slave : in[0], 0);
        const int null = output_file.empty()
                             ? open("/dev/null", O_WRONLY)
                             : open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(typed ? slave : null, 1);
        dup2(slave, 2);
        for (int fd : {in[0], in[1], report[0], report[1], go[1], master_, slave, null}) close(fd);
        char started = 0;
        (void)!read(go[0], &started, 1);
        close(go[0]);
        if (output_closed) close(1);
        if (input_closed) close(0);
        std::vector<char*> argv{const_cast<char*>(AVL_BINARY)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        unsetenv("COLUMNS");
        execv(AVL_BINARY, argv.data());
        _exit(127);
      }
      setpgid(job, job);
      (void)!write(report[1], &job, sizeof job);
      for (int fd : {in[0], in[1], report[0], report[1], go[0], go[1], master_}) close(fd);
      int status = 0;
      while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
      }
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(in[0]);
    close(report[1]);
    close(go[0]);
    if (read(report[0], &job_, sizeof job_) != sizeof job_) job_ = -1;
    close(report[0]);
    tcgetattr(master_, &before_);
    // The program starts once every answer waits in the pipe, so that only
    // the keys pace the lesson: one that found its input not there yet would
    // write its prompt out first, which changes what a closed standard output
    // shows. A lesson past the pipe's room is written as the program reads.
    const bool fits_the_pipe = lesson.size() <= 4096;
    if (fits_the_pipe) (void)!write(in[1], lesson.data(), lesson.size());
    (void)!write(go[1], "g", 1);
    close(go[1]);
    if (!fits_the_pipe) (void)!write(in[1], lesson.data(), lesson.size());
    close(in[1]);
  }
  ~LessonOnTerminal() {
    if (job_ > 0) kill(job_, SIGKILL);
    if (shell_ > 0) waitpid(shell_, nullptr, 0);
    if (master_ >= 0) close(master_);
  }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void signal_job(int signal_number) { kill(job_, signal_number); }
  // Reads until the terminal shows `text` at the end; false on a timeout.
  bool await(const std::string& text, int timeout_ms = 5000) {
    return read_until(master_, &seen_, text, timeout_ms);
  }
  // Reads until the terminal's output so far ends with one of `endings` (a
  // pause or a question) that has not been answered; false after
  // `timeout_ms` without more, or at the end.
  bool await_any(const std::vector<std::string>& endings, int timeout_ms) {
    char buf[4096];
    for (;;) {
      for (const std::string& text : endings) {
        if (seen_.size() > last_answered_ && seen_.size() >= text.size() &&
            seen_.compare(seen_.size() - text.size(), text.size(), text) == 0) {
          last_answered_ = seen_.size();
          return true;
        }
      }
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, timeout_ms) <= 0) return false;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      seen_.append(buf, static_cast<size_t>(n));
    }
  }
  // Returns true once the job is stopped.
  bool stopped() {
    for (int i = 0; i < 200; ++i) {
      std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
      std::string pid, name, state;
      stat >> pid >> name >> state;
      if (state == "T") return true;
      usleep(10000);
    }
    return false;
  }
  // Reads to the end; returns the exit status, or 128 + the signal.
  int finish() {
    read_to_end(master_, &seen_, 5000);
    int status = 0;
    for (int i = 0; waitpid(shell_, &status, WNOHANG) == 0; ++i) {
      if (i == 500) kill(job_, SIGKILL);  // waiting for ever: a fault, not a hang
      usleep(10000);
    }
    shell_ = -1;
    job_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Returns true when the terminal's modes are as they were before the lesson.
  bool modes_as_before() const {
    termios now{};
    tcgetattr(master_, &now);
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag &&
           now.c_cc[VMIN] == before_.c_cc[VMIN] && now.c_cc[VTIME] == before_.c_cc[VTIME];
  }
  const std::string& seen() const { return seen_; }

 private:
  int master_ = -1;
  pid_t shell_ = -1;
  pid_t job_ = -1;
  termios before_{};
  std::string seen_;
  size_t last_answered_ = 0;
};

inline std::string prompt(int step, bool again = false) {
  return "step " + std::to_string(step) +
         (again ? std::string(" (again)") + kKeysAgain : std::string(kKeys));
}

// The questions of the quiz lesson below, in the order they come: seven
// insertions leave all in balance; -1 makes 1 lean left by two (left-left);
// deleting 4 copies its successor 5, and the root, which took it, leans left
// by two (left-left again); the in-order traversal ends it.
inline const char kQuizLesson[] = "1 4 y 1 2 y 1 6 y 1 1 y 1 3 y 1 5 y 1 0 y 1 -1 y 2 4 y 4 y 7";
inline const std::string kWhichNode = "? which node is out of balance now (its value, or none): ";
inline std::string which_case_at(int value) {
  return "? which case is the repair at " + std::to_string(value) + " (LL, LR, RR or RL): ";
}

#endif  // LESSON_ON_TERMINAL_H_
