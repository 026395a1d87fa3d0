// --notes=FILE on the command line: a malformed or unreadable file refused at
// the start in one line, status 2, before the dialogue writes anything;
// notes never shown said in one line at the end; the dialogue unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "run_program.h"
#include "scratch_directory.h"

namespace {

// Three inserts going down, 3, 2, 1, so the third leaves 3 with balance +2 and calls for the
// left-left rotation. A fourth operation and the closing 7 follow, which makes 7 operation 5.
const char kLesson[] = "1 3 y 1 2 y 1 1 y 4 y 7";

// The stream is a temporary, destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is returned and a program can read it. Binary mode keeps the bytes
// exactly as given.
std::string written(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(Notes, AMalformedOrUnreadableFileIsRefusedAtTheStart) {
  const ScratchDirectory scratch;
  // An empty path would turn the names below into files at the root, such as "/bad", so the test
  // stops here.
  ASSERT_NE(scratch.path, "");
  const std::string bad = written(scratch.path + "/bad", "title: t\nstep 1: a\nnope\n");
  struct Case {
    std::string path;
    std::string line;
  };
  const Case cases[] = {
      {bad, "avl: the notes '" + bad +
                "', line 3: not a note: 'nope' (a note is 'title: TEXT', 'operation N: TEXT' "
                "or 'step N: TEXT')\n"},
      {scratch.path + "/none",
       "avl: the notes '" + scratch.path + "/none' cannot be read: No such file or directory\n"},
      {scratch.path, "avl: the notes '" + scratch.path + "' are not a regular file\n"},
      {"/dev/null", "avl: the notes '/dev/null' are not a regular file\n"},
  };
  for (const Case& c : cases) {
    for (const char* view : {"--trace", "--html"}) {
      SCOPED_TRACE(c.path + " " + view);
      // --html needs a file name, so the bare word from the loop is completed with a path in the
      // scratch directory; --trace goes in as it is.
      Surroundings where;
      where.args = {"--notes=" + c.path,
                    std::string(view) == "--html" ? "--html=" + scratch.path + "/p.html" : view};
      const ProgramRun run = run_program(AVL_BINARY, kLesson, where);
      EXPECT_EQ(run.status, 2);
      // The lesson's input is there to be read, so an empty output shows that the refusal came
      // before the first prompt.
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, c.line);
    }
  }
}

TEST(Notes, NotesNeverShownAreSaidInOneLineAndTheDialogueIsUnchanged) {
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string notes = written(scratch.path + "/n",
                                    "title: Three in a row\n"
                                    "operation 3: The left-left case.\n"
                                    "operation 5: The last operation, EXIT, shows nothing.\n"
                                    "step 40: Past the end.\n");
  const ProgramRun plain = run_program(AVL_BINARY, kLesson);
  Surroundings where;
  where.environment = {{"COLUMNS", "80"}};
  where.args = {"--notes=" + notes};  // alone, a traced lesson
  const ProgramRun run = run_program(AVL_BINARY, kLesson, where);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.status, plain.status);
  // rfind from position 0 can match only at the very start, so a result of 0 means the text begins
  // with this prefix.
  EXPECT_EQ(run.err.rfind("lesson: Three in a row\nlegend: ", 0), 0u) << run.err;
  EXPECT_NE(
      run.err.find("left-left case, single rotation\nnote: The left-left case.\n      !3[+2]"),
      std::string::npos)
      << run.err;
  const std::string last = "avl: the notes '" + notes +
                           "' for operation 5, step 40 were never shown: past the lesson's end "
                           "(its last step is 5, in operation 4), or where it shows nothing\n";
  // Were the output shorter than the expected line, the unsigned subtraction below would wrap and
  // substr would throw; this ends the test with a plain failure instead.
  ASSERT_GE(run.err.size(), last.size());
  EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last);
  // In JSON, the title in the first line, the note in its record, the line a record too.
  where.args = {"--notes=" + notes, "--trace=json"};
  // Only the arguments were replaced; the environment set for the text run still holds here.
  const ProgramRun json = run_program(AVL_BINARY, kLesson, where);
  EXPECT_EQ(json.out, plain.out);
  EXPECT_NE(json.err.find("\"title\":\"Three in a row\"}\n"), std::string::npos) << json.err;
  EXPECT_NE(json.err.find("\"note\":\"The left-left case.\",\"tree\""), std::string::npos);
  EXPECT_NE(json.err.find("\n{\"error\":\"the notes '" + notes + "' for operation 5, step 40"),
            std::string::npos)
      << json.err;
}

}  // namespace
