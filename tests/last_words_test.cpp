// Last words on their own, each case in a child process that a signal ends:
// the words set last are said once, exactly, and the signal still ends the
// run as it would have; dropped, nothing is said; a handler from before is
// still called after them, and an ignored signal stays ignored; a reader
// gone never turns the ending into a SIGPIPE. (The quiz's score said so is
// tested in quiz_test.cpp.)
#include "last_words.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "child_process.h"

namespace {

// How a child ended and what it wrote on the pipe it was given.
struct Ending {
  int status = 0;
  std::string said;
};

// Runs `body(fd)` in a child, `fd` a pipe's end the parent reads; with
// `reader_gone`, the parent has closed its end before the child starts.
template <typename Body>
Ending in_child(Body body, bool reader_gone = false) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  if (reader_gone) close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    if (!reader_gone) close(ends[0]);
    body(ends[1]);
    _exit(0);
  }
  close(ends[1]);
  Ending ending;
  ending.status = ended_within_a_minute(child);
  if (!reader_gone) {
    char buffer[256];
    for (ssize_t n = 0; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
      ending.said.append(buffer, static_cast<size_t>(n));
    }
    close(ends[0]);
  }
  return ending;
}

bool ended_by(const Ending& ending, int signal_number) {
  return WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == signal_number;
}

TEST(LastWords, TheWordsSetLastAreSaidOnceAndTheSignalStillEndsTheRun) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGRTMIN + 1}) {
    SCOPED_TRACE(signal_number);
    const Ending ending = in_child([&](int fd) {
      set_last_words(fd, "\nquiz: 1 of 4 right\n");
      set_last_words(fd, std::string("\nquiz: 2 of 4 right\0\n", 21));
      raise(signal_number);
      _exit(9);  // the signal must end it first
    });
    EXPECT_TRUE(ended_by(ending, signal_number)) << ending.status;
    EXPECT_EQ(ending.said, std::string("\nquiz: 2 of 4 right\0\n", 21));
  }
}

TEST(LastWords, DroppedNothingIsSaidAndSetAgainTheyAreSaid) {
  const Ending dropped = in_child([](int fd) {
    set_last_words(fd, "never said\n");
    drop_last_words();
    raise(SIGTERM);
    _exit(9);
  });
  EXPECT_TRUE(ended_by(dropped, SIGTERM)) << dropped.status;
  EXPECT_EQ(dropped.said, "");
  const Ending again = in_child([](int fd) {
    set_last_words(fd, "never said\n");
    drop_last_words();
    set_last_words(fd, "said\n");
    raise(SIGTERM);
    _exit(9);
  });
  EXPECT_TRUE(ended_by(again, SIGTERM)) << again.status;
  EXPECT_EQ(again.said, "said\n");
}

int handler_fd = -1;
void handler_before(int signal_number) {
  (void)signal_number;
  if (write(handler_fd, "handler before\n", 15) != 15) _exit(8);
  _exit(42);
}

TEST(LastWords, AHandlerFromBeforeIsCalledAfterThemAndAnIgnoredSignalStaysIgnored) {
  const Ending handled = in_child([](int fd) {
    handler_fd = fd;
    signal(SIGUSR1, handler_before);
    set_last_words(fd, "last words\n");
    raise(SIGUSR1);
    _exit(9);
  });
  ASSERT_TRUE(WIFEXITED(handled.status)) << handled.status;
  EXPECT_EQ(WEXITSTATUS(handled.status), 42);
  EXPECT_EQ(handled.said, "last words\nhandler before\n");
  // Dropped, the handler from before is back.
  const Ending restored = in_child([](int fd) {
    handler_fd = fd;
    signal(SIGUSR1, handler_before);
    set_last_words(fd, "last words\n");
    drop_last_words();
    raise(SIGUSR1);
    _exit(9);
  });
  ASSERT_TRUE(WIFEXITED(restored.status)) << restored.status;
  EXPECT_EQ(WEXITSTATUS(restored.status), 42);
  EXPECT_EQ(restored.said, "handler before\n");
  const Ending ignored = in_child([](int fd) {
    signal(SIGTERM, SIG_IGN);
    set_last_words(fd, "not for an ignored signal\n");
    raise(SIGTERM);
    drop_last_words();
    if (write(fd, "went on\n", 8) != 8) _exit(8);
  });
  ASSERT_TRUE(WIFEXITED(ignored.status)) << ignored.status;
  EXPECT_EQ(WEXITSTATUS(ignored.status), 0);
  EXPECT_EQ(ignored.said, "went on\n");
}

TEST(LastWords, AReaderGoneNeverTurnsTheEndingIntoSigpipe) {
  const Ending ending = in_child(
      [](int fd) {
        set_last_words(fd, "nobody reads this\n");
        raise(SIGTERM);
        _exit(9);
      },
      true);
  EXPECT_TRUE(ended_by(ending, SIGTERM)) << ending.status;
}

void handler_that_returns(int signal_number) {
  (void)signal_number;
  if (write(handler_fd, "handled\n", 8) != 8) _exit(8);
}

TEST(LastWords, TheyAreSaidForTheFirstSignalOnlyWhicheverComesNext) {
  // Two signals whose handlers from before let the run go on: the words come
  // with the first, and the second finds none.
  const Ending ending = in_child([](int fd) {
    handler_fd = fd;
    signal(SIGUSR1, handler_that_returns);
    signal(SIGUSR2, handler_that_returns);
    set_last_words(fd, "once\n");
    raise(SIGUSR2);
    raise(SIGUSR1);
    raise(SIGUSR2);
  });
  ASSERT_TRUE(WIFEXITED(ending.status)) << ending.status;
  EXPECT_EQ(WEXITSTATUS(ending.status), 0);
  EXPECT_EQ(ending.said, "once\nhandled\nhandled\nhandled\n");
}

}  // namespace
