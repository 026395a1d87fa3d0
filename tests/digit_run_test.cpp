// The one digit reader of the console and the lookahead: where a number's
// digits end, their value, and a number carried across two reads.
#include "digit_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Read {
  size_t digits;
  int64_t magnitude;
};

Read read(const std::string& text, int64_t before = 0) {
  int64_t magnitude = before;
  const size_t digits = read_digits(text.data(), text.data() + text.size(), &magnitude);
  return {digits, magnitude};
}

TEST(DigitReader, ReadsUpToTheFirstByteThatIsNotADigit) {
  // Padded past 16 bytes, which takes the eight-bytes-at-a-time reader, and
  // not, which takes the byte-wise one: both must agree.
  struct Case {
    const char* digits;
    const char* after;
    size_t count;
    int64_t value;
  };
  const Case cases[] = {
      {"", " ", 0, 0},
      {"7", " ", 1, 7},
      {"0000000", "x", 7, 0},
      {"12345678", "\n", 8, 12345678},
      {"123456789", "/", 9, 123456789},
      {"2147483647", ":", 10, 2147483647},
      {"2147483648", "-", 10, 2147483648},
      {"000000000000042", " ", 15, 42},
      // Bytes beside the digits that a test by subtraction could slip on.
      {"42", "\xB0", 2, 42},
      {"42", "\xB9", 2, 42},
      {"9", "\x80", 1, 9},
  };
  for (const Case& c : cases) {
    for (const size_t padding : {size_t{0}, size_t{20}}) {
      const std::string pad(padding, ' ');
      const std::string text = std::string(c.digits) + c.after + pad;
      SCOPED_TRACE(testing::PrintToString(text));
      const Read got = read(text);
      EXPECT_EQ(got.digits, c.count);
      EXPECT_EQ(got.magnitude, c.value);
    }
  }
}

TEST(DigitReader, AgreesWithADigitByDigitReadingAtEveryLength) {
  // Every run of 1 to 15 digits takes the eight-bytes-at-a-time reader;
  // nine and ten digits, as most 32-bit values have, a path of their own
  // for the digits after the eighth. Digits that differ at every place, so
  // that a digit taken from the wrong byte or with the wrong weight shows.
  const std::string digits = "918273645546372819";
  for (size_t count = 1; count <= 15; ++count) {
    for (size_t from = 0; from < 3; ++from) {
      const std::string run = digits.substr(from, count);
      int64_t expected = 0;
      for (const char c : run) expected = expected * 10 + (c - '0');
      for (const char* after : {" ", "\n", "-", ":"}) {
        const std::string text = run + after + std::string(16, '7');
        SCOPED_TRACE(testing::PrintToString(text));
        const Read got = read(text);
        EXPECT_EQ(got.digits, count);
        EXPECT_EQ(got.magnitude, expected);
      }
    }
  }
}

TEST(DigitReader, StopsGrowingPastAnyThirtyTwoBitMagnitude) {
  // 16 or more digits take the byte-wise path; the magnitude stays out of
  // range and never overflows.
  const Read got = read(std::string(40, '9') + " " + std::string(16, ' '));
  EXPECT_EQ(got.digits, 40u);
  EXPECT_GE(got.magnitude, int64_t{1} << 32);
  EXPECT_LT(got.magnitude, int64_t{1} << 40);
}

TEST(DigitReader, GoesOnFromTheDigitsOfAnEarlierRead) {
  // A number that met the end of one buffer goes on in the next.
  EXPECT_EQ(read("45 " + std::string(20, ' '), 123).magnitude, 12345);
  EXPECT_EQ(read("45", 123).magnitude, 12345);
  EXPECT_EQ(read("0 ", 0).magnitude, 0);
  EXPECT_EQ(read("", 99).digits, 0u);
}

}  // namespace
