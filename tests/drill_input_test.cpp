// --drill on the command line: the drill is read as a piped lesson would
// be, byte for byte the same dialogue and status, and the standard input
// given is not read.
#include <gtest/gtest.h>

#include <string>

#include "lesson_drill.h"
#include "run_program.h"

namespace {

TEST(Drill, ADrillRunsAsItsLessonPipedInWould) {
  for (const int operations : {1, 20, 333, 5000}) {
    for (const uint64_t seed : {uint64_t{1}, uint64_t{987654321}}) {
      SCOPED_TRACE(std::to_string(operations) + ":" + std::to_string(seed));
      const ProgramRun piped = run_program(AVL_BINARY, drill_lesson(operations, seed));
      Surroundings where;
      where.args = {"--drill=" + std::to_string(operations) + ":" + std::to_string(seed)};
      const ProgramRun drilled = run_program(AVL_BINARY, "1 5 y 7", where);
      EXPECT_TRUE(drilled.out == piped.out);
      EXPECT_EQ(drilled.status, piped.status);
      EXPECT_EQ(drilled.status, 0);  // it declines to go on at its end
      EXPECT_EQ(drilled.err, "avl: drill: " + std::to_string(operations) +
                                 " operations from seed " + std::to_string(seed) +
                                 "; avl --drill=" + std::to_string(operations) + ":" +
                                 std::to_string(seed) + " gives it again\n");
    }
  }
}

TEST(Drill, AWrongDrillIsAMistakeOfTheCommandLine) {
  for (const char* arg : {"--drill", "--drill=", "--drill=0", "--drill=100001", "--drill=-3",
                          "--drill=5:", "--drill=5:x", "--drill=5:-1", "--drill=+5",
                          "--drill=5:18446744073709551616"}) {
    SCOPED_TRACE(arg);
    Surroundings where;
    where.args = {arg};
    const ProgramRun run = run_program(AVL_BINARY, "7", where);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "avl: --drill needs from 1 to 100000 operations and, after a colon, a "
              "seed: --drill=N[:SEED], not '" +
                  std::string(arg) + "'; try 'avl --help'\n");
  }
}

}  // namespace
