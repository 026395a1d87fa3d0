// Characters read from UTF-8, and which of them are invisible format
// characters, at the edges of every range.
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Text, LengthsAndCodePoints) {
  struct Case {
    std::string bytes;
    size_t length;
    char32_t code_point;
  };
  // The cases sit on both sides of each change in length: 0x7f is the last code point in one byte
  // and 0x80 the first in two, 0x7ff the last in two and 0x800 the first in three.
  const Case cases[] = {
      {"a", 1, U'a'},
      {"\x7f", 1, 0x7f},
      {"\xc2\x80", 2, 0x80},
      {"\xdf\xbf", 2, 0x7ff},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xe2\x80\xae", 3, 0x202e},
      {"\xef\xbf\xbf", 3, 0xffff},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf3\xa0\x81\x81", 4, 0xe0041},
      {"\xf4\x8f\xbf\xbf", 4, 0x10ffff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8_length(c.bytes), c.length);
    // The decoder is given the expected length, so a wrong result from utf8_length does not carry
    // over into this check.
    EXPECT_EQ(utf8_code_point(c.bytes, c.length), c.code_point);
  }
  // Malformed input must give length 0: a continuation byte on its own, overlong forms, a
  // surrogate, values past 0x10ffff, a sequence cut short and one whose second byte is no
  // continuation.
  for (const std::string bad : {"\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80",
                                "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xe2\x80", "\xe2(a"}) {
    EXPECT_EQ(utf8_length(bad), 0u) << bad;
  }
}

TEST(Utf8Text, FormatCharactersAtTheEdgesOfEachRange) {
  const char32_t format[] = {0xad,    0x600,   0x605,   0x61c,   0x6dd,   0x70f,   0x890,   0x891,
                             0x8e2,   0x180e,  0x200b,  0x200f,  0x2028,  0x2029,  0x202a,  0x202e,
                             0x2060,  0x2064,  0x2066,  0x2069,  0x206f,  0xfeff,  0xfff9,  0xfffb,
                             0x110bd, 0x110cd, 0x13430, 0x1343f, 0x1bca0, 0x1bca3, 0x1d173, 0x1d17a,
                             0xe0001, 0xe0020, 0xe0041, 0xe007f};
  // These lie mostly just outside the ranges above: 0x5ff and 0x606 enclose 0x600 to 0x605, and
  // 0x2065 is a gap between 0x2064 and 0x2066, which both count.
  const char32_t others[] = {U'a',    0xa0,    0xac,    0xae,    0x5ff,   0x606,    0x61b,
                             0x61d,   0x200a,  0x2010,  0x2027,  0x202f,  0x205f,   0x2065,
                             0x2070,  0xfefe,  0xff00,  0xfff8,  0xfffc,  0xfffd,   0x1d172,
                             0x1d17b, 0xe0000, 0xe0002, 0xe001f, 0xe0080, 0x10ffff, 0x1f333};
  for (const char32_t c : format) EXPECT_TRUE(is_format_character(c)) << std::hex << c;
  for (const char32_t c : others) EXPECT_FALSE(is_format_character(c)) << std::hex << c;
}

}  // namespace
