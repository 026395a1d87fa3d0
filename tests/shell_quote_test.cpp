// Any text shown on one line of a diagnostic or quoted in the trace: as it
// is where nothing in it could act on a terminal or hide, else escaped.
#include "shell_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShellQuote, QuotedAsTheShellReadsIt) {
  struct Case {
    std::string arg, quoted;
  };
  const Case cases[] = {
      {"", "''"},
      {"lesson.html", "'lesson.html'"},
      {"a b\\c", "'a b\\c'"},  // a backslash alone needs no $'...'
      {"don't", "$'don\\'t'"},
      {"a\nb\tc", "$'a\\nb\\tc'"},
      {"\x1b[2J", "$'\\x1b[2J'"},
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},  // non-ASCII letters as they are
      {"\xff\xfe", "$'\\xff\\xfe'"},
      {"\xc2\x9b", "$'\\xc2\\x9b'"},
      {"abc\xe2\x80\xae.txt", "$'abc\\u202e.txt'"},
      {"\xe2\x80\x8b\xef\xbb\xbf\xc2\xad", "$'\\u200b\\ufeff\\u00ad'"},
      {"tag\xf3\xa0\x81\x81", "$'tag\\U000e0041'"},
      {"a\\b\x01", "$'a\\\\b\\x01'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(shell_quoted(c.arg), c.quoted);
    char buffer[64];
    const size_t length = shell_quote_into(c.arg, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, length), c.quoted);
  }
}

TEST(ShellQuote, IntoABufferThatIsTooSmallWritesNothing) {
  const std::string arg = "--html=\x01\x02\x03";
  const std::string quoted = shell_quoted(arg);
  std::string buffer(shell_quoted_size(arg.size()), '.');
  EXPECT_LE(quoted.size(), buffer.size());
  EXPECT_EQ(shell_quote_into(arg, &buffer[0], quoted.size()), quoted.size());
  EXPECT_EQ(shell_quote_into(arg, &buffer[0], quoted.size() - 1), 0u);
  // The worst case: every byte as \xHH.
  const std::string worst(100, '\xff');
  EXPECT_EQ(shell_quoted(worst).size(), shell_quoted_size(worst.size()));
}

TEST(ShellQuote, TerminalSafeEscapesOnlyWhatActsOrHides) {
  EXPECT_EQ(terminal_safe("abc \\ def"), "abc \\ def");
  EXPECT_EQ(terminal_safe("a\\b\x1b"), "a\\\\b\\x1b");
  EXPECT_EQ(terminal_safe("\xe2\x80\xae"
                          "5"),
            "\\u202e5");
  EXPECT_EQ(terminal_safe("\xe2\x80\xa8"), "\\u2028");
  EXPECT_EQ(terminal_safe("y\xf3\xa0\x81\x81"), "y\\U000e0041");
  EXPECT_EQ(terminal_safe("'q'"), "'q'");
}

TEST(ShellQuote, WholeCharactersNeverCutOneInTwo) {
  const std::string text =
      "a\xe2\x80\xae"
      "b";
  EXPECT_EQ(whole_characters(text, 0), 0u);
  EXPECT_EQ(whole_characters(text, 1), 1u);
  EXPECT_EQ(whole_characters(text, 3), 1u);
  EXPECT_EQ(whole_characters(text, 4), 4u);
  EXPECT_EQ(whole_characters(text, 99), 5u);
  EXPECT_EQ(whole_characters("\xff\xff", 1), 1u);
}

}  // namespace
