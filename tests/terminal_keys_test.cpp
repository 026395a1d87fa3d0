// Keys and answer lines as a person types them at a terminal, read from a
// pseudo-terminal the test types into: which keys go on and back, and how
// a typed answer is edited before Enter.
#include "terminal_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

// A pseudo-terminal, raw as the program leaves it between waits would not
// be: without line editing of its own, so that every key typed reaches the
// reader as it was typed; without echo, so that nothing waits on output.
class Terminal {
 public:
  // Opens the master end first, then the tty that belongs to it. If a step on the master fails,
  // tty_ stays -1 and ready() says so. O_NOCTTY keeps the pseudo-terminal from becoming the test's
  // controlling terminal.
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    tty_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(tty_, &mode);
    // Without ICANON the bytes 0x7f, 0x15 and 0x04 are not acted on by the terminal itself;
    // without ISIG no control key raises a signal in the test.
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    // With ICRNL on, a typed "\r" would turn into "\n", and the cases that tell the two apart
    // would try one key twice.
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    mode.c_cc[VERASE] = 0x7f;
    mode.c_cc[VKILL] = 0x15;
    tcsetattr(tty_, TCSANOW, &mode);
  }
  ~Terminal() {
    if (tty_ >= 0) close(tty_);
    if (master_ >= 0) close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool ready() const { return tty_ >= 0; }
  int tty() const { return tty_; }
  // What is written to the master is input on the tty. The tests type before they call the reader,
  // so the keys wait in the terminal's queue. A failed ASSERT here ends this helper, not the test
  // that called it.
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Returns what the reader wrote on the terminal so far.
  std::string shown() {
    std::string text;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    // A zero timeout takes what is already there and waits for nothing more, so call this once the
    // reader has returned.
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  int master_ = -1;
  int tty_ = -1;
};

TEST(TerminalKeys, AnAnswerIsEditedAsOnAnyTerminal) {
  struct Case {
    const char* name;
    std::string typed, read;
  };
  // Literals such as "abc\x08" "d\r" are split because a hex escape takes in all the hex digits
  // after it: "\x08d" would be a single escape.
  const Case cases[] = {
      {"Backspace erases one character", "nonex\x7f\r", "none"},
      {"Ctrl-H erases one too",
       "abc\x08"
       "d\r",
       "abd"},
      {"a character of two bytes goes whole", "caf\xc3\xa9\x7f\r", "caf"},
      {"Backspace on nothing does nothing",
       "\x7f\x7f"
       "ok\r",
       "ok"},
      {"Ctrl-U kills the line", "junk\x15 q \r", " q "},
      {"Tab is a space", "a\tb\r", "a b"},
      {"arrows and function keys are skipped whole", "\x1b[Dleft\x1b[C\x1b[15~\r", "left"},
      {"other control keys are ignored", "x\x01\x02\x07y\r", "xy"},
      {"Ctrl-D within a line is ignored",
       "ab\x04"
       "c\r",
       "abc"},
      {"a sign and digits as they are", "+5\r", "+5"},
      {"a line feed ends it too", "7\n", "7"},
      {"past the longest line, no more is taken", std::string(5000, 'x') + "\r",
       std::string(kMaxLineBytes, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal;
    ASSERT_TRUE(terminal.ready());
    terminal.type(c.typed);
    // The old content shows that read_line() replaces the string and does not append to it.
    std::string line = "stale";
    EXPECT_TRUE(read_line(terminal.tty(), "? ", &line));
    EXPECT_EQ(line, c.read);
    EXPECT_EQ(terminal.shown().substr(0, 2), "? ");
  }
}

TEST(TerminalKeys, CtrlDOnAnEmptyLineEndsTheAnswers) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ready());
  // The x is erased before Ctrl-D comes, so the line is empty again and Ctrl-D ends the answers;
  // after "ab", in the table above, the same key is ignored.
  terminal.type("x\x7f\x04");
  std::string line = "stale";
  EXPECT_FALSE(read_line(terminal.tty(), "? ", &line));
  EXPECT_EQ(line, "");
}

TEST(TerminalKeys, EachKeyOnBackPlayOrQuitAndOthersWaitedOut) {
  struct Case {
    std::string typed;
    Key key;
  };
  // "\x1b[C" and "\x1b[D" are the right and left arrows, "\x1b[6~" and "\x1b[5~" Page Down and
  // Page Up. The last four rows type keys without a meaning first: "5p" passes over the 5 and
  // gives play.
  const Case cases[] = {
      {"\r", Key::next},
      {"\n", Key::next},
      {" ", Key::next},
      {"n", Key::next},
      {"N", Key::next},
      {"\x1b[C", Key::next},
      {"\x1b[6~", Key::next},
      {"b", Key::back},
      {"B", Key::back},
      {"\x1b[D", Key::back},
      {"\x1b[5~", Key::back},
      {"p", Key::play},
      {"P", Key::play},
      {"q", Key::quit},
      {"Q", Key::quit},
      {"\x04", Key::quit},
      {"x\t\x01"
       "b",
       Key::back},
      {"\x1b[A\x1b[B"
       "n",
       Key::next},
      {"\x1b[3~q", Key::quit},
      {"5p", Key::play},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Terminal terminal;
    ASSERT_TRUE(terminal.ready());
    terminal.type(c.typed);
    EXPECT_EQ(read_key(terminal.tty(), "step 1: "), c.key);
    // The prompt is shown, then wiped.
    EXPECT_EQ(terminal.shown(), "step 1: \r\x1b[2K");
  }
}

TEST(TerminalKeys, AWaitOfAWhileTakesAnyKeyOrNone) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ready());
  // The third argument limits the wait. With nothing typed, zero gives timeout at once; under a
  // limit, an x comes back as other, where the unlimited wait above passes over it.
  EXPECT_EQ(read_key(terminal.tty(), "", 0), Key::timeout);
  terminal.type("x");
  EXPECT_EQ(read_key(terminal.tty(), "", 1000), Key::other);
  terminal.type("b");
  EXPECT_EQ(read_key(terminal.tty(), "", 1000), Key::back);
}

TEST(TerminalKeys, NoTerminalIsClosed) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string line;
  // The write end is still open and nothing was written, so the answer comes from the pipe not
  // being a terminal, not from an end of input.
  EXPECT_EQ(read_key(ends[0], "? "), Key::closed);
  EXPECT_FALSE(read_line(ends[0], "? ", &line));
  close(ends[0]);
  close(ends[1]);
}

TEST(TerminalKeys, TheTerminalsModesComeBackAfterEachWait) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ready());
  termios before{}, after{};
  tcgetattr(terminal.tty(), &before);
  terminal.type("n");
  read_key(terminal.tty(), "");
  terminal.type("a\r");
  std::string line;
  read_line(terminal.tty(), "", &line);
  // Read after one wait for a key and one for a line, so a mode that either left changed shows
  // here.
  tcgetattr(terminal.tty(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
}

}  // namespace
