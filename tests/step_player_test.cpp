// The --step player and the --quiz on a pseudo-terminal that is the program's controlling
// terminal, run the way a shell runs a job in the foreground, with the
// lesson on standard input from a pipe: one pause per picture, back and on,
// q, and the terminal's modes after every way out, Ctrl-Z and fg included.
#include "step_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_directory.h"
#include "terminal_reader.h"

namespace {

constexpr char kKeys[] = ": Enter next, b back, q run to the end";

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

std::string prompt(int step, bool again = false) {
  return "step " + std::to_string(step) + (again ? " (again)" : "") + kKeys;
}

// Returns how many pictures the lesson draws: its files but the legend.
size_t pictures_of(const std::string& lesson) {
  const ScratchDirectory scratch;
  Surroundings where;
  where.args = {"--trace-dir=" + scratch.path + "/p"};
  run_program(AVL_BINARY, lesson, where);
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path + "/p")) {
    if (entry.path().filename() != "0000-legend.dot") ++count;
  }
  return count;
}

TEST(StepPlayer, OnePausePerPictureInEveryRebalancing) {
  struct Case {
    const char* name;
    std::string lesson;
  };
  const Case cases[] = {
      {"left-left", "1 3 y 1 2 y 1 1 y 7"},
      {"right-right", "1 1 y 1 2 y 1 3 y 7"},
      {"left-right", "1 3 y 1 1 y 1 2 y 7"},
      {"right-left", "1 1 y 1 3 y 1 2 y 7"},
      // Deleting 4 repairs 3 and then the root.
      {"a deletion with two repairs",
       "1 5 y 1 3 y 1 8 y 1 2 y 1 4 y 1 7 y 1 9 y 1 1 y 1 6 y 2 4 y 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t pictures = pictures_of(c.lesson);
    ASSERT_GT(pictures, 2u);
    LessonOnTerminal run(c.lesson);
    for (size_t step = 1; step <= pictures; ++step) {
      ASSERT_TRUE(run.await(prompt(static_cast<int>(step)))) << run.seen();
      if (step == 1) {
        EXPECT_FALSE(run.await("\n", 150));  // it waits for the key
      }
      run.type(step % 2 == 0 ? " " : "\n");
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find(prompt(static_cast<int>(pictures) + 1)), std::string::npos);
    EXPECT_TRUE(run.modes_as_before());
  }
}

TEST(StepPlayer, EachPassIsWrittenOnceWhateverThePausesBetween) {
  // Two insertions, a picture each: the legend, each pass's narration and
  // picture appear once on the terminal, the pauses wiped, nothing written
  // twice by the pause that follows it.
  LessonOnTerminal run("1 1 y 1 2 n");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(2)));
  run.type("\n");
  EXPECT_EQ(run.finish(), 0);
  const std::string& seen = run.seen();
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = seen.find(what); at != std::string::npos; at = seen.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("legend: "), 1u);
  EXPECT_EQ(count("insert 1: the tree is empty, new leaf at the root\n*1[0]\n\n"), 1u) << seen;
  EXPECT_EQ(
      count(
          "insert 2: path 1 (2 > 1, right), new leaf right of 1\n>1[-1]\n      \\\n    *2[0]\n\n"),
      1u)
      << seen;
  EXPECT_EQ(count("step 1" + std::string(kKeys) + "\r\x1b[2K"), 1u);
  EXPECT_EQ(count("step 2" + std::string(kKeys) + "\r\x1b[2K"), 1u);
  EXPECT_EQ(count("step 3"), 0u);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, BackAndOnAgainThenRunToTheEnd) {
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 4 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("n");
  ASSERT_TRUE(run.await(prompt(2)));
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(3)));
  // Back twice: step 2, then step 1, each drawn again with its narration.
  run.type("b");
  ASSERT_TRUE(
      run.await("-- again: step 2 --\ninsert 1: path 3 (1 < 3, left), new leaf left of 3\n"
                "   >3[+1]\n  /\n*1[0]\n\n" +
                prompt(2, true)))
      << run.seen();
  run.type("\x1b[D");  // the left arrow
  ASSERT_TRUE(
      run.await("-- again: step 1 --\ninsert 3: the tree is empty, new leaf at the root\n"
                "*3[0]\n\n" +
                prompt(1, true)));
  run.type("b");  // nothing before the first
  EXPECT_FALSE(run.await("-- again: step 0", 200));
  // On again, picture by picture, to the newest; then the lesson goes on.
  run.type("\x1b[C");
  ASSERT_TRUE(run.await(prompt(2, true)));
  run.type(" ");
  ASSERT_TRUE(run.await(prompt(3)));
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(4)));
  run.type("q");  // no more pauses
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.seen().find(prompt(5)), std::string::npos);
  EXPECT_NE(run.seen().find("3:3[0]\n"), std::string::npos);  // the in-order ran to its end
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, TheTerminalIsRestoredOnEveryWayOut) {
  struct Case {
    const char* name;
    void (*leave)(LessonOnTerminal&);
    int status;
  };
  const Case cases[] = {
      {"Ctrl-C", [](LessonOnTerminal& r) { r.type("\x03"); }, 128 + SIGINT},
      {"SIGTERM", [](LessonOnTerminal& r) { r.signal_job(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](LessonOnTerminal& r) { r.signal_job(SIGHUP); }, 128 + SIGHUP},
      {"SIGQUIT", [](LessonOnTerminal& r) { r.signal_job(SIGQUIT); }, 128 + SIGQUIT},
      {"SIGUSR1", [](LessonOnTerminal& r) { r.signal_job(SIGUSR1); }, 128 + SIGUSR1},
      {"SIGUSR2", [](LessonOnTerminal& r) { r.signal_job(SIGUSR2); }, 128 + SIGUSR2},
      {"SIGALRM", [](LessonOnTerminal& r) { r.signal_job(SIGALRM); }, 128 + SIGALRM},
      {"SIGXCPU", [](LessonOnTerminal& r) { r.signal_job(SIGXCPU); }, 128 + SIGXCPU},
      {"SIGVTALRM", [](LessonOnTerminal& r) { r.signal_job(SIGVTALRM); }, 128 + SIGVTALRM},
      {"SIGPROF", [](LessonOnTerminal& r) { r.signal_job(SIGPROF); }, 128 + SIGPROF},
      {"SIGRTMIN", [](LessonOnTerminal& r) { r.signal_job(SIGRTMIN); }, 128 + SIGRTMIN},
      {"Ctrl-D", [](LessonOnTerminal& r) { r.type("\x04"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run("1 3 y 1 1 y 1 2 y 7");
    ASSERT_TRUE(run.await(prompt(1)));
    c.leave(run);
    EXPECT_EQ(run.finish(), c.status);
    EXPECT_TRUE(run.modes_as_before());
    // The prompt was wiped, not the line above it.
    EXPECT_EQ(run.seen().substr(run.seen().find(prompt(1)) + prompt(1).size(), 5), "\r\x1b[2K");
  }
}

TEST(StepPlayer, PPlaysTheLessonOnItsOwnUntilAnyKey) {
  // Four insertions: pictures 1 to 6.
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 1 4 y 4 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("p");
  // The pictures go on by themselves, each with its playing pause.
  ASSERT_TRUE(run.await("step 2: playing, any key stops", 5000)) << run.seen();
  ASSERT_TRUE(run.await("step 3: playing, any key stops", 5000)) << run.seen();
  run.type("x");
  // Any key stops the play where it is: the pause waits again for a key.
  ASSERT_TRUE(run.await_any({prompt(3), prompt(4)}, 5000)) << run.seen();
  const auto plays = [&run] {
    size_t count = 0;
    for (size_t at = run.seen().find("playing"); at != std::string::npos;
         at = run.seen().find("playing", at + 1)) {
      ++count;
    }
    return count;
  };
  const size_t before = plays();
  EXPECT_FALSE(run.await("playing, any key stops", 3 * StepPlayer::kPlayMs)) << run.seen();
  EXPECT_EQ(plays(), before);
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, EveryKeyDoesWhatItSaysAndOthersNothing) {
  // Three insertions: pictures 1 to 5, the last the finished double rotation.
  struct Case {
    const char* name;
    std::string keys;   // typed at the third pause
    std::string shown;  // the pause that must follow, "" for none
  };
  const std::vector<Case> cases = {
      {"B goes back", "B", prompt(2, true)},
      {"Page Up goes back", "\x1b[5~", prompt(2, true)},
      {"Page Down goes on", "\x1b[6~", prompt(4)},
      {"the left arrow goes back", "\x1b[D", prompt(2, true)},
      {"n goes on", "n", prompt(4)},
      {"the right arrow goes on", "\x1b[C", prompt(4)},
      {"keys typed ahead are each taken", "\n\n", prompt(5)},
      {"Q runs to the end", "Q", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run("1 3 y 1 1 y 1 2 y 4 y 7");
    ASSERT_TRUE(run.await(prompt(1)));
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(2)));
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(3)));
    run.type(c.keys);
    if (!c.shown.empty()) {
      EXPECT_TRUE(run.await(c.shown, 2000)) << run.seen();
      run.type("q");
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find(prompt(4)) != std::string::npos,
              c.shown == prompt(4) || c.shown == prompt(5));
    EXPECT_NE(run.seen().find("1:1[0]"), std::string::npos);  // the in-order ran to its end
    EXPECT_TRUE(run.modes_as_before());
  }
  // Keys it does not know, the other arrows among them, change nothing: the
  // pause waits on, and then takes a key it knows.
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 4 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("x\x1b[A\x1b[BZ");
  EXPECT_FALSE(run.await(prompt(2), 300));
  run.type("\n");
  EXPECT_TRUE(run.await(prompt(2)));
  // A second pause is as interruptible as the first.
  run.type("\x03");
  EXPECT_EQ(run.finish(), 128 + SIGINT);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, GoingBackReachesTheLastKHistoryPicturesAndNoFurther) {
  std::string lesson;
  for (int i = 0; i < 200; ++i) lesson += "1 5 y 2 5 y ";
  lesson += "7";
  const size_t pictures = pictures_of(lesson);
  ASSERT_GT(pictures, StepPlayer::kHistory + 2);
  LessonOnTerminal run(lesson);
  run.type(std::string(pictures - 1, '\n'));  // typed ahead, to the last pause
  ASSERT_TRUE(run.await(prompt(static_cast<int>(pictures)), 20000));
  run.type(std::string(StepPlayer::kHistory + 5, 'b'));
  const int oldest = static_cast<int>(pictures - StepPlayer::kHistory + 1);
  ASSERT_TRUE(run.await(prompt(oldest, true), 20000));
  EXPECT_FALSE(run.await("-- again: step " + std::to_string(oldest - 1) + " --", 300));
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
}

TEST(StepPlayer, AClosedStandardOutputStaysClosed) {
  // The terminal the player opens must not take the closed stream's place.
  LessonOnTerminal run("1 3 y 7", true);
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("q");
  EXPECT_EQ(run.finish(), 2);
  EXPECT_NE(run.seen().find("avl: write error: Bad file descriptor"), std::string::npos)
      << run.seen();
}

TEST(StepPlayer, AClosedStandardInputIsAReadErrorNotTheTerminal) {
  // With no standard input, the answers are not taken from the terminal.
  LessonOnTerminal run("", false, {"--trace", "--step"}, false, true);
  EXPECT_EQ(run.finish(), 2);
  EXPECT_NE(run.seen().find("avl: read error: Bad file descriptor"), std::string::npos)
      << run.seen();
}

TEST(StepPlayer, CtrlZStopsWithTheTerminalAsItWasAndFgPlaysOn) {
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.stopped());
  EXPECT_TRUE(run.modes_as_before());
  run.signal_job(SIGCONT);            // fg
  ASSERT_TRUE(run.await(prompt(1)));  // drawn anew
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(2)));
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_TRUE(run.modes_as_before());
}

// The questions of the quiz lesson below, in the order they come: seven
// insertions leave all in balance; -1 makes 1 lean left by two (left-left);
// deleting 4 copies its successor 5, and the root, which took it, leans left
// by two (left-left again); the in-order traversal ends it.
const char kQuizLesson[] = "1 4 y 1 2 y 1 6 y 1 1 y 1 3 y 1 5 y 1 0 y 1 -1 y 2 4 y 4 y 7";
const std::string kWhichNode = "? which node is out of balance now (its value, or none): ";
const std::string kWhichCase = "(LL, LR, RR or RL): ";  // how each case question ends
std::string which_case_at(int value) {
  return "? which case is the repair at " + std::to_string(value) + " (LL, LR, RR or RL): ";
}
// Every question, as --quiz=all asks them.
const std::vector<std::string> kQuizQuestions = {
    kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode, kWhichNode,
    which_case_at(1),
    // Within one operation: the successor first, then the node, then the case.
    "? which value takes the place of 4, its in-order successor: ", kWhichNode, which_case_at(5),
    "? type the in-order traversal: "};

std::vector<std::string> quiz_args() { return {"--quiz=all", "--color=never"}; }

// Answers each question of kQuizLesson with `answers[i]`; returns the run.
void answer_quiz(LessonOnTerminal& run, const std::vector<std::string>& answers) {
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE("question " + std::to_string(i + 1));
    ASSERT_TRUE(run.await(kQuizQuestions[i])) << run.seen();
    run.type(answers[i] + "\n");
  }
}

TEST(Quiz, AllRightAllWrongAndNothingTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::string feedback;  // the first question's
    std::string score;
  };
  const std::vector<Case> cases = {
      {"all right",
       {"None", "none", "NONE", "none", "none", "none", "none", "1", "left-left", "5", "5", "LL",
        "-1, 0, 1, 2, 3, 5, 6"},
       "right\n",
       "quiz: 13 of 13 right\n"
       "out of balance 9 of 9, cases 2 of 2, successors 1 of 1, traversals 1 of 1\n"},
      {"all wrong",
       {"2", "4", "6", "1", "3", "5", "0", "0", "LR", "6", "2", "rr", "6 5 3 2 1 0 -1"},
       "wrong: none: no node holds 2, and every balance factor is -1, 0 or +1\n",
       "quiz: 0 of 13 right\n"
       "out of balance 0 of 9, cases 0 of 2, successors 0 of 1, traversals 0 of 1\n"},
      {"nothing typed",
       {"", "", "", "", "", "", "", "", "", "", "", "", ""},
       "answer: none: every balance factor is -1, 0 or +1\n",
       "quiz: 0 of 13 right\n"
       "out of balance 0 of 9, cases 0 of 2, successors 0 of 1, traversals 0 of 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run(kQuizLesson, false, quiz_args());
    answer_quiz(run, c.answers);
    EXPECT_EQ(run.finish(), 1);
    const std::string& seen = run.seen();
    EXPECT_EQ(
        seen.substr(seen.find(kQuizQuestions[0]) + kQuizQuestions[0].size(), c.feedback.size()),
        c.feedback);
    // The score is the last thing said.
    EXPECT_EQ(seen.substr(seen.size() - std::min(seen.size(), c.score.size())), c.score) << seen;
  }
}

TEST(Quiz, ByDefaultNeverTwoNoneAnswersInARow) {
  // Seven insertions in balance: only the first asks which node is out of
  // balance; the eighth, which unbalances three, is asked again.
  LessonOnTerminal run(kQuizLesson, false, {"--quiz", "--color=never"});
  const std::vector<std::pair<std::string, std::string>> asked = {
      {kWhichNode, "none"},
      {kWhichNode, "1"},
      {which_case_at(1), "LL"},
      {"? which value takes the place of 4, its in-order successor: ", "5"},
      {kWhichNode, "5"},
      {which_case_at(5), "LL"},
      {"? type the in-order traversal: ", "-1 0 1 2 3 5 6"}};
  for (const auto& [question, answer] : asked) {
    SCOPED_TRACE(question);
    ASSERT_TRUE(run.await_any({question}, 5000)) << run.seen();
    run.type(answer + "\n");
  }
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.seen().find("missed:"), std::string::npos);
  const std::string score =
      "quiz: 7 of 7 right\n"
      "out of balance 3 of 3, cases 2 of 2, successors 1 of 1, traversals 1 of 1\n";
  EXPECT_EQ(run.seen().substr(run.seen().size() - score.size()), score) << run.seen();
}

TEST(Quiz, WrongAnswersAreToldWhy) {
  LessonOnTerminal run(kQuizLesson, false, quiz_args());
  answer_quiz(run, {"none", "none", "none", "none", "none", "none", "none", "0", "LR", "6", "4",
                    "RL", "1 0 -1 2 3 5 6"});
  EXPECT_EQ(run.finish(), 1);
  for (const char* why :
       {// Three nodes out of balance at once, wrapped with the narration's indent;
        // the factor of the node named and of the lowest one out of balance.
        "wrong: 1 (or 2 and 4): 0 is at +1; 1 is at +2: its left subtree is two levels\n"
        "  taller than its right (left height 2, right height 0), and no node below it is\n"
        "  out of balance; 2 and 4 above it are out of balance too, and mending 1 mends\n"
        "  them\n",
        "wrong: LL: 1 leans left, and -1 went left at its left child 0\n",
        "wrong: 5: the leftmost node of the right subtree of 4 holds the smallest value\n"
        "  greater than 4\n",
        // A value no node holds, after the deletion that took it away.
        "wrong: 5: no node holds 4; 5 is at +2: its left subtree is two levels taller\n"
        "  than its right (left height 3, right height 1), and no node below it is out of\n"
        "  balance\n",
        "wrong: LL: 5 leans left, and its left child 2 has balance factor +1\n",
        // Where the traversal first went wrong.
        "wrong: -1 0 1 2 3 5 6: the first value visited is -1, not 1; in-order visits the\n"
        "  left subtree, then the node, then the right subtree, at every node\n",
        // The questions missed, before the score.
        "missed:\n"
        "  step 8, which node is out of balance: 1 (or 2 and 4) (typed 0)\n"
        "  step 8, which case is the repair at 1: LL (typed LR)\n"
        "  step 11, which value takes the place of 4: 5 (typed 6)\n"
        "  step 11, which node is out of balance: 5 (typed 4)\n"
        "  step 11, which case is the repair at 5: LL (typed RL)\n"
        "  step 13, the in-order traversal: -1 0 1 2 3 5 6 (typed 1 0 -1 2 3 5 6)\n"
        "quiz: 7 of 13 right\n"}) {
    EXPECT_NE(run.seen().find(why), std::string::npos) << why << run.seen();
  }
  // The node out of balance is asked about with its factors hidden.
  EXPECT_NE(run.seen().find("*-1[?]"), std::string::npos);
}

TEST(Quiz, QStopsTheQuestionsAndTheLessonGoesOn) {
  for (const char* stop : {"q", "Q", "\x04"}) {  // Ctrl-D: the terminal's end of input
    SCOPED_TRACE(stop);
    LessonOnTerminal run(kQuizLesson, false, quiz_args());
    ASSERT_TRUE(run.await(kQuizQuestions[0]));
    run.type("none\n");
    ASSERT_TRUE(run.await(kQuizQuestions[1]));
    run.type(stop[0] == '\x04' ? std::string(stop) : std::string(stop) + "\n");
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find("no more questions: the lesson goes on\n") != std::string::npos,
              stop[0] != '\x04');
    size_t questions = 0;
    for (size_t at = run.seen().find("? "); at != std::string::npos;
         at = run.seen().find("? ", at + 1)) {
      ++questions;
    }
    EXPECT_EQ(questions, 2u);
    EXPECT_NE(run.seen().find("1:-1[0]"), std::string::npos);  // traced to the end
    EXPECT_NE(run.seen().find("quiz: 1 of 1 right\n"), std::string::npos);
  }
  LessonOnTerminal run(kQuizLesson, false, quiz_args());
  answer_quiz(run, {"none", "q"});
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.seen().find("no more questions: the lesson goes on\n"), std::string::npos);
  size_t questions = 0;
  for (size_t at = run.seen().find("? "); at != std::string::npos;
       at = run.seen().find("? ", at + 1)) {
    ++questions;
  }
  EXPECT_EQ(questions, 2u);
  EXPECT_NE(run.seen().find("1:-1[0]"), std::string::npos);  // traced to the end
  const std::string score =
      "quiz: 1 of 1 right\n"
      "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n";
  EXPECT_EQ(run.seen().substr(run.seen().size() - score.size()), score);
}

TEST(Quiz, EveryCaseEveryOrderAndTheSuccessorAreJudgedRightAndWrong) {
  // Each lesson asks one kind of question (and which node is out of balance,
  // left unanswered); the answers given to that kind must be scored as the
  // tree's own rotation, successor or order would score them.
  const std::string successor = ", its in-order successor: ";
  struct Case {
    const char* name;
    const char* lesson;
    std::vector<std::string> answers;  // for the cases, successors and traversals, in turn
    const char* kinds;                 // the score's line by kind, after "out of balance ..."
  };
  const std::vector<Case> cases = {
      {"insertion LL right", "1 3 y 1 2 y 1 1 y 7", {"LL"}, "cases 1 of 1"},
      {"insertion LR right", "1 3 y 1 1 y 1 2 y 7", {"left right"}, "cases 1 of 1"},
      {"insertion RR right", "1 1 y 1 2 y 1 3 y 7", {"rr"}, "cases 1 of 1"},
      {"insertion RL right", "1 1 y 1 3 y 1 2 y 7", {"Right-Left"}, "cases 1 of 1"},
      {"insertion LR taken for LL", "1 3 y 1 1 y 1 2 y 7", {"LL"}, "cases 0 of 1"},
      {"insertion RL taken for RR", "1 1 y 1 3 y 1 2 y 7", {"RR"}, "cases 0 of 1"},
      {"deletion LL right", "1 3 y 1 4 y 1 2 y 1 1 y 2 4 y 7", {"LL"}, "cases 1 of 1"},
      {"deletion LR right", "1 3 y 1 4 y 1 1 y 1 2 y 2 4 y 7", {"LR"}, "cases 1 of 1"},
      {"deletion RR right", "1 2 y 1 1 y 1 3 y 1 4 y 2 1 y 7", {"RR"}, "cases 1 of 1"},
      {"deletion RL right", "1 2 y 1 1 y 1 4 y 1 3 y 2 1 y 7", {"RL"}, "cases 1 of 1"},
      {"deletion RL taken for RR", "1 2 y 1 1 y 1 4 y 1 3 y 2 1 y 7", {"RR"}, "cases 0 of 1"},
      {"deletion LR taken for RL", "1 3 y 1 4 y 1 1 y 1 2 y 2 4 y 7", {"RL"}, "cases 0 of 1"},
      {"the successor", "1 2 y 1 1 y 1 4 y 1 3 y 1 5 y 2 2 y 7", {"3"}, "successors 1 of 1"},
      {"one below the successor",
       "1 2 y 1 1 y 1 4 y 1 3 y 1 5 y 2 2 y 7",
       {"2"},
       "successors 0 of 1"},
      {"one above the successor",
       "1 2 y 1 1 y 1 4 y 1 3 y 1 5 y 2 2 y 7",
       {"4"},
       "successors 0 of 1"},
      {"the three orders right",
       "1 2 y 1 1 y 1 3 y 4 y 5 y 6 y 7",
       {"1 2 3", "2,1,3", "1 3 2"},
       "traversals 3 of 3"},
      {"each order given another's",
       "1 2 y 1 1 y 1 3 y 4 y 5 y 6 y 7",
       {"2 1 3", "1 3 2", "1 2 3"},
       "traversals 0 of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run(c.lesson, false, quiz_args());
    size_t next = 0;
    const std::vector<std::string> questions = {kWhichNode, kWhichCase, successor, "traversal: "};
    while (run.await_any(questions, 3000)) {
      const std::string& seen = run.seen();
      const bool other =
          seen.size() >= kWhichNode.size() &&
          seen.compare(seen.size() - kWhichNode.size(), kWhichNode.size(), kWhichNode) == 0;
      if (other) {
        run.type("\n");
      } else {
        ASSERT_LT(next, c.answers.size()) << seen;
        run.type(c.answers[next++] + "\n");
      }
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(next, c.answers.size());
    const std::string& seen = run.seen();
    EXPECT_NE(seen.find(c.kinds, seen.rfind("out of balance")), std::string::npos) << seen;
  }
}

TEST(Quiz, TypedDialogueAndQuizShareOneTerminal) {
  // Neither takes the other's answers: "none" answers the quiz, 7 the menu.
  LessonOnTerminal run("", false, quiz_args(), true);
  ASSERT_TRUE(run.await("Enter Your Choice: "));
  run.type("1\n");
  ASSERT_TRUE(run.await("Enter data: "));
  run.type("5\n");
  ASSERT_TRUE(run.await(kWhichNode));
  run.type("none\n");
  ASSERT_TRUE(run.await("Do you want to continue? "));
  EXPECT_NE(run.seen().find("right\n"), std::string::npos);
  run.type("y\n");
  ASSERT_TRUE(run.await("Enter Your Choice: "));
  run.type("7\n");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.seen().find("Invalid Choice"), std::string::npos);
  const std::string score =
      "quiz: 1 of 1 right\n"
      "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n";
  EXPECT_EQ(run.seen().substr(run.seen().size() - score.size()), score) << run.seen();
}

TEST(Quiz, TheScoreStartsALineOfItsOwnAfterATypedPrompt) {
  // The input ends (Ctrl-D) at the continue question: the score does not
  // follow the prompt on its line.
  LessonOnTerminal run("", false, quiz_args(), true);
  ASSERT_TRUE(run.await("Enter Your Choice: "));
  run.type("1\n");
  ASSERT_TRUE(run.await("Enter data: "));
  run.type("5\n");
  ASSERT_TRUE(run.await(kWhichNode));
  run.type("none\n");
  ASSERT_TRUE(run.await("Do you want to continue? "));
  run.type("\x04");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_NE(run.seen().find("Do you want to continue? \nquiz: 1 of 1 right\n"), std::string::npos)
      << run.seen();
}

TEST(Quiz, AnswersAreReadAsMeantAndEveryNodeOutOfBalanceIsRight) {
  // Each lesson's questions answered in turn (Enter for any past the
  // answers); what the quiz must then have said, in order.
  struct Case {
    const char* name;
    std::string lesson;
    std::vector<std::string> answers;
    std::vector<std::string> said;
  };
  const std::string value_hint = "(type the value of one node, or none)\n" + kWhichNode;
  const std::vector<Case> cases = {
      {"words around the answers",
       "1 3 y 1 2 y 1 1 y 7",
       {"None of them", "no", "node 3", "the LL case"},
       {"quiz: 4 of 4 right\n"}},
      {"letters in any case, sides as words",
       "1 3 y 1 1 y 1 2 y 7",
       {"NOTHING", "nOnE", "it is 3", "Left-RIGHT"},
       {"quiz: 4 of 4 right\n"}},
      {"a higher node out of balance is right too",
       kQuizLesson,
       {"none", "none", "none", "none", "none", "none", "none", "4"},
       {"right: 4 is out of balance; the repair starts at the lowest node out of balance,\n"
        "  1, and mending it mends 4 too\n"}},
      {"a node in balance is wrong, and the others are named",
       kQuizLesson,
       {"none", "none", "none", "none", "none", "none", "none", "0"},
       {"wrong: 1 (or 2 and 4): "}},
      {"nothing readable: asked once more, with a hint",
       "1 3 y 7",
       {"what?", "none"},
       {value_hint, "right\n", "quiz: 1 of 1 right\n"}},
      {"nothing readable twice: wrong",
       "1 3 y 7",
       {"what?", "dunno"},
       {value_hint, "wrong: none: "}},
      {"two values are no answer", "1 3 y 7", {"3 or none", "none"}, {value_hint, "right\n"}},
      {"two cases are no answer",
       "1 3 y 1 2 y 1 1 y 7",
       {"", "", "", "LL or LR", "LL"},
       {"(type LL, LR, RR or RL)\n" + which_case_at(3), "right\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run(c.lesson, false, quiz_args());
    size_t next = 0;
    while (run.await_any({"): ", "traversal: ", "successor: "}, 1000)) {
      run.type((next < c.answers.size() ? c.answers[next] : "") + "\n");
      ++next;
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_GE(next, c.answers.size());
    size_t at = 0;
    for (const std::string& text : c.said) {
      at = run.seen().find(text, at);
      ASSERT_NE(at, std::string::npos) << text << "\n" << run.seen();
    }
  }
}

TEST(Quiz, EachSuccessorQuestionNamesItsNodeAndShowsItsPicture) {
  // Deleting 5 copies 6 into the root; 6 has a right child, so its own node
  // takes 7: two questions, the second with the tree as the first copy left
  // it, the node it is about marked.
  LessonOnTerminal run("1 5 y 1 3 y 1 6 y 1 7 y 2 5 y 7", false, quiz_args());
  const std::string first = "? which value takes the place of 5, its in-order successor: ";
  const std::string second =
      "? which value takes the place of 6 (the right child of the root), its in-order\n"
      "  successor: ";
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
    run.type("none\n");
  }
  ASSERT_TRUE(run.await_any({first}, 5000));
  const size_t asked_first = run.seen().size();
  run.type("6\n");
  ASSERT_TRUE(run.await_any({second}, 5000)) << run.seen();
  const std::string between = run.seen().substr(asked_first);
  EXPECT_EQ(between.rfind("right\n", 0), 0u) << between;
  EXPECT_NE(between.find("*6[-1]"), std::string::npos) << between;  // the root, which took 6
  EXPECT_NE(between.find("=6[-1]"), std::string::npos) << between;  // the node asked about
  run.type("7\n");
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
  run.type("none\n");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.seen().find("quiz: 7 of 7 right\n"), std::string::npos) << run.seen();
}

TEST(Quiz, TheScoreIsSaidHoweverTheRunEnds) {
  const std::string score =
      "quiz: 1 of 1 right\n"
      "out of balance 1 of 1, cases 0 of 0, successors 0 of 0, traversals 0 of 0\n";
  struct Case {
    const char* name;
    void (*leave)(LessonOnTerminal&);
    int status;
  };
  const Case cases[] = {
      {"Ctrl-C", [](LessonOnTerminal& r) { r.type("\x03"); }, 128 + SIGINT},
      {"SIGTERM", [](LessonOnTerminal& r) { r.signal_job(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](LessonOnTerminal& r) { r.signal_job(SIGHUP); }, 128 + SIGHUP},
      {"Ctrl-D", [](LessonOnTerminal& r) { r.type("\x15\x04"); }, 1},  // the line killed first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run("1 3 y 1 1 y 7", false, quiz_args());
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
    run.type("none\n");
    ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
    run.type("no");  // half an answer
    c.leave(run);
    EXPECT_EQ(run.finish(), c.status);
    EXPECT_TRUE(run.modes_as_before());
    const std::string& seen = run.seen();
    ASSERT_GE(seen.size(), score.size()) << seen;
    EXPECT_EQ(seen.substr(seen.size() - score.size()), score) << seen;
    EXPECT_EQ(seen[seen.size() - score.size() - 1], '\n') << seen;  // on a line of its own
  }
  // With the page being written as well, the signal still puts it in place.
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string page = scratch.path + "/lesson.html";
  LessonOnTerminal run("1 3 y 1 1 y 7", false, {"--quiz=all", "--color=never", "--html=" + page});
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
  run.type("none\n");
  ASSERT_TRUE(run.await_any({kWhichNode}, 5000));
  run.signal_job(SIGTERM);
  EXPECT_EQ(run.finish(), 128 + SIGTERM);
  EXPECT_NE(run.seen().find(score), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(page));
}

TEST(Quiz, CtrlZAndFgAskTheQuestionAgainWithTheAnswerSoFar) {
  LessonOnTerminal run("1 3 y 7", false, quiz_args());
  ASSERT_TRUE(run.await(kWhichNode));
  run.type("no");
  usleep(100000);    // taken before the stop
  run.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.stopped());
  EXPECT_TRUE(run.modes_as_before());
  run.signal_job(SIGCONT);             // fg
  ASSERT_TRUE(run.await(kWhichNode));  // drawn anew
  run.type("ne\n");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.seen().find("quiz: 1 of 1 right\n"), std::string::npos) << run.seen();
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayerAndQuiz, EveryLineFitsANarrowTerminal) {
  // At 30 and 44 columns the pause prompts fit on one line, so that wiping
  // one leaves nothing, and the quiz's words wrap with the narration's indent.
  for (const unsigned short columns : {30, 44}) {
    SCOPED_TRACE(columns);
    LessonOnTerminal run(kQuizLesson, false, {"--quiz", "--step", "--color=never"}, false, false,
                         "", columns);
    int keys = 0;
    while (keys < 400 && run.await_any({": ", "Enter/b/q", " end"}, 300)) {
      const bool pause = run.seen().back() != ' ';
      run.type(pause && keys % 3 == 0 ? "b" : "\n");  // "again" prompts too
      ++keys;
    }
    EXPECT_EQ(run.finish(), 1) << run.seen();
    std::istringstream lines(run.seen());
    size_t counted = 0;
    for (std::string line; std::getline(lines, line); ++counted) {
      // Each prompt, up to its wipe, and what follows a wipe, fit the line.
      std::vector<std::string> parts;
      for (size_t at = 0;;) {
        const size_t wipe = line.find("\r\x1b[2K", at);
        parts.push_back(line.substr(at, wipe - at));
        if (wipe == std::string::npos) break;
        at = wipe + 5;
      }
      for (std::string part : parts) {
        // A question with its verdict after it is two lines on a terminal
        // that echoes; this one does not.
        for (const char* question_end : {"none): ", "RL): ", "successor: ", "traversal: "}) {
          const size_t asked = part.find(question_end);
          if (asked != std::string::npos) part = part.substr(asked + std::strlen(question_end));
        }
        EXPECT_LE(part.size(), columns) << part;
      }
    }
    EXPECT_GT(counted, 100u);
    EXPECT_GT(keys, 30);
  }
}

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

// Returns a random dialogue of inserts, deletes, searches and traversals on
// a small tree, ending with choice 7.
std::string random_lesson(uint32_t seed) {
  std::mt19937 rng(seed);
  std::string lesson;
  for (int pass = 0; pass < 40; ++pass) {
    const int choice = 1 + static_cast<int>(rng() % 6);
    lesson += std::to_string(choice);
    if (choice <= 3) lesson += " " + std::to_string(static_cast<int>(rng() % 20));
    lesson += " y ";
  }
  return lesson + "7";
}

TEST(StepPlayerAndQuiz, StandardOutputIsThePlainDialogues) {
  // Played on the terminal with every pause and question answered by Enter,
  // the dialogue writes exactly what it writes untraced.
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string output = scratch.path + "/out";
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const std::string lesson = random_lesson(seed);
    const ProgramRun plain = run_program(AVL_BINARY, lesson);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--trace", "--step"}, std::vector<std::string>{"--quiz=all"},
          std::vector<std::string>{"--quiz", "--step", "--color=always"}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + args[0] +
                   (args.size() > 1 ? " " + args[1] : ""));
      LessonOnTerminal run(lesson, false, args, false, false, output);
      // Enter for each pause and each question, until the lesson ends.
      int keys = 0;
      while (keys < 2000 && run.await_any({": ", kKeys}, 300)) {
        run.type("\n");
        ++keys;
      }
      EXPECT_GT(keys, 20);  // it did pause and ask
      EXPECT_EQ(run.finish(), plain.status);
      std::ifstream written(output, std::ios::binary);
      const std::string out((std::istreambuf_iterator<char>(written)), {});
      EXPECT_TRUE(out == plain.out);
    }
  }
}

}  // namespace

namespace {

TEST(StepPlayerAndQuiz, TheTeachersNotesComeWithTheirStepInThePlayerAndTheQuiz) {
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string notes = scratch.path + "/notes";
  std::ofstream(notes) << "operation 3: The left-left case.\nstep 4: After the rotation.\n";
  const std::string lesson = "1 3 y 1 2 y 1 1 y 7";
  {
    SCOPED_TRACE("player");
    LessonOnTerminal run(lesson, false, {"--trace", "--step", "--color=never", "--notes=" + notes});
    ASSERT_TRUE(run.await(prompt(1)));
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(2)));
    run.type("\n");
    // The note, then its picture, then the pause on it.
    ASSERT_TRUE(run.await(prompt(3)));
    EXPECT_NE(run.seen().find("note: The left-left case.\n      !3[+2]"), std::string::npos)
        << run.seen();
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(4)));
    EXPECT_NE(run.seen().find("note: After the rotation.\n"), std::string::npos) << run.seen();
    run.type("q");
    EXPECT_EQ(run.finish(), 1);
  }
  {
    SCOPED_TRACE("quiz");
    LessonOnTerminal run(lesson, false, {"--quiz", "--color=never", "--notes=" + notes});
    ASSERT_TRUE(run.await(kWhichNode));
    run.type("none\n");
    ASSERT_TRUE(run.await(kWhichNode));
    run.type("3\n");
    // Asked before the note, which could give the answer away.
    ASSERT_TRUE(run.await(which_case_at(3)));
    EXPECT_EQ(run.seen().find("note: "), std::string::npos) << run.seen();
    run.type("LL\n");
    EXPECT_EQ(run.finish(), 1);
    EXPECT_NE(run.seen().find("right\n"), std::string::npos);
    EXPECT_NE(run.seen().find("note: The left-left case.\n"), std::string::npos) << run.seen();
    EXPECT_NE(run.seen().find("note: After the rotation.\n"), std::string::npos) << run.seen();
  }
}

}  // namespace

namespace {

TEST(StepPlayerAndQuiz, ADrillIsPlayedAndQuizzedAsAPipedLessonIs) {
  // The drill is the lesson: the terminal's standard input is not read.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--drill=20:3", "--trace", "--step", "--color=never"},
        std::vector<std::string>{"--drill=20:3", "--quiz", "--color=never"}}) {
    SCOPED_TRACE(args[1]);
    LessonOnTerminal run("", false, args, true);
    int keys = 0;
    while (keys < 500 && run.await_any({": ", kKeys}, 300)) {
      run.type("\n");
      ++keys;
    }
    EXPECT_GT(keys, 10);
    EXPECT_EQ(run.finish(), 0);  // the drill declines to go on at its end
    EXPECT_NE(
        run.seen().find("drill: 20 operations from seed 3; avl --drill=20:3 gives it again\n"),
        std::string::npos)
        << run.seen();
    EXPECT_EQ(run.seen().find("Invalid Choice"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(StepPlayer, HShowsEachNodesHeightFromThePictureShownOnAndHidesItAgain) {
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 7");
  // Reads on until the terminal has shown `text` (then the prompt once more).
  const auto await_shown = [&](const std::string& text, const std::string& then) {
    for (int i = 0; i < 50 && run.seen().find(text) == std::string::npos; ++i) {
      run.await(text, 100);
    }
    return run.seen().find(text) != std::string::npos && run.await(then);
  };
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("h");
  // The same picture drawn again, and the same pause.
  ASSERT_TRUE(await_shown("-- step 1, heights shown --\n*3[0,h1]\n\n", prompt(1))) << run.seen();
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(2)));
  EXPECT_NE(run.seen().find(">3[+1,h2]"), std::string::npos) << run.seen();  // and on
  run.type("H");
  ASSERT_TRUE(await_shown("-- step 2, heights hidden --\n   >3[+1]\n", prompt(2))) << run.seen();
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(3)));
  const std::string& seen = run.seen();
  EXPECT_EQ(seen.find(",h", seen.rfind("heights hidden")), std::string::npos) << seen;
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
}

}  // namespace
