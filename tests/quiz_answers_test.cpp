// The quiz's answers read as a person types them, apart from any question:
// a case named in letters or words, a node's value among words or "none",
// and the values of a traversal, whatever lies between them. (What the quiz
// does with them on a terminal is tested in quiz_test.cpp.)
#include "quiz_answers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(QuizAnswers, ACaseIsReadInLettersOrWordsInAnyCaseAndNeverTwo) {
  const struct {
    const char* typed;
    const char* named;
  } kCases[] = {
      {"LL", "LL"},
      {"lr", "LR"},
      {"Rr", "RR"},
      {"rL", "RL"},
      {"  RL  ", "RL"},
      {"the LR case", "LR"},
      {"LR.", "LR"},
      {"left-right", "LR"},
      {"Left Right", "LR"},
      {"RIGHT-LEFT", "RL"},
      {"rightright", "RR"},
      {"leftleft", "LL"},
      {"left, left", "LL"},
      {"l r", "LR"},
      {"the right left case", "RL"},
      {"LL case, surely LL", "LL"},  // one case named twice is still one
      // None, or more than one: no case.
      {"", ""},
      {"   ", ""},
      {"L", ""},
      {"left", ""},
      {"LLL", ""},
      {"LRL", ""},
      {"leftward right", ""},
      {"LL or LR", ""},
      {"left right left", ""},  // "left right" and "right left"
      {"up down", ""},
      {"12", ""},
      {"\x04", ""},  // a Ctrl-D typed as a character
      {"\xc3\xa9l", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(case_named(c.typed), c.named) << "typed: '" << c.typed << "'";
  }
}

TEST(QuizAnswers, ANodeIsOneValueAmongWordsOrNone) {
  using Kind = NodeAnswer::Kind;
  const struct {
    const char* typed;
    Kind kind;
    int32_t value;
  } kCases[] = {
      {"30", Kind::value, 30},
      {"  30\t", Kind::value, 30},
      {"node 30", Kind::value, 30},
      {"it is 30.", Kind::value, 30},
      {"-5", Kind::value, -5},
      {"+5", Kind::value, 5},
      {"(-5)", Kind::value, -5},
      {"node-5", Kind::value, 5},  // a sign after a letter is a hyphen
      {"0", Kind::value, 0},
      {"007", Kind::value, 7},
      {"2147483647", Kind::value, INT32_MAX},
      {"-2147483648", Kind::value, INT32_MIN},
      {"none", Kind::none, 0},
      {"NONE", Kind::none, 0},
      {"None of them", Kind::none, 0},
      {"no", Kind::none, 0},
      {"nothing", Kind::none, 0},
      {"nil", Kind::none, 0},
      {"null", Kind::none, 0},
      // Neither one value nor none alone.
      {"", Kind::unreadable, 0},
      {"   ", Kind::unreadable, 0},
      {"what?", Kind::unreadable, 0},
      {"nonee", Kind::unreadable, 0},
      {"3 or none", Kind::unreadable, 0},
      {"3 4", Kind::unreadable, 0},
      {"1-2", Kind::unreadable, 0},  // two numbers, the minus between them
      {"-", Kind::unreadable, 0},
      {"+", Kind::unreadable, 0},
      {"2147483648", Kind::unreadable, 0},  // past the 32-bit range
      {"-2147483649", Kind::unreadable, 0},
      {"99999999999999999999", Kind::unreadable, 0},
      {"none 99999999999", Kind::unreadable, 0},
      {"\x04", Kind::unreadable, 0},  // a Ctrl-D typed as a character
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("typed: '") + c.typed + "'");
    const NodeAnswer answer = node_named(c.typed);
    EXPECT_EQ(answer.kind, c.kind);
    if (c.kind == Kind::value) {
      EXPECT_EQ(answer.value, c.value);
    }
  }
}

TEST(QuizAnswers, ATraversalIsEveryNumberWhateverLiesBetween) {
  const struct {
    const char* typed;
    bool read;
    std::vector<int32_t> values;
  } kCases[] = {
      {"10 20 30", true, {10, 20, 30}},
      {"10,20,30", true, {10, 20, 30}},
      {"10, 20, 30.", true, {10, 20, 30}},
      {"  10\t20   30  ", true, {10, 20, 30}},
      {"first 10 then 20", true, {10, 20}},
      {"-1 -2 +3", true, {-1, -2, 3}},
      {"1-2", true, {1, 2}},
      {"5 5 5", true, {5, 5, 5}},
      {"-2147483648 2147483647", true, {INT32_MIN, INT32_MAX}},
      {"7", true, {7}},
      {"", false, {}},
      {"none", false, {}},
      {"- +", false, {}},
      // A number past the range makes the answer unreadable, though the
      // others are still given.
      {"1 2147483648 3", false, {1, 3}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("typed: '") + c.typed + "'");
    std::vector<int32_t> values = {99};  // replaced, never added to
    EXPECT_EQ(values_typed(c.typed, &values), c.read);
    EXPECT_EQ(values, c.values);
  }
}

TEST(QuizAnswers, ALongNumberIsReadWholeOnceAndItsDigitsAreNoMoreNumbers) {
  // Digits past the range are one unreadable number, not a number and the
  // rest after it; the scan goes on after the last of them.
  std::vector<int32_t> values;
  EXPECT_FALSE(values_typed(std::string(700, '9') + " 4", &values));
  EXPECT_EQ(values, std::vector<int32_t>({4}));
  EXPECT_TRUE(values_typed(std::string(600, '0') + "12 3", &values));
  EXPECT_EQ(values, std::vector<int32_t>({12, 3}));
  // Bytes that are not ASCII, as any character of UTF-8, separate numbers.
  EXPECT_TRUE(
      values_typed("1\xe2\x80\x93"
                   "2\xc2\xa0"
                   "3",
                   &values));
  EXPECT_EQ(values, std::vector<int32_t>({1, 2, 3}));
}

}  // namespace
