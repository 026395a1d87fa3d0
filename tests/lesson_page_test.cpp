// The lesson page of --html as a whole: whole however the dialogue ends, and
// a page that cannot be written whole stops without touching the dialogue;
// the records of a dialogue typed or from a script. (What the name of its
// file may lead to: lesson_page_file_test.cpp.)
#include "lesson_page.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lesson_on_terminal.h"
#include "packed_records.h"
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

// The lines of the page's slides and pass records, in order.
std::vector<std::string> records_of(const std::string& html) {
  std::vector<std::string> records;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"s\":", 0) == 0 || line.rfind("{\"x\":", 0) == 0) records.push_back(line);
  }
  return records;
}

TEST(LessonPageFile, ADialogueTypedLineByLineIsOnThePageAsItIsFromAScript) {
  // Standard input, output and error on a terminal, each line typed once its
  // prompt shows, so the program never sees a line ahead. Catches: a pass
  // recorded only where the lookahead read its answers in advance, or what
  // was typed, the operation or the dialogue's answer (the traversal's
  // values, "Node not found!") missing from the records of a typed run.
  const ScratchDirectory scratch;
  const std::string page = scratch.path + "/typed.html";
  LessonOnTerminal run("", false, {"--html=" + page}, true);
  const std::pair<const char*, const char*> dialogue[] = {
      {"Enter Your Choice: ", "1"}, {"Enter data: ", "2"}, {"continue? ", "y"},
      {"Enter Your Choice: ", "1"}, {"Enter data: ", "1"}, {"continue? ", "y"},
      {"Enter Your Choice: ", "1"}, {"Enter data: ", "3"}, {"continue? ", "y"},
      {"Enter Your Choice: ", "3"}, {"Enter data: ", "5"}, {"continue? ", "y"},
      {"Enter Your Choice: ", "4"}, {"continue? ", "n"}};
  for (const auto& [prompt, line] : dialogue) {
    ASSERT_TRUE(run.await_any({prompt}, 5000)) << run.seen();
    run.type(std::string(line) + "\n");
  }
  EXPECT_EQ(run.finish(), 0);
  const std::vector<std::string> typed = records_of(read_file(page));
  const std::vector<std::string> passes = {
      R"({"x":1,"from":1,"to":1,"typed":"1 2","op":"insert 2","a":"","cut":0})",
      R"({"x":2,"from":2,"to":2,"typed":"1 1","op":"insert 1","a":"","cut":0})",
      R"({"x":3,"from":3,"to":3,"typed":"1 3","op":"insert 3","a":"","cut":0})",
      R"({"x":4,"from":4,"to":4,"typed":"3 5","op":"search 5","a":"\nNode not found!","cut":0})",
      R"({"x":5,"from":5,"to":5,"typed":"4","op":"inorder","a":"1 2 3 ","cut":0})"};
  for (const std::string& pass : passes) {
    EXPECT_NE(std::find(typed.begin(), typed.end(), pass), typed.end()) << pass;
  }
  ASSERT_EQ(typed.size(), 10u);
  EXPECT_NE(typed[8].find(R"("o":"inorder","n":["in-order traversal of the tree (left subtree, )"
                          R"(node, right subtree):","  it prints 1 2 3"])"),
            std::string::npos)
      << typed[8];
  // The same lesson from a script: the same slides and records.
  const std::string scripted = scratch.path + "/scripted.html";
  Surroundings where;
  where.args = {"--html=" + scripted};
  ASSERT_EQ(run_program(AVL_BINARY, "1 2 y 1 1 y 1 3 y 3 5 y 4 n\n", where).status, 0);
  EXPECT_EQ(typed, records_of(read_file(scripted)));
}

TEST(LessonPageFile, TheDialoguesAnswerIsKeptTo600BytesAndATypedValueWhole) {
  // The traversal's line as the dialogue writes it: 120 values of four
  // digits, each with its blank, are 600 bytes; one value of five digits
  // more makes 601. A value typed with 700 leading zeros is still the value.
  // Catches: the 600-byte bound off by one (a whole answer marked cut, or
  // one byte too many kept) and a typed value cut short or taken for no
  // number.
  struct Case {
    const char* name;
    int five_digit_values;
    size_t kept;
    int cut;
  };
  const Case cases[] = {{"600 bytes", 0, 600, 0}, {"601 bytes", 1, 600, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lesson, values;
    for (int v = 1000; v < 1120 - c.five_digit_values; ++v) {
      lesson += "1 " + std::to_string(v) + " y\n";
      values += std::to_string(v) + " ";
    }
    for (int i = 0; i < c.five_digit_values; ++i) {
      lesson += "1 10000 y\n";
      values += "10000 ";
    }
    lesson += "1\n" + std::string(700, '0') + "5\ny\n";
    lesson += "2 5 y 4 n\n";
    const ScratchDirectory scratch;
    Surroundings where;
    where.args = {"--html=" + scratch.path + "/page.html"};
    const ProgramRun run = run_program(AVL_BINARY, lesson, where);
    ASSERT_EQ(run.status, 0);
    ASSERT_NE(run.out.find(values + "\n"), std::string::npos);  // the dialogue's own line
    // Past 64 KiB, the records are packed.
    const std::string html = unpacked_page(read_file(scratch.path + "/page.html"));
    const std::string passes = std::to_string(121);
    EXPECT_NE(html.find("\n{\"x\":" + passes + ","), std::string::npos);
    EXPECT_NE(html.find("\"typed\":\"1 5\",\"op\":\"insert 5\",\"a\":\"\",\"cut\":0}"),
              std::string::npos);
    const std::string answer = "\"typed\":\"4\",\"op\":\"inorder\",\"a\":\"" +
                               values.substr(0, c.kept) + "\",\"cut\":" + std::to_string(c.cut) +
                               "}\n";
    EXPECT_NE(html.find(answer), std::string::npos) << html.substr(html.rfind("{\"x\":"), 800);
  }
}

TEST(LessonPageFile, AnUnreadableAnswerIsOnThePageAsItWasTyped) {
  // Catches: the dialogue panel showing the program's words, "(out of
  // range)", instead of what was typed; the text of a choice taken for the
  // value's, or a sign or digits lost.
  const struct {
    const char* input;
    const char* exchange;  // the first pass's, from "typed" on
  } cases[] = {
      {"+ y 4 n", R"("typed":"+","u":"not a number","op":"","a":"\n\tInvalid Choice\n")"},
      {"99999999999 y 4 n", R"("typed":"99999999999","u":"out of range","op":"")"},
      {"1 -2147483649 y 4 n", R"("typed":"1 -2147483649","u":"out of range","op":"","a":"")"},
      {"1 + y 4 n", R"("typed":"1 +","u":"not a number","op":"","a":"")"},
      {"3 -x", R"("typed":"3 -x","u":"not a number","op":"","a":"")"},
      {"abc", R"("typed":"abc","u":"not a number","op":"")"},
      {"1 12x", R"("typed":"1 12","op":"insert 12")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const ScratchDirectory scratch;
    Surroundings where;
    where.args = {"--html=" + scratch.path + "/page.html"};
    const ProgramRun run = run_program(AVL_BINARY, c.input, where);
    ASSERT_EQ(run.status, 0);
    const std::string html = read_file(scratch.path + "/page.html");
    const size_t first = html.find("\n{\"x\":1,");
    ASSERT_NE(first, std::string::npos);
    const std::string line = html.substr(first + 1, html.find('\n', first + 1) - first - 1);
    EXPECT_NE(line.find(c.exchange), std::string::npos) << line;
  }
}

// Returns how many slides `unpacked` holds, once each and in order from 1;
// 0 when one is missing, repeated or out of order.
size_t slides_in_order(const std::string& unpacked) {
  size_t n = 0;
  for (size_t at = unpacked.find("\n{\"s\":"); at != std::string::npos;
       at = unpacked.find("\n{\"s\":", at + 1)) {
    if (unpacked.compare(at + 6, std::to_string(n + 1).size() + 1, std::to_string(n + 1) + ",") !=
        0) {
      return 0;
    }
    ++n;
  }
  return n;
}

TEST(LessonPageFile, ALongLessonsRecordsArePackedAndAFileSizeLimitStillCutsAfterAWholeSlide) {
  // 1,500 random operations on up to 400 values: some 1 MB of records, in
  // packed runs. Under a file-size limit the page is cut where the limit
  // falls, before, inside or after a packed run. Catches: a page cut
  // inside a packed line (which no browser unpacks), a slide lost or
  // repeated where a run was packed, and the notice or standard error
  // naming another slide than the page's last.
  std::string lesson;
  std::mt19937 random(5);
  for (int i = 0; i < 1500; ++i) {
    lesson += std::to_string(1 + random() % 3) + " " + std::to_string(random() % 400) + " y ";
  }
  lesson += "7\n";
  const ProgramRun plain = run_program(AVL_BINARY, lesson);
  const ScratchDirectory scratch;
  Surroundings where;
  where.args = {"--html=" + scratch.path + "/whole.html"};
  ASSERT_EQ(run_program(AVL_BINARY, lesson, where).out, plain.out);
  const std::string whole = read_file(scratch.path + "/whole.html");
  EXPECT_EQ(whole.find("\n{\"s\":"), std::string::npos);  // every record packed
  const std::string unpacked = unpacked_page(whole);
  const size_t slides = slides_in_order(unpacked);
  EXPECT_GT(slides, 1500u);
  EXPECT_GT(unpacked.size() - whole.size(), 600000u);
  EXPECT_NE(unpacked.find("{\"x\":1500,"), std::string::npos);
  // The limits from the end of the page's head, where its records start: a
  // run is packed once written, so the first needs room for its records
  // as they are.
  const std::string opening = "id=\"records\">\n";
  const long head = static_cast<long>(whole.find(opening) + opening.size());
  for (const long more : {30000L, 290000L, 330000L}) {
    SCOPED_TRACE(more);
    const std::string page = scratch.path + "/cut" + std::to_string(more) + ".html";
    where.args = {"--html=" + page};
    where.limits = {{RLIMIT_FSIZE, head + more}};
    const ProgramRun run = run_program(AVL_BINARY, lesson, where);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.status, plain.status);
    const std::string html = read_file(page);
    EXPECT_LE(html.size(), size_t(head + more));
    ASSERT_GE(html.size(), 8u);
    EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
    const size_t kept = slides_in_order(unpacked_page(html));
    ASSERT_GT(kept, 0u);
    EXPECT_LT(kept, slides);
    // Past the room for a run of records, the page holds a packed one.
    EXPECT_EQ(html[static_cast<size_t>(head)] != '{', more > 256 * 1024);
    EXPECT_NE(html.find("This page stops after slide " + std::to_string(kept) + "</b>"),
              std::string::npos);
    EXPECT_EQ(run.err, "avl: the lesson page '" + page + "' stops after slide " +
                           std::to_string(kept) + ": File too large; the dialogue goes on\n");
  }
}

}  // namespace
