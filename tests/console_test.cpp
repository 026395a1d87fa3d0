// The console's number reader against a plain reference, over long random
// streams whose numbers fall anywhere relative to the input buffer's refills.
#include "console.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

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

}  // namespace
