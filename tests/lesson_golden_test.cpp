// Every view of the lesson, with its teacher's notes, against the expected
// files beside its lesson in tests/lessons/: the text trace, the DOT
// stream, the JSON records, the picture files and the page's records, byte
// for byte, so that a change to any of them shows as a diff.
// AVL_UPDATE_LESSONS=1 writes the files anew from the program instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "packed_records.h"
#include "run_program.h"
#include "sanitizer_build.h"
#include "scratch_directory.h"

namespace {

// Returns the first line where `actual` and `expected` part, for a message.
std::string first_difference(const std::string& actual, const std::string& expected) {
  size_t line = 1, at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    if (actual[at] == '\n') ++line;
    ++at;
  }
  const auto line_of = [&](const std::string& text) {
    const size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ":\n  now:      " + line_of(actual) +
         "\n  expected: " + line_of(expected);
}

// Compares `actual` with the file `name` in the lessons' directory, or
// writes it there when asked to.
void expect_file(const std::string& name, const std::string& actual) {
  const std::string path = std::string(LESSONS_DIR) + "/" + name;
  const char* update = std::getenv("AVL_UPDATE_LESSONS");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  const std::string expected = read_file(path);
  EXPECT_FALSE(expected.empty()) << path << " is missing: run with AVL_UPDATE_LESSONS=1";
  EXPECT_TRUE(actual == expected) << path << " differs at " << first_difference(actual, expected);
}

TEST(LessonViews, EveryViewOfEachLessonIsAsExpected) {
  for (const std::string lesson : {"rotations", "cascade", "repeats"}) {
    SCOPED_TRACE(lesson);
    const std::string input = read_file(std::string(LESSONS_DIR) + "/" + lesson + ".lesson");
    ASSERT_FALSE(input.empty());
    const ProgramRun plain = run_program(AVL_BINARY, input);
    const ScratchDirectory scratch;
    ASSERT_NE(scratch.path, "");
    Surroundings where;
    where.environment = {{"COLUMNS", "80"}};
    // Each lesson has the teacher's notes beside it, which every view shows.
    const std::string notes = "--notes=" + std::string(LESSONS_DIR) + "/" + lesson + ".notes";
    where.args = {"--trace", "--trace-dir=" + scratch.path + "/pictures",
                  "--html=" + scratch.path + "/page.html", notes};
    const ProgramRun text = run_program(AVL_BINARY, input, where);
    where.args = {"--trace=dot", notes};
    const ProgramRun dot = run_program(AVL_BINARY, input, where);
    where.args = {"--trace=json", notes};
    const ProgramRun json = run_program(AVL_BINARY, input, where);
    for (const ProgramRun* run : {&text, &dot, &json}) {
      EXPECT_EQ(run->out, plain.out);
      EXPECT_EQ(run->status, plain.status);
    }
    expect_file(lesson + ".trace", text.err);
    expect_file(lesson + ".dot", dot.err);
    // Every field of every kind of record: the lessons hold them all.
    expect_file(lesson + ".json", json.err);
    std::string pictures;
    for (const std::string& name : files_in(scratch.path + "/pictures")) {
      pictures += "==> " + name + " <==\n" + read_file(scratch.path + "/pictures/" + name);
    }
    expect_file(lesson + ".pictures", pictures);
    // The page's data, its records, not its script: a change to the script
    // shows in the browser's tests, not here.
    const std::string html = read_file(scratch.path + "/page.html");
    const std::string opening = "<script type=\"text/plain\" id=\"records\">\n";
    const size_t from = html.find(opening);
    ASSERT_NE(from, std::string::npos);
    const size_t to = html.find("</script>", from + opening.size());
    ASSERT_NE(to, std::string::npos);
    expect_file(lesson + ".records",
                html.substr(from + opening.size(), to - from - opening.size()));
  }
}

// Returns the last line of `text` that holds `needle`, or "".
std::string last_line_with(const std::string& text, const std::string& needle) {
  const size_t at = text.rfind(needle);
  if (at == std::string::npos) return "";
  const size_t start = text.rfind('\n', at);
  const size_t from = start == std::string::npos ? 0 : start + 1;
  return text.substr(from, text.find('\n', at) - from);
}

TEST(LessonViews, ARecordOfATreePast2000ValuesSumsItUp) {
#ifdef UNDER_ASAN
  GTEST_SKIP()
      << "some 4,000 pictures of trees of up to 2,000 values take minutes under the sanitizers";
#endif
  // 2,000 values are drawn node by node; from 2,001 on a record's tree is
  // null and its summary says the size and height; deleting one draws it
  // again.
  std::string input;
  for (int v = 1; v <= 2001; ++v) input += "1 " + std::to_string(v) + " y\n";
  input += "3 5 y 2 7 y 2 1 n\n";
  Surroundings where;
  where.args = {"--trace=json"};
  const ProgramRun run = run_program(AVL_BINARY, input, where);
  ASSERT_EQ(run.status, 0);
  const std::string drawn = last_line_with(run.err, "\"pass\":2000,");
  EXPECT_NE(drawn.find("\"tree\":{\"root\":"), std::string::npos) << drawn.substr(0, 200);
  EXPECT_EQ(drawn.find("\"summary\""), std::string::npos);
  const std::string suffix = "\"tree\":null,\"summary\":\"tree: 2001 values, height 11\"}";
  for (const char* pass : {"\"pass\":2001,", "\"pass\":2002,"}) {
    SCOPED_TRACE(pass);
    const std::string line = last_line_with(run.err, pass);
    ASSERT_GE(line.size(), suffix.size());
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix);
  }
  // The search's record in full, but its narration.
  const std::string search = last_line_with(run.err, "\"pass\":2002,");
  const std::string start =
      "{\"step\":3991,\"pass\":2002,\"kind\":\"search\",\"operation\":\"search\",\"value\":5,";
  EXPECT_EQ(search.substr(0, start.size()), start);
  EXPECT_NE(search.find("\"facts\":{\"found\":true,\"found_node\":5"), std::string::npos) << search;
  const std::string deleted = last_line_with(run.err, "\"pass\":2003,");
  EXPECT_NE(deleted.find("\"removed\":["), std::string::npos);
  EXPECT_NE(deleted.find("\"tree\":{\"root\":"), std::string::npos);
}

// Returns the part of `text` from the line starting `from` to the line
// starting `to` (not included), or "" when either is missing.
std::string section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find("\n" + from);
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n" + to, start + 1);
  return end == std::string::npos ? "" : text.substr(start + 1, end - start);
}

TEST(LessonViews, TheTextTraceAndThePageDraw2000ValuesAndSumUp2001) {
#ifdef UNDER_ASAN
  GTEST_SKIP()
      << "some 4,000 pictures of trees of up to 2,000 values take minutes under the sanitizers";
#endif
  // Catches: the drawing limit off by one either way (2,000 summed up, or
  // 2,001 drawn), in the text trace or on the page, and a tree left summed
  // up once a deletion brings it back to 2,000.
  std::string input;
  for (int v = 1; v <= 2001; ++v) input += "1 " + std::to_string(v) + " y\n";
  input += "2 2001 y 4 n\n";
  const ScratchDirectory scratch;
  const std::string page = scratch.path + "/lesson.html";
  Surroundings where;
  where.args = {"--trace", "--color=never", "--html=" + page};
  where.timeout_ms = 120000;
  const ProgramRun run = run_program(AVL_BINARY, input, where);
  ASSERT_EQ(run.status, 0);
  const std::string summary = "tree: 2001 values, height 11\n";
  // The 2,000th insert ends on its drawing, the new leaf marked.
  const std::string at_2000 = section(run.err, "insert 2000:", "insert 2001:");
  EXPECT_NE(at_2000.find("*2000[0]"), std::string::npos) << at_2000.substr(0, 300);
  EXPECT_EQ(at_2000.find("tree: "), std::string::npos);
  // The 2,001st: its narration, then the summary in place of every drawing.
  const std::string at_2001 = section(run.err, "insert 2001:", "delete 2001:");
  EXPECT_EQ(at_2001.find('['), std::string::npos) << at_2001;
  EXPECT_EQ(at_2001.find(summary), at_2001.size() - summary.size()) << at_2001;
  EXPECT_NE(at_2001.find("rotate_left(1999): its right child 2000 takes its place\n"),
            std::string::npos)
      << at_2001;
  // Back at 2,000 the deletion and the traversal are drawn again.
  const std::string after = run.err.substr(run.err.find("\ndelete 2001:"));
  EXPECT_EQ(after.find("tree: "), std::string::npos);
  EXPECT_NE(after.find("2000:2000["), std::string::npos);  // the 2,000th value visited
  // The page: trees on the slides up to 2,000 values, the summary at 2,001.
  const std::string html = unpacked_page(read_file(page));
  const auto slide_of = [&](const std::string& operation) {
    const size_t at = html.rfind("\"o\":\"" + operation + "\"");
    if (at == std::string::npos) return std::string();
    const size_t start = html.rfind('\n', at) + 1;
    return html.substr(start, html.find('\n', at) - start);
  };
  for (const char* drawn : {"insert 2000", "delete 2001", "inorder"}) {
    SCOPED_TRACE(drawn);
    const std::string slide = slide_of(drawn);
    EXPECT_NE(slide.find(",\"t\":{"), std::string::npos) << slide.substr(0, 200);
    EXPECT_EQ(slide.find("\"sum\":"), std::string::npos);
  }
  const std::string summed = slide_of("insert 2001");
  EXPECT_EQ(summed.find(",\"t\":"), std::string::npos) << summed.substr(0, 200);
  EXPECT_NE(summed.find("\"sum\":\"tree: 2001 values, height 11\"}"), std::string::npos) << summed;
}

}  // namespace
