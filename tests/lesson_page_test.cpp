// The lesson page of --html as a whole: whole however the dialogue ends, and
// a page that cannot be written whole stops without touching the dialogue.
// (What the name of its file may lead to: lesson_page_file_test.cpp.)
#include "lesson_page.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "run_program.h"
#include "scratch_directory.h"

namespace {

// The lesson page is whole however the dialogue ends, and a page that cannot
// be written whole stops without touching the dialogue.
TEST(LessonPage, WholeWhateverEndsTheDialogueAndNeverInItsWay) {
  struct Case {
    const char* name;
    std::string input;
    long size_limit;  // 0: none
  };
  const Case cases[] = {
      {"choice 7", "1 5 y 1 3 y 7", 0},
      {"a declined question", "1 5 y 1 3 n", 0},
      {"end of input", "1 5 y 1 3", 0},
      {"a file-size limit", "1 5 y 1 3 y 1 4 y 4 y 7", 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDirectory scratch;
    const std::string page = scratch.path + "/lesson.html";
    Surroundings where;
    where.args = {"--html=" + page};
    if (c.size_limit != 0) where.limits = {{RLIMIT_FSIZE, c.size_limit}};
    const ProgramRun plain = run_program(AVL_BINARY, c.input);
    const ProgramRun run = run_program(AVL_BINARY, c.input, where);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(run.err.empty(), c.size_limit == 0) << run.err;
    const std::string html = read_file(page);
    if (c.size_limit == 0) {
      EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
      EXPECT_NE(html.find("\n{\"s\":2,"), std::string::npos);
    } else {
      EXPECT_LE(html.size(), size_t(c.size_limit));
    }
  }
}

}  // namespace
