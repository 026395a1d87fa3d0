// Drills made from seeds: the same drill from the same seed, N operations
// in the dialogue's words, and seldom the sure start that a drill falls
// back on when its draws miss something. (That every drill of 20 or more
// operations holds everything is checked on the program's own records, in
// drill_check.py.)
#include "lesson_drill.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LessonDrill, ASeedMakesTheSameDrillOfNOperationsInTheDialoguesWords) {
  for (const int n : {1, 2, 19, 20, 21, 60, 61, 500}) {
    SCOPED_TRACE(n);
    const std::string drill = drill_lesson(n, 42);
    EXPECT_EQ(drill, drill_lesson(n, 42));
    EXPECT_NE(drill, drill_lesson(n, 43));
    const std::vector<std::string> lines = lines_of(drill);
    ASSERT_EQ(lines.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // "1 30 y", "2 5 y", "3 7 y" or "4 y".."6 y"; the last answers "n".
      const std::string end = i + 1 == lines.size() ? " n" : " y";
      ASSERT_GE(line.size(), 3u) << line;
      EXPECT_EQ(line.substr(line.size() - 2), end) << line;
      const char choice = line[0];
      EXPECT_TRUE(choice >= '1' && choice <= '6') << line;
      const std::string value = line.substr(1, line.size() - 3);
      if (choice <= '3') {
        ASSERT_GE(value.size(), 2u) << line;
        const int v = std::stoi(value);
        EXPECT_TRUE(v >= 1 && v <= (n <= 60 ? 99 : 999)) << line;
      } else {
        EXPECT_EQ(value, "") << line;
      }
    }
  }
  EXPECT_EQ(drill_lesson(3, 7).substr(drill_lesson(3, 7).size() - 3), " n\n");
}

TEST(LessonDrill, TheSureStartIsSeldomNeeded) {
  // A drill whose draws all missed something starts with the same ten
  // operations: few must, or drills would look alike.
  const std::string sure = "1 30 y\n1 20 y\n1 10 y\n1 40 y\n1 50 y\n1 35 y\n1 15 y\n1 15 y\n4 y\n";
  int sure_starts = 0;
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    const std::string drill = drill_lesson(kFullDrill, seed);
    if (drill.rfind(sure, 0) == 0) ++sure_starts;
    seen.insert(drill);
  }
  EXPECT_LE(sure_starts, 10);
  EXPECT_EQ(seen.size(), 1000u);
  // Below kFullDrill nothing is required, and nothing is drawn again for it.
  EXPECT_NE(drill_lesson(kFullDrill - 1, 1).rfind(sure, 0), 0u);
}

TEST(LessonDrill, TheLineSaysHowToGiveTheDrillAgain) {
  LessonHeading heading;
  heading.drill_operations = 20;
  heading.drill_seed = 18446744073709551615ULL;
  EXPECT_EQ(drill_line(heading),
            "drill: 20 operations from seed 18446744073709551615; avl "
            "--drill=20:18446744073709551615 gives it again");
}

}  // namespace
