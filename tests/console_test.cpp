// The console's number reader against a plain reference, over long random
// streams whose numbers fall anywhere relative to the input buffer's refills.
#include "console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console_syscalls.h"
#include "dialogue_texts.h"
#include "menu_loop.h"

namespace {

// One item of a random stream, and what reading it must give.
struct Token {
  std::string text;
  Console::Read read;
  int32_t value;       // when read is ok
  char left_over = 0;  // a byte read() leaves for read_char, if any
};

Token random_token(std::mt19937& rng) {
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Token t{};
  switch (pick(5)) {
    case 0:  // not a number: the byte stays in the input
      t.text = std::string(1, "xy!#\x80\xff"[pick(6)]);
      t.read = Console::Read::not_a_number;
      t.left_over = t.text[0];
      return t;
    case 1:  // a lone sign: consumed
      t.text = pick(2) ? "-" : "+";
      t.read = Console::Read::not_a_number;
      return t;
    default:
      break;
  }
  std::string sign = pick(3) == 0 ? "-" : (pick(5) == 0 ? "+" : "");
  std::string zeros(pick(4) == 0 ? static_cast<size_t>(pick(20)) : 0, '0');
  std::string digits =
      std::to_string(pick(2) ? std::uniform_int_distribution<int64_t>(0, int64_t{1} << 31)(rng)
                             : std::uniform_int_distribution<int64_t>(0, 99999)(rng));
  if (pick(8) == 0) digits += std::string(static_cast<size_t>(1 + pick(12)), '7');  // far out
  t.text = sign + zeros + digits;
  // The reference: the digits as a big number, in range or not.
  long double magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  const long double v = sign == "-" ? -magnitude : magnitude;
  if (v < INT32_MIN || v > INT32_MAX) {
    t.read = Console::Read::not_a_number;
  } else {
    t.read = Console::Read::ok;
    t.value = static_cast<int32_t>(v);
  }
  return t;
}

TEST(ConsoleReader, RandomStreamsMatchTheReference) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    std::vector<Token> tokens;
    std::string input;
    while (input.size() < 300000) {
      tokens.push_back(random_token(rng));
      input += tokens.back().text;
      const char* blanks[] = {" ", "\n", "\t", "\r\n", "  \v\f "};
      input += blanks[std::uniform_int_distribution<int>(0, 4)(rng)];
    }
    Console in(input, nullptr);
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      int32_t value = 0;
      ASSERT_EQ(in.read_int(&value), t.read) << "seed " << seed << " token " << i << ": " << t.text;
      if (t.read == Console::Read::ok) {
        ASSERT_EQ(value, t.value) << t.text;
      } else if (t.text.size() <= Console::kUnreadableKept) {
        // Each token stands between blanks: the text met is all of it.
        ASSERT_EQ(in.unreadable_text(), t.text) << "seed " << seed << " token " << i;
      }
      if (t.left_over != 0) {
        char byte = 0;
        ASSERT_EQ(in.read_char(&byte), Console::Read::ok);
        ASSERT_EQ(byte, t.left_over);
      }
    }
    int32_t value = 0;
    EXPECT_EQ(in.read_int(&value), Console::Read::end_of_input);
  }
}

TEST(ConsoleReader, EveryLengthOfDigitsAroundTheFastPath) {
  // Each count of digits from 1 to 20, ending in each kind of byte, with and
  // without room after it in the buffer for the eight-byte loads.
  for (size_t length = 1; length <= 20; ++length) {
    // Bytes next to the digits in the code table, and past 127, end a number.
    for (const char* tail :
         {"", " ", "x", ":", "/", "\x80", "\xb9", "\xba", "-5", "\n            "}) {
      std::string digits;
      for (size_t i = 0; i < length; ++i) digits += static_cast<char>('1' + i % 9);
      for (const char* padding : {"", "                "}) {
        const std::string input = digits + tail + padding;
        Console in(input, nullptr);
        int32_t value = 0;
        const Console::Read read = in.read_int(&value);
        const long long expected = length <= 10 ? std::stoll(digits) : LLONG_MAX;
        SCOPED_TRACE(digits + tail);
        if (expected <= INT32_MAX) {
          ASSERT_EQ(read, Console::Read::ok);
          EXPECT_EQ(value, expected);
        } else {
          EXPECT_EQ(read, Console::Read::not_a_number);
        }
        char next = 0;
        if (tail[0] == '-') {
          ASSERT_EQ(in.read_int(&value), Console::Read::ok);
          EXPECT_EQ(value, -5);
        } else if (tail[0] == '\0' || tail[0] == ' ' || tail[0] == '\n') {
          EXPECT_EQ(in.read_char(&next), Console::Read::end_of_input);
        } else {
          ASSERT_EQ(in.read_char(&next), Console::Read::ok);
          EXPECT_EQ(next, tail[0]);
        }
      }
    }
  }
}

TEST(ConsoleReader, KeepsTheTextOfAnUnreadableNumberAsTyped) {
  const std::string long_digits(60, '9');
  const struct {
    std::string input;
    std::string kept;
  } cases[] = {
      {"+", "+"},
      {"  - 5", "-"},
      {"+x 5", "+x"},
      {"abc def", "abc"},
      {"\xff\x80", "\xff\x80"},
      {"99999999999", "99999999999"},
      {"-2147483649\n", "-2147483649"},
      {"99999999999abc 1", "99999999999abc"},
      {long_digits, long_digits.substr(0, Console::kUnreadableKept - 3) + "..."},
      {"x" + long_digits, "x" + long_digits.substr(0, Console::kUnreadableKept - 4) + "..."},
      // A cut that would split a character keeps it whole or not at all:
      // "é" is two bytes, "€" three.
      {std::string(44, 'x') + "\xc3\xa9" + long_digits, std::string(44, 'x') + "..."},
      {std::string(43, 'x') + "\xc3\xa9" + long_digits, std::string(43, 'x') + "\xc3\xa9..."},
      {std::string(43, 'x') + "\xe2\x82\xac" + long_digits, std::string(43, 'x') + "..."},
      {std::string(42, 'x') + "\xe2\x82\xac" + long_digits,
       std::string(42, 'x') + "\xe2\x82\xac..."},
      {"-" + std::string(43, 'x') + "\xc3\xa9" + long_digits, "-" + std::string(43, 'x') + "..."},
      // Around the input buffer's refill (64 KiB): a sign before it, digits
      // across it, and the text after it.
      {std::string(65535, ' ') + "-99999999999", "-99999999999"},
      {std::string(65530, ' ') + "123456789012345", "123456789012345"},
      {std::string(65535, ' ') + "+", "+"},
      {std::string(65536, ' ') + "abc", "abc"},
  };
  for (const auto& c : cases) {
    Console in(c.input, nullptr);
    int32_t value = 0;
    SCOPED_TRACE(c.kept);
    ASSERT_EQ(in.read_int(&value), Console::Read::not_a_number);
    EXPECT_EQ(in.unreadable_text(), c.kept);
  }
}

// A scripted pair of streams behind fake system calls: input arrives in the
// chunks given, each after a wait; output is collected with its write calls.
struct FakeStreams {
  std::deque<std::string> chunks;  // what each read returns, in turn
  bool ready = true;               // what a poll with zero timeout says
  bool empty_read_first = false;   // the next read finds nothing (EAGAIN)
  std::string written;
  int write_calls = 0;
  std::vector<std::string> seen_at_wait;  // output out when each wait began
  std::vector<std::string> seen_at_read;  // output out when each read began
};
FakeStreams* fake = nullptr;

const ConsoleSyscalls kFakeCalls = {
    [](int, void* buffer, size_t size) -> ssize_t {
      fake->seen_at_read.push_back(fake->written);
      if (fake->empty_read_first) {
        fake->empty_read_first = false;
        errno = EAGAIN;
        return -1;
      }
      if (fake->chunks.empty()) return 0;
      std::string chunk = fake->chunks.front();
      fake->chunks.pop_front();
      const size_t n = std::min(size, chunk.size());
      std::memcpy(buffer, chunk.data(), n);
      if (n < chunk.size()) fake->chunks.push_front(chunk.substr(n));
      return static_cast<ssize_t>(n);
    },
    [](int, const void* buffer, size_t size) -> ssize_t {
      ++fake->write_calls;
      fake->written.append(static_cast<const char*>(buffer), size);
      return static_cast<ssize_t>(size);
    },
    [](pollfd* fds, nfds_t, int timeout_ms) -> int {
      if (timeout_ms != 0) fake->seen_at_wait.push_back(fake->written);
      fds[0].revents = fds[0].events;
      return timeout_ms != 0 || fake->ready ? 1 : 0;
    },
};

// Runs the whole dialogue over `streams`; returns its status.
int run_dialogue(FakeStreams& streams) {
  fake = &streams;
  int status;
  node* root = nullptr;
  {
    Console io(0, 1, kFakeCalls);
    ConsoleScope scope(io);
    status = menu_loop(root);
    io.flush();
  }
  destroy_tree(root);
  fake = nullptr;
  return status;
}

TEST(ConsoleStreams, AnswersWaitingCostOneWritePerBuffer) {
  FakeStreams streams;
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "1 " + std::to_string(i) + " y\n";
  script += "4 y 7\n";
  streams.chunks.push_back(script);
  EXPECT_EQ(run_dialogue(streams), 1);
  const size_t buffers = streams.written.size() / (1 << 16) + 1;
  EXPECT_GT(buffers, 30u);
  EXPECT_LE(static_cast<size_t>(streams.write_calls), buffers + 1);
}

TEST(ConsoleStreams, EveryPromptIsOutBeforeEachWait) {
  using namespace texts;
  FakeStreams streams;
  streams.ready = false;  // each answer arrives only after a wait
  for (const char* answer : {"1\n", "5\n", "y\n", "4\n", "n\n"}) streams.chunks.push_back(answer);
  EXPECT_EQ(run_dialogue(streams), 0);
  // The console blocks in read() itself here, so its flush comes from the
  // poll that says nothing is waiting: each read must see its prompt out.
  const std::string M = kMenu, V = kValue, C = kAgain;
  EXPECT_EQ(streams.seen_at_read, (std::vector<std::string>{M, M + V, M + V + C, M + V + C + M,
                                                            M + V + C + M + "5 " + C}));
}

TEST(ConsoleStreams, AReadThatFindsNothingAfterAllStillFlushesFirst) {
  // poll said input was waiting (no flush then), but another reader of the
  // same non-blocking pipe took it: the prompt must go out before the wait.
  using namespace texts;
  FakeStreams streams;
  streams.chunks = {"7\n"};
  streams.empty_read_first = true;
  EXPECT_EQ(run_dialogue(streams), 1);
  ASSERT_EQ(streams.seen_at_wait.size(), 1u);
  EXPECT_EQ(streams.seen_at_wait[0], kMenu);
  EXPECT_EQ(streams.written, kMenu + kTerminated);
}

TEST(ConsoleStreams, TextsLargerThanTheBufferGoOutWhole) {
  std::string large(200000, 'x');
  for (size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>('a' + i % 26);
  for (int fd_based = 0; fd_based < 2; ++fd_based) {
    FakeStreams streams;
    fake = &streams;
    std::string memory;
    {
      Console io = fd_based ? Console(0, 1, kFakeCalls) : Console("", &memory);
      io.write("head ");
      io.write(large);
      io.write_value(-2147483647 - 1);
    }
    const std::string& out = fd_based ? streams.written : memory;
    EXPECT_TRUE(out == "head " + large + "-2147483648 ");
    fake = nullptr;
  }
}

TEST(ConsoleStreams, APaddedTextWritesItsOwnBytesWhateverRoomIsLeft) {
  // write_padded() copies all 16 bytes where they fit and writes as write()
  // does where they do not: each size, with the room left in the 64 KiB
  // buffer on either side of 16.
  const char text[Console::kPaddedSize] = {'\n', 'N', 'o', 'd', 'e', ' ', 'n', 'o',
                                           't',  ' ', 'f', 'o', 'u', 'n', 'd', '!'};
  const size_t buffer = size_t{1} << 16;
  for (size_t room = 0; room <= 20; ++room) {
    for (size_t size = 0; size <= Console::kPaddedSize; ++size) {
      SCOPED_TRACE(testing::Message() << "room " << room << ", size " << size);
      std::string memory;
      const std::string filler(buffer - room, '.');
      {
        // On the heap, where a copy past the buffer's end is caught.
        const auto io = std::make_unique<Console>("", &memory);
        io->write(filler);
        io->write_padded(text, size);
        io->write("$");
      }
      ASSERT_EQ(memory.size(), filler.size() + size + 1);
      EXPECT_EQ(memory.substr(filler.size()), std::string(text, size) + "$");
    }
  }
}

volatile sig_atomic_t alarms = 0;
int interrupted_calls = 0;  // reads and writes that failed with EINTR

// The real calls, counting the interruptions they meet.
const ConsoleSyscalls kCountingCalls = {
    [](int fd, void* buffer, size_t size) {
      ssize_t n = ::read(fd, buffer, size);
      if (n < 0 && errno == EINTR) ++interrupted_calls;
      return n;
    },
    [](int fd, const void* buffer, size_t size) {
      ssize_t n = ::write(fd, buffer, size);
      if (n < 0 && errno == EINTR) ++interrupted_calls;
      return n;
    },
    ::poll,
};

TEST(ConsoleStreams, InterruptedReadsAndWritesChangeNoByte) {
  // A timer interrupts the console's blocking reads and writes over and over
  // (its handler is installed without SA_RESTART), while helper threads
  // feed the answers slowly and drain the output slowly through small pipes.
  using namespace texts;
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  std::string script, expected, values;
  for (int i = 0; i < 3000; ++i) {
    script += "1 " + std::to_string(i) + " y\n";
    expected += kMenu + kValue + kAgain;
    values += std::to_string(i) + " ";
  }
  script += "4 y 4 y 7\n";
  expected += kMenu + values + kAgain + kMenu + values + kAgain + kMenu + kTerminated;

  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);  // the helpers never take it
  std::thread feeder([&] {
    for (size_t at = 0; at < script.size(); at += 4000) {
      const std::string part = script.substr(at, 4000);
      ASSERT_EQ(write(in[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
      usleep(2000);
    }
    close(in[1]);
  });
  std::string drained;
  std::thread drainer([&] {
    char buffer[2048];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0; usleep(200)) {
      drained.append(buffer, static_cast<size_t>(n));
    }
  });
  pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);

  struct sigaction action {};
  action.sa_handler = [](int) { alarms = alarms + 1; };
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocked calls fail with EINTR
  struct sigaction previous {};
  sigaction(SIGALRM, &action, &previous);
  itimerval every_100us{{0, 100}, {0, 100}};
  setitimer(ITIMER_REAL, &every_100us, nullptr);

  node* root = nullptr;
  int status;
  {
    Console io(in[0], out[1], kCountingCalls);
    ConsoleScope scope(io);
    status = menu_loop(root);
    io.flush();
    EXPECT_FALSE(io.failed()) << io.failure();
  }
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  close(out[1]);
  feeder.join();
  drainer.join();
  close(in[0]);
  close(out[0]);
  destroy_tree(root);

  EXPECT_GT(alarms, 100);
  EXPECT_GT(interrupted_calls, 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(drained.size(), expected.size());
  EXPECT_TRUE(drained == expected);
}

}  // namespace
