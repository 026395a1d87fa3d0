// The JSON strings of the records: what JSON asks, and what a reader's
// terminal needs besides.
#include "json_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both strings hold exact bytes: `text` may contain a NUL, so such a row gives its length
// explicitly, and `quoted` includes the surrounding quotes.
struct Case {
  const char* name;
  std::string text;
  std::string quoted;
};

TEST(JsonEscape, EachCharacterAsJsonAndTerminalsNeedIt) {
  // Malformed UTF-8 gives one U+FFFD (ef bf bd) for each byte, so the three-byte surrogate gives
  // three. The tag f3 a0 81 81 is U+E0041: less 0x10000 that leaves 0xD0041, whose upper bits
  // 0x340 and low ten bits 0x41 make db40 and dc41. Literals are split where a following a, b or c
  // would be read as part of the hex escape.
  const Case cases[] = {
      {"empty", "", "\"\""},
      {"plain words go as they are", "insert 5: new leaf", "\"insert 5: new leaf\""},
      {"the quote and the backslash", "say \"a\\b\"", "\"say \\\"a\\\\b\\\"\""},
      {"controls with a short name", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other C0 controls", std::string("\x01\x1b[2J\x1f", 6), "\"\\u0001\\u001b[2J\\u001f\""},
      {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"DEL", "a\x7f", "\"a\\u007f\""},
      {"a C1 control in UTF-8", "\xc2\x85\xc2\x9b", "\"\\u0085\\u009b\""},
      {"letters past ASCII stay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb3",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb3\""},
      {"U+00A0, no format character, stays", "\xc2\xa0", "\"\xc2\xa0\""},
      {"the soft hyphen", "\xc2\xad", "\"\\u00ad\""},
      {"the Arabic letter mark", "\xd8\x9c", "\"\\u061c\""},
      {"zero-width space and left-to-right mark", "\xe2\x80\x8b\xe2\x80\x8e", "\"\\u200b\\u200e\""},
      {"line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""},
      {"the right-to-left override",
       "a\xe2\x80\xae"
       "cba",
       "\"a\\u202ecba\""},
      {"the isolates", "\xe2\x81\xa6\xe2\x81\xa9", "\"\\u2066\\u2069\""},
      {"the byte-order mark", "\xef\xbb\xbf", "\"\\ufeff\""},
      {"a tag, past U+FFFF: two surrogates", "\xf3\xa0\x81\x81", "\"\\udb40\\udc41\""},
      {"a stray byte becomes U+FFFD",
       "a\xff"
       "b",
       "\"a\xef\xbf\xbd"
       "b\""},
      {"a cut character, byte by byte", "\xe2\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"an overlong form", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"a surrogate in UTF-8", "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) {
    // The row's name goes with a failure, and EXPECT lets the remaining rows run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json_quoted(c.text), c.quoted);
  }
}

TEST(JsonEscape, PiecesMakeTheWholeString) {
  const std::string text = "a\"b\xe2\x80\xae\n plain run of bytes \xff!";
  std::string joined;
  size_t pieces = 0;
  // Appending in call order checks the sequence, while the count checks the cutting: the 20 plain
  // bytes must come as one piece, since byte by byte they would make 29.
  put_json_string(text, [&](std::string_view piece) {
    joined += piece;
    ++pieces;
  });
  EXPECT_EQ(joined, json_quoted(text));
  // Quotes, "a", \", "b", \u202e, \n, the plain run, U+FFFD, "!", quote.
  EXPECT_EQ(pieces, 10u);
}

}  // namespace
