// The sandbox's dialogue, run in memory as the page's engine runs it, against
// the program itself: for each dialogue the same JSON records, the same
// dialogue and the same exit status as `avl --trace=json`, and the records
// its page of `--html` carries (the steps with practise's questions, the
// passes' exchanges). (The same
// engine built as WebAssembly is compared in tests/sandbox/engine_test.mjs.)
#include "sandbox_session.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_directory.h"

namespace {

// The page's records of steps and exchanges, a line each, as its file has
// them.
std::string page_records_of(const std::string& html) {
  std::string records;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"s\":", 0) == 0 || line.rfind("{\"x\":", 0) == 0) records += line + "\n";
  }
  return records;
}

void expect_native(const std::string& input) {
  SCOPED_TRACE(input.substr(0, 200));
  Surroundings where;
  where.args = {"--trace=json"};
  const ProgramRun native = run_program(AVL_BINARY, input, where);
  const SandboxRun sandbox = run_sandbox_dialogue(input);
  EXPECT_EQ(sandbox.status, native.status);
  EXPECT_TRUE(sandbox.records == native.err) << sandbox.records << "\n---\n" << native.err;
  EXPECT_TRUE(sandbox.dialogue == native.out);
  const ScratchDirectory scratch;
  where.args = {"--html=" + scratch.path + "/page.html"};
  run_program(AVL_BINARY, input, where);
  const std::string page = page_records_of(read_file(scratch.path + "/page.html"));
  EXPECT_TRUE(sandbox.page_records == page) << sandbox.page_records << "\n---\n" << page;
}

TEST(SandboxSession, GivesTheProgramsRecordsForEachKindOfPass) {
  const std::vector<std::string> dialogues = {
      "1 30 y 1 20 y 1 10 n",                                        // left-left
      "1 10 y 1 30 y 1 20 n",                                        // right-left
      "1 30 y 1 10 y 1 40 y 1 20 y 2 40 n",                          // deletion, left-right
      "1 20 y 1 10 y 1 30 y 1 25 y 1 35 y 2 20 y 4 y 5 y 6 n",       // successor, orders
      "1 5 y 1 5 y 1 5 y 2 5 y 3 5 y 3 6 n",                         // equal values
      "9 y + y 99999999999 y 1 2147483648 y 1 -2147483648 y 4 y 7",  // off the menu, range
      "1 5 y 1 x",                                                   // unreadable value
      "1 5 y 1",                                                     // input ends mid-pass
      "",
  };
  for (const std::string& dialogue : dialogues) expect_native(dialogue);
}

TEST(SandboxSession, GivesTheProgramsRecordsForRandomDialogues) {
  std::mt19937 random(20270102);
  for (int dialogue = 0; dialogue < 40; ++dialogue) {
    const int spread = std::vector<int>{6, 12, 40}[random() % 3];
    std::string input;
    for (int pass = 0; pass < 40; ++pass) {
      const unsigned kind = random() % 10;
      const std::string value = std::to_string(static_cast<int>(random() % spread));
      input += kind < 5 ? "1 " + value : kind < 8 ? "2 " + value : kind < 9 ? "3 " + value : "4";
      input += " y ";
    }
    expect_native(input + "6 n");
  }
}

TEST(SandboxSession, EachRunStartsFromAnEmptyTree) {
  const SandboxRun first = run_sandbox_dialogue("1 5 y 1 6 y 4 n");
  run_sandbox_dialogue("1 1 y 1 2 y 1 3 n");
  EXPECT_EQ(run_sandbox_dialogue("1 5 y 1 6 y 4 n").records, first.records);
}

}  // namespace
