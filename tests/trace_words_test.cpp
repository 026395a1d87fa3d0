// The trace's wrapping of its sentences: broken at blanks only, later lines
// indented, a comparison kept whole and beside its node, and no line that
// begins with a mark character.
#include "trace_words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(TraceWords, BreaksOnlyAtBlanksAndIndentsTheLinesAfterTheFirst) {
  // Joined again, the lines give the sentence back.
  const std::string sentence =
      "  node 50 has balance factor +2 (left height 2, right height 0); 30 went left at its left "
      "child 35: left-left case, single rotation";
  for (const size_t width : {size_t{20}, size_t{40}, size_t{80}}) {
    SCOPED_TRACE(width);
    std::istringstream in(wrap(sentence, width));
    std::string joined;
    for (std::string line; std::getline(in, line);) {
      EXPECT_LE(line.size(), width) << line;
      if (joined.empty()) {
        joined = line;
      } else {
        ASSERT_EQ(line.compare(0, 4, "    "), 0) << line;
        ASSERT_NE(line[4], ' ') << line;
        joined += " " + line.substr(4);
      }
    }
    EXPECT_EQ(joined, sentence);
  }
  const struct {
    std::string text;
    size_t width;
    std::string wrapped;
  } cases[] = {
      {"a verylongwordthatcannotbebroken b", 10, "a\n  verylongwordthatcannotbebroken\n  b\n"},
      {"aaaa bbbb", 9, "aaaa bbbb\n"},  // exactly the width: one line
      {"aaaa bbbb", 8, "aaaa\n  bbbb\n"},
      {"one", 1, "one\n"},
      {"", 10, "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.wrapped) << c.text;
}

TEST(TraceWords, ANodeStaysOnTheLineOfItsComparison) {
  EXPECT_EQ(wrap("path 7 (7 < 12, left) -> 10 (equal)", 30),
            "path 7 (7 < 12, left)\n  -> 10 (equal)\n");
  EXPECT_EQ(wrap("search 5: path 12 (equal, left), new leaf", 20),
            "search 5: path\n  12 (equal, left),\n  new leaf\n");
  // Where the two cannot share a line, they part, and the comparison is
  // still one piece even past the width.
  EXPECT_EQ(wrap("-> -2147483648 (equal, left)", 20), "-> -2147483648\n  (equal, left)\n");
  EXPECT_EQ(wrap("insert 5: path 4 (5 > 4, right) -> 6", 6),
            "insert\n  5:\n  path\n  4\n  (5 > 4, right)\n  -> 6\n");
}

TEST(TraceWords, NoLineBeginsWithAMark) {
  // A mark goes with the word before it rather than start a line.
  EXPECT_EQ(wrap("a b > c d", 4), "a\n  b >\n  c\n  d\n");
  EXPECT_EQ(wrap("node 3 has ^ mark * and ! here = too", 10),
            "node 3\n  has ^\n  mark *\n  and !\n  here =\n  too\n");
  for (const size_t width : {size_t{3}, size_t{5}, size_t{8}, size_t{13}}) {
    std::istringstream in(wrap("x > y ! z * w ^ v = u > t", width));
    for (std::string line; std::getline(in, line);) {
      const size_t first = line.find_first_not_of(' ');
      ASSERT_NE(first, std::string::npos);
      EXPECT_EQ(std::string("><!*^=").find(line[first]), std::string::npos)
          << "width " << width << ": " << line;
    }
  }
}

TEST(TraceWords, WrappedLinesAreTheWrappedTextsLines) {
  const std::string text = "node 50 has balance factor +2 (left height 2, right height 0)";
  for (const size_t width : {size_t{12}, size_t{30}, size_t{200}}) {
    std::vector<std::string> expected;
    std::istringstream in(wrap(text, width));
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    EXPECT_EQ(wrapped_lines(text, width), expected) << width;
  }
}

}  // namespace
