// Whole dialogues against the built program: input bytes in, exact output
// bytes and exit status out, and never a byte on standard error.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "avl_tree.h"
#include "dialogue_texts.h"
#include "run_program.h"
#include "scratch_directory.h"
#include "tree_invariants.h"
#include "tree_output.h"

namespace {

using namespace texts;

struct Dialogue {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

// The ways to trace a run, each of which must leave the dialogue as it is;
// "DIR" stands for a fresh picture directory.
const std::vector<std::vector<std::string>>& traced_option_sets() {
  static const std::vector<std::vector<std::string>> sets = {
      {"--trace"},
      {"--trace=dot"},
      {"--trace", "--color=always"},
      {"--trace=dot", "--trace-dir=DIR"},
      {"--trace-dir=DIR"},
      {"--html=DIR/lesson.html"},
      {"--trace", "--html=DIR/lesson.html"},
  };
  return sets;
}

// Runs each dialogue plain and traced every way (or, for a long one, plainly
// traced): the trace must not change a byte of standard output or the status.
void expect_dialogues(const std::vector<Dialogue>& dialogues, bool every_way = true) {
  for (const Dialogue& d : dialogues) {
    SCOPED_TRACE(d.name);
    ProgramRun run = run_program(AVL_BINARY, d.input);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, d.output);
    EXPECT_EQ(run.status, d.status);
    EXPECT_EQ(run.err, "");
    for (const std::vector<std::string>& options : traced_option_sets()) {
      if (!every_way && options != traced_option_sets().front()) continue;
      const ScratchDirectory pictures;
      Surroundings traced;
      traced.args = options;
      // A guard against a hang, not a timing: a long traced dialogue draws
      // thousands of pictures of trees up to 2000 values, and a sanitizer
      // build is many times slower.
      if (!every_way) traced.timeout_ms = 120000;
      for (std::string& arg : traced.args) {
        const size_t at = arg.find("=DIR");
        if (at != std::string::npos) arg.replace(at + 1, 3, pictures.path);
      }
      const std::string option = options[0] + (options.size() > 1 ? " " + options[1] : "");
      ProgramRun with_trace = run_program(AVL_BINARY, d.input, traced);
      EXPECT_FALSE(with_trace.timed_out);
      EXPECT_TRUE(with_trace.out == d.output) << "standard output changed by " << option;
      EXPECT_EQ(with_trace.status, d.status);
    }
  }
}

TEST(Dialogue, MenuChoicesAndContinueAnswers) {
  const std::string M = kMenu, V = kValue, C = kAgain;
  expect_dialogues({
      {"insert 5, continue, in-order, decline", "1\n5\ny\n4\nn\n", M + V + C + M + "5 " + C, 0},
      {"exit first", "7\n", M + kTerminated, 1},
      {"choice 0", "0\nn\n", M + kInvalid + C, 0},
      {"choice 8", "8\nn\n", M + kInvalid + C, 0},
      {"choice -1", "-1\nn\n", M + kInvalid + C, 0},
      {"y and Y both continue", "4\ny\n4\nY\n7\n", M + C + M + C + M + kTerminated, 1},
      {"N declines", "4\nN\n", M + C, 0},
      {"any other character declines", "4\nx\n", M + C, 0},
      {"choice and value on one line", "1 42\ny 4 n\n", M + V + C + M + "42 " + C, 0},
      {"tabs and blank lines between answers", "\n\t1\n\n\t-7 \t y\n5\tn",
       M + V + C + M + "-7 " + C, 0},
      {"search in an empty tree", "3\n9\nn\n", M + V + kNotFound + C, 0},
      {"traversals of an empty tree", "4 y 5 y 6 n", M + C + M + C + M + C, 0},
      {"search hit and miss", "1 9 y 3 9 y 3 8 n",
       M + V + C + M + V + kFound + C + M + V + kNotFound + C, 0},
      {"delete an absent value, then the stored one", "1 9 y 2 8 y 4 y 2 9 y 4 n",
       M + V + C + M + V + C + M + "9 " + C + M + V + C + M + C, 0},
      // Only the first character of a continue answer counts; the rest is
      // the next answer, here an unreadable choice.
      {"continue answered yes", "4\nyes\n", M + C + M + kInvalid + C, 0},
  });
}

TEST(Dialogue, TraversalsShowTheBalancedShape) {
  const std::string M = kMenu, V = kValue, C = kAgain;
  std::string input, output;
  for (int v : {10, 20, 30, 40, 50, 25}) {
    input += "1 " + std::to_string(v) + " y\n";
    output += M + V + C;
  }
  input += "4 y 5 y 6 y 2 30 y 5 y 7\n";
  output += M + "10 20 25 30 40 50 " + C + M + "30 20 10 25 40 50 " + C + M + "10 25 20 50 40 30 " +
            C + M + V + C + M + "40 20 10 25 50 " + C + M + kTerminated;
  expect_dialogues({{"six inserts, three orders, delete the root", input, output, 1}});
}

TEST(Dialogue, EndOfInputEndsWithStatusZero) {
  const std::string M = kMenu, V = kValue, C = kAgain;
  expect_dialogues({
      {"no input at all", "", M, 0},
      {"only blanks", " \n\t\n", M, 0},
      {"after the value prompt", "1\n", M + V, 0},
      {"after the continue prompt", "4\n", M + C, 0},
      {"in the middle of a value", "1 4", M + V + C, 0},
      {"in the middle of a choice", "1", M + V, 0},
      // A sign that ends the input is an unreadable number; the next read ends.
      {"a lone sign as the last choice", "-", M + kInvalid + C, 0},
      {"a lone sign as the last value", "1 5 y 3 -", M + V + C + M + V + C, 0},
      {"after an inserted value, shown on the next pass", "1 4 y 4", M + V + C + M + "4 " + C, 0},
  });
}

TEST(Dialogue, UnreadableNumbersAreNeverActedOn) {
  const std::string M = kMenu, V = kValue, C = kAgain;
  expect_dialogues({
      // The text stays in the input, so the continue prompt meets it.
      {"word as choice", "abc\n", M + kInvalid + C, 0},
      {"y as choice continues", "y 7", M + kInvalid + C + M + kTerminated, 1},
      {"lone sign is consumed, the rest is not", "-y 7", M + kInvalid + C + M + kTerminated, 1},
      {"plus sign is a sign", "+4 n", M + C, 0},
      {"choice above 32 bits", "99999999999 y 7", M + kInvalid + C + M + kTerminated, 1},
      {"choice below 32 bits", "-2147483649 y 7", M + kInvalid + C + M + kTerminated, 1},
      {"choice 2^32 + 1 does not wrap to 1", "4294967297 n", M + kInvalid + C, 0},
      {"value above 32 bits inserts nothing", "1 99999999999 y 4 n", M + V + C + M + C, 0},
      {"value 2^32 + 5 does not wrap to 5", "1 4294967301 y 4 n", M + V + C + M + C, 0},
      {"word as value inserts nothing", "1 x 4 n", M + V + C, 0},
      {"unreadable search writes no message", "3 y 4 n", M + V + C + M + C, 0},
      {"unreadable delete removes nothing", "1 5 y 2 - y 4 n", M + V + C + M + V + C + M + "5 " + C,
       0},
      {"32-bit extremes", "1 2147483647 y 1 -2147483648 y 4 n",
       M + V + C + M + V + C + M + "-2147483648 2147483647 " + C, 0},
      {"leading zeros", "1 000000000000000042 y 4 n", M + V + C + M + "42 " + C, 0},
  });
}

TEST(Dialogue, AnyBytesAreReadUnderTheSameRules) {
  const std::string M = kMenu, V = kValue, C = kAgain;
  expect_dialogues({
      {"CR LF line ends", "1\r\n5\r\ny\r\n4\r\nn\r\n", M + V + C + M + "5 " + C, 0},
      {"NUL as choice", std::string("\0y 7", 4), M + kInvalid + C, 0},
      {"NUL as continue answer", std::string("4\n\0", 3), M + C, 0},
      {"bytes above 127", "\xff\xfe 7", M + kInvalid + C, 0},
      // 0xB0 to 0xB9 are the bytes a digit test done eight bytes at a time
      // could take for digits; the blanks leave room for such loads.
      {"a degree sign after a value", "1 25\xC2\xB0 y 4 n" + std::string(20, ' '), M + V + C, 0},
      {"0xB0 to 0xB9 right after numbers",
       "1 25 y 3 25\xB0 y 1 123456789\xB9 y" + std::string(20, ' '), M + V + C + M + V + kFound + C,
       0},
      {"micro sign within 16 bytes of a choice", "1 7 y 4 \xC2\xB5" + std::string(20, ' '),
       M + V + C + M + "7 " + C, 0},
      {"a very long run of blanks", std::string(200000, ' ') + "7", M + kTerminated, 1},
      {"a number longer than the input buffer", "1 " + std::string(150000, '0') + "5 y 5 y 7",
       M + V + C + M + "5 " + C + M + kTerminated, 1},
      {"a huge number longer than the input buffer", std::string(150000, '9') + " y 7",
       M + kInvalid + C + M + kTerminated, 1},
  });
}

TEST(Dialogue, NumbersAtTheInputBufferBoundary) {
  // A file is read 64 KiB at a time; these put a number across that edge.
  const std::string M = kMenu, V = kValue, C = kAgain;
  constexpr size_t kEdge = 1 << 16;
  auto at_edge = [](size_t before_edge, const std::string& rest) {
    return "1" + std::string(kEdge - 1 - before_edge, ' ') + rest;
  };
  expect_dialogues({
      {"digits on both sides", at_edge(3, "12345 y 4 n"), M + V + C + M + "12345 " + C, 0},
      {"sign last before the edge", at_edge(1, "-7 y 4 n"), M + V + C + M + "-7 " + C, 0},
      {"lone sign last before the edge", at_edge(1, "-y 4 n"), M + V + C + M + C, 0},
      {"one digit left before the edge", at_edge(1, "98765 y 4 n"), M + V + C + M + "98765 " + C,
       0},
      {"long negative number", "1 -" + std::string(150000, '0') + "42 y 4 n",
       M + V + C + M + "-42 " + C, 0},
      {"digits past any 64-bit accumulator", "1 1" + std::string(40, '0') + " y 4 n",
       M + V + C + M + C, 0},
      {"negative past any 64-bit accumulator", "-9" + std::string(30, '9') + " y 7",
       M + kInvalid + C + M + kTerminated, 1},
  });
}

TEST(Dialogue, SingleOddBytes) {
  const std::string M = kMenu, V = kValue, C = kAgain;
  using namespace std::string_literals;
  std::vector<Dialogue> cases;
  // Control bytes beside the white-space range are not blanks: an unreadable
  // choice, then the continue answer, which declines.
  for (char byte : {'\x01', '\x08', '\x0e', '\x1f', '\x7f'}) {
    cases.push_back({"control byte as choice", std::string(1, byte), M + kInvalid + C, 0});
  }
  // \v, \f and \r are blanks.
  cases.push_back({"vertical tab, form feed, CR", "\v\f\r4\v\f\rn", M + C, 0});
  for (char byte : {'\0', '\x80', '\xbf', '\xc3', '\xff'}) {
    const std::string b(1, byte);
    cases.push_back({"after a sign", "1 -" + b + " 4 n", M + V + C, 0});
    cases.push_back({"after digits", "1 5" + b + " 4 n", M + V + C, 0});
  }
  for (char letter : {'q', 'Z', 'j', '1', '-'}) {
    cases.push_back({"other continue answer", "4 "s + letter + " 4 n", M + C, 0});
  }
  expect_dialogues(cases);
}

TEST(Dialogue, LongScriptedSessionMatchesItsModel) {
  // Many passes through one stream: the output buffer fills and refills
  // while every answer is already waiting.
  const std::string M = kMenu, V = kValue, C = kAgain;
  std::string input, output;
  for (int i = 0; i < 3000; ++i) {
    input += "1 " + std::to_string((i * 7919) % 1000) + " y\n";
    output += M + V + C;
  }
  for (int i = 0; i < 1500; ++i) {  // 7919 is prime, so every value below 1000 went in.
    input += "3 " + std::to_string(i) + " y\n";
    output += M + V + (i < 1000 ? kFound : kNotFound) + C;
  }
  input += "7\n";
  output += M + kTerminated;
  // Traced one way only: it draws thousands of large trees, which the
  // shorter dialogues draw every way.
  expect_dialogues({{"3000 inserts and 1500 searches", input, output, 1}}, false);
}

TEST(Dialogue, OutputPastTheBufferWithSearchAnswersAtItsEdges) {
  // Inserting and finding a value, 3,001 times: the 64 KiB output buffer
  // fills at places where a search's answer, not the menu, is being written.
  const std::string M = kMenu, V = kValue, C = kAgain;
  std::string input, output;
  for (int i = 0; i < 3001; ++i) {
    input += "1 " + std::to_string(i) + " y 3 " + std::to_string(i) + " y ";
    output += M + V + C + M + V + kFound + C;
  }
  input += "7";
  output += M + kTerminated;
  // Untraced: the shorter dialogues check the trace leaves these bytes alone,
  // and a trace would draw thousands of large trees here.
  const ProgramRun run = run_program(AVL_BINARY, input);
  EXPECT_FALSE(run.timed_out);
  EXPECT_TRUE(run.out == output);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
}

TEST(Dialogue, RandomDialoguesMatchTheModel) {
  // Random passes over every choice, invalid numbers and continue answers.
  // The expected bytes come from the tree code driven directly, which a
  // multiset keeps honest.
  const std::string M = kMenu, V = kValue, C = kAgain;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    node* root = nullptr;
    std::multiset<int32_t> model;
    std::string input, output;
    int status = 0;
    for (int pass = 0; pass < 400; ++pass) {
      output += M;
      // Mostly 1 to 6; now and then an invalid number; rarely the exit.
      int choice = 1 + pick(6);
      if (pick(10) == 0) choice = pick(2) ? 0 : (pick(2) ? 8 + pick(100) : -1 - pick(100));
      if (pick(300) == 0) choice = 7;
      input += std::to_string(choice) + " ";
      if (choice >= 1 && choice <= 3) {
        const int32_t v = pick(61) - 30;
        input += std::to_string(v) + "\n";
        output += V;
        if (choice == 1) {
          root = insert(root, v);
          model.insert(v);
        } else if (choice == 2) {
          root = deleteNode(root, v);
          auto it = model.find(v);
          if (it != model.end()) model.erase(it);
        } else {
          output += model.count(v) > 0 ? kFound : kNotFound;
        }
      } else if (choice == 4) {
        output += written_by(inorder, root);
      } else if (choice == 5) {
        output += written_by(preorder, root);
      } else if (choice == 6) {
        output += written_by(postorder, root);
      } else if (choice == 7) {
        output += kTerminated;
        status = 1;
        break;
      } else {
        output += kInvalid;
      }
      output += C;
      const bool go_on = pass < 399 && pick(300) != 0;
      input += go_on ? (pick(2) ? "y\n" : "Y\n") : (pick(2) ? "n\n" : "x\n");
      if (!go_on) break;
    }
    ASSERT_EQ(inorder_values(root), std::vector<int32_t>(model.begin(), model.end()));
    destroy_tree(root);
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_dialogues({{"random dialogue", input, output, status}});
  }
}

TEST(CommandLine, OptionsAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    std::string input, out, err;
    int status;
  };
  const std::string M = kMenu, C = kAgain;
  const std::string hint = "; try 'avl --help'\n";
  const std::string legend = kTraceLegend;
  const std::vector<Case> cases = {
      {{"--version"}, "", "avl " AVL_VERSION "\n", "", 0},
      {{"-t"},
       "4 n",
       M + C,
       legend +
           "in-order traversal of the tree (left subtree, node, right subtree):\n(empty tree)\n\n",
       0},
      {{"--trace=text"}, "7", M + kTerminated, "", 1},
      {{"--frobnicate"}, "7", "", "avl: unknown option '--frobnicate'" + hint, 2},
      {{"-x"}, "7", "", "avl: unknown option '-x'" + hint, 2},
      {{"session.txt"}, "7", "", "avl: unexpected argument 'session.txt'" + hint, 2},
      {{"-"}, "7", "", "avl: unexpected argument '-'" + hint, 2},
      {{"--trace=svg"}, "7", "", "avl: unknown trace format 'svg' (text, dot or json)" + hint, 2},
      {{"-t", "extra"}, "7", "", "avl: unexpected argument 'extra'" + hint, 2},
      // The first mistake is named, even before --help.
      {{"--bogus", "--help"}, "7", "", "avl: unknown option '--bogus'" + hint, 2},
      {{"--help", "--bogus"}, "7", "", "avl: unknown option '--bogus'" + hint, 2},
      // Of --help and --version the last one given is done.
      {{"--help", "--version"}, "", "avl " AVL_VERSION "\n", "", 0},
      // Diagnostics stay on one line whatever the argument holds.
      {{"a\nb"}, "7", "", "avl: unexpected argument $'a\\nb'" + hint, 2},
      {{"\x1b[31mred"}, "7", "", "avl: unexpected argument $'\\x1b[31mred'" + hint, 2},
      {{"it's"}, "7", "", "avl: unexpected argument $'it\\'s'" + hint, 2},
      {{"a b"}, "7", "", "avl: unexpected argument 'a b'" + hint, 2},
      {{"\xc3\xa9t\xc3\xa9"}, "7", "", "avl: unexpected argument '\xc3\xa9t\xc3\xa9'" + hint, 2},
      {{"back\\slash"}, "7", "", "avl: unexpected argument 'back\\slash'" + hint, 2},
      {{"del\x7f", "x"}, "7", "", "avl: unexpected argument $'del\\x7f'" + hint, 2},
      {{"\\\x01"}, "7", "", "avl: unexpected argument $'\\\\\\x01'" + hint, 2},
      {{"c1\xc2\x9b\x9b"}, "7", "", "avl: unexpected argument $'c1\\xc2\\x9b\\x9b'" + hint, 2},
      {{"caf\xc3\xa9"}, "7", "", "avl: unexpected argument 'caf\xc3\xa9'" + hint, 2},
      {{"--trace=\t"}, "7", "", "avl: unknown trace format $'\\t' (text, dot or json)" + hint, 2},
      {{"--color=sometimes"},
       "7",
       "",
       "avl: unknown colour choice 'sometimes' (auto, always or never)" + hint,
       2},
      {{"--step"}, "7", "", "avl: --step needs --trace" + hint, 2},
      {{"--trace-dir="}, "7", "", "avl: --trace-dir needs a directory" + hint, 2},
      {{"--trace-dir=/proc/none/x"},
       "7",
       "",
       "avl: cannot make the picture directory '/proc/none/x': No such file or directory\n",
       2},
      {{"-t", "--color=never", "--color"}, "7", M + kTerminated, "", 1},
      {{"--html="}, "7", "", "avl: --html needs a file: --html=FILE" + hint, 2},
      {{"--html"}, "7", "", "avl: --html needs a file: --html=FILE" + hint, 2},
      // Invisible format characters would make the name read otherwise.
      {{"--htm=gpj\xe2\x80\xae.html"},
       "7",
       "",
       "avl: unknown option $'--htm=gpj\\u202e.html'" + hint,
       2},
      {{"x\xe2\x80\x8by\xf3\xa0\x81\x81"},
       "7",
       "",
       "avl: unexpected argument $'x\\u200by\\U000e0041'" + hint,
       2},
      // Where standard error carries the JSON trace, a mistake is a record,
      // whichever side of the mistake --trace=json is given.
      {{"--trace=json", "--bogus"},
       "7",
       "",
       "{\"error\":\"unknown option '--bogus'; try 'avl --help'\"}\n",
       2},
      {{"--bogus", "-t", "--trace=json"},
       "7",
       "",
       "{\"error\":\"unknown option '--bogus'; try 'avl --help'\"}\n",
       2},
      {{"--trace=json", "--bogus", "--trace"}, "7", "", "avl: unknown option '--bogus'" + hint, 2},
      {{"--trace=json", "--color=\x1b\"\xe2\x80\xae"},
       "7",
       "",
       "{\"error\":\"unknown colour choice $'\\\\x1b\\\"\\\\u202e' (auto, always or never); try "
       "'avl --help'\"}\n",
       2},
      {{"--html=/proc/none/x.html"},
       "7",
       "",
       "avl: cannot write the lesson page '/proc/none/x.html': No such file or directory\n",
       2},
      // However long, a diagnostic is one whole line (120,000 bytes is near the
      // longest argument the system passes).
      {{"--" + std::string(600, 'x')},
       "7",
       "",
       "avl: unknown option '--" + std::string(600, 'x') + "'" + hint,
       2},
      {{"--trace-dir=/proc/none/" + std::string(120000, 'y')},
       "7",
       "",
       "avl: cannot make the picture directory '/proc/none/" + std::string(120000, 'y') +
           "': File name too long\n",
       2},
      {{"--trace-dir=/no/such\n/x"},
       "7",
       "",
       "avl: cannot make the picture directory $'/no/such\\n/x': No such file or directory\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Surroundings where;
    where.args = c.args;
    ProgramRun run = run_program(AVL_BINARY, c.input, where);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
  // --step without a terminal to pause on is refused before the dialogue.
  Surroundings no_terminal;
  no_terminal.new_session = true;
  no_terminal.args = {"--trace", "--step"};
  ProgramRun refused = run_program(AVL_BINARY, "7", no_terminal);
  ProgramRun run;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "avl: --step needs a terminal to pause on (/dev/tty), and there is none; try 'avl "
            "--help'\n");
  EXPECT_EQ(refused.status, 2);
  no_terminal.args = {"--quiz"};
  refused = run_program(AVL_BINARY, "7", no_terminal);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "avl: --quiz needs a terminal to ask on (/dev/tty), and there is none; try 'avl "
            "--help'\n");
  EXPECT_EQ(refused.status, 2);

  // What a name leads to, said in full: a socket as the page, and a
  // directory that holds an earlier lesson's pictures.
  const ScratchDirectory scratch;
  Surroundings shell;
  shell.args = {
      "-c",
      "cd \"$1\" && python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('sock')\" "
      "&& mkdir slides && echo '1 5 n' | \"$2\" --trace-dir=slides >/dev/null "
      "&& echo '1 5 n' | \"$2\" --html=sock; echo $?; "
      "echo '1 5 n' | \"$2\" --trace-dir=slides; echo $?",
      "sh", scratch.path, AVL_BINARY};
  run = run_program("/bin/sh", "", shell);
  EXPECT_EQ(run.out, "2\n2\n");
  EXPECT_EQ(run.err,
            "avl: the lesson page 'sock' is a socket: name a regular file\n"
            "avl: 'slides' holds the pictures of an earlier run ('0000-legend.dot' and maybe "
            "more): remove them or name another directory\n");

  Surroundings help;
  help.args = {"--help"};
  run = run_program(AVL_BINARY, "", help);
  EXPECT_EQ(run.out, kHelp);
  EXPECT_EQ(run.status, 0);
  for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LE(end - at, 80u) << run.out.substr(at, end - at);
  }
  EXPECT_EQ(run.out.rfind(
                "Usage: avl [--trace[=text|dot|json]] [--color[=WHEN]] [--step] [--quiz[=all]]", 0),
            0u)
      << run.out;
  Surroundings version_then_help;
  version_then_help.args = {"--version", "--help"};
  EXPECT_EQ(run_program(AVL_BINARY, "", version_then_help).out, run.out);
  EXPECT_NE(run.out.find("--version"), std::string::npos);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  help.output = Surroundings::Output::full;
  run = run_program(AVL_BINARY, "", help);
  EXPECT_EQ(run.err, "avl: write error: No space left on device\n");
  EXPECT_EQ(run.status, 2);
}

TEST(CommandLine, TraceKeepsOrderWithTheDialogueOnOneStream) {
  // Standard error joins standard output, as on a terminal: each trace block
  // comes after what the dialogue wrote before it, on a line of its own.
  const std::string M = kMenu, V = kValue, C = kAgain;
  Surroundings shared;
  shared.args = {"-t"};
  shared.error_into_output = true;
  ProgramRun run = run_program(AVL_BINARY, "1 5 y 4 n", shared);
  const std::string legend = kTraceLegend;
  EXPECT_EQ(run.out, M + V + "\n" + legend +
                         "insert 5: the tree is empty, new leaf at the root\n*5[0]\n\n" + C + M +
                         "5 \nin-order traversal of the tree (left subtree, node, right subtree):\n"
                         "  it prints 5\n1:5[0]\n\n" +
                         C);
  EXPECT_EQ(run.status, 0);
  // "Invalid Choice" ends its own line, so no blank line comes before the block.
  run = run_program(AVL_BINARY, "9 n", shared);
  EXPECT_EQ(run.out,
            M + kInvalid + legend + "choice 9: not on the menu, so an invalid choice\n" + C);
  // Apart, the trace needs no line of its own before each block.
  Surroundings apart;
  apart.args = {"-t"};
  run = run_program(AVL_BINARY, "1 5 y 9 n", apart);
  EXPECT_EQ(run.err, legend +
                         "insert 5: the tree is empty, new leaf at the root\n*5[0]\n\n"
                         "choice 9: not on the menu, so an invalid choice\n");
}

TEST(CommandLine, TraceWidthComesFromColumns) {
  std::string input;
  for (int v : {10, 20, 30, 40, 50, 25}) input += "1 " + std::to_string(v) + " y ";
  input += "5 n";
  const std::string sideways_root = "\n1:30[0]\n+-L 2:20[0]\n";
  const std::string top_down_root = "        1:30[0]\n";
  struct Case {
    const char* columns;
    const std::string& expected;
  };
  for (const Case& c : {Case{"20", sideways_root}, Case{"80", top_down_root},
                        Case{"junk", top_down_root}, Case{"", top_down_root}}) {
    SCOPED_TRACE(c.columns);
    Surroundings where;
    where.args = {"--trace"};
    where.environment = {{"COLUMNS", c.columns}};
    ProgramRun run = run_program(AVL_BINARY, input, where);
    const std::string last = run.err.substr(run.err.rfind("pre-order"));
    EXPECT_NE(last.find(c.expected), std::string::npos) << last;
  }
}

TEST(TraceQuoting, InvisibleFormatCharactersTypedAreEscapedInEveryView) {
  // Words the learner typed are quoted in the narration; a right-to-left
  // override, a separator or a tag among them must show as an escape, never
  // act on the text around it, in every view that quotes them.
  struct Character {
    std::string bytes, escaped;
  };
  const Character characters[] = {
      {"\xe2\x80\xae", "\\u202e"},         {"\xe2\x80\xa8", "\\u2028"},
      {"\xe2\x80\xa9", "\\u2029"},         {"\xe2\x81\xa6", "\\u2066"},
      {"\xe2\x81\xa9", "\\u2069"},         {"\xe2\x80\x8b", "\\u200b"},
      {"\xe2\x80\x8e", "\\u200e"},         {"\xd8\x9c", "\\u061c"},
      {"\xef\xbb\xbf", "\\ufeff"},         {"\xc2\xad", "\\u00ad"},
      {"\xf3\xa0\x81\x81", "\\U000e0041"},
  };
  const ScratchDirectory scratch;
  for (const Character& c : characters) {
    SCOPED_TRACE(c.escaped);
    // A value that is no number, left waiting for the continue question.
    const std::string input = "1 5 y 1 x" + c.bytes + "5\n";
    for (const std::string trace : {"--trace", "--trace=dot", "--trace=json"}) {
      SCOPED_TRACE(trace);
      Surroundings where;
      where.args = {trace};
      const ProgramRun run = run_program(AVL_BINARY, input, where);
      EXPECT_EQ(run.err.find(c.bytes), std::string::npos);
      // In JSON, the narration's quotes and backslash are themselves escaped.
      const std::string quoted =
          trace == "--trace=json" ? "\\\"x\\" + c.escaped + "5\\\"" : "\"x" + c.escaped + "5\"";
      EXPECT_NE(run.err.find(quoted + " stays"), std::string::npos) << run.err;
    }
    Surroundings paged;
    paged.args = {"--html=" + scratch.path + "/page.html"};
    const ProgramRun run = run_program(AVL_BINARY, input, paged);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(scratch.path + "/page.html").find(c.bytes), std::string::npos);
  }
}

TEST(CommandLine, ShowHeightDrawsEachNodesHeightInEveryTextAndGraphvizPicture) {
  const std::string lesson = "1 3 y 1 1 y 1 2 y 7";
  const ProgramRun plain = run_program(AVL_BINARY, lesson);
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  Surroundings where;
  where.environment = {{"COLUMNS", "80"}};
  where.args = {"--trace", "--show=height", "--trace-dir=" + scratch.path + "/p"};
  const ProgramRun text = run_program(AVL_BINARY, lesson, where);
  EXPECT_EQ(text.out, plain.out);
  EXPECT_EQ(text.status, plain.status);
  EXPECT_NE(text.err.find("third node visited.\n  Heights: 5[+1,h3] has height 3, the levels of "
                          "its subtree (a leaf has height\n    1, an empty subtree 0).\n\n"),
            std::string::npos)
      << text.err;
  EXPECT_NE(text.err.find("    *2[0,h2]\n   /        \\\n^1[0,h1] ^3[0,h1]\n"), std::string::npos)
      << text.err;
  EXPECT_NE(read_file(scratch.path + "/p/0001-insert-3.dot").find("\\nbf 0\\nh 1\""),
            std::string::npos);
  EXPECT_NE(read_file(scratch.path + "/p/0000-legend.dot").find("Heights: "), std::string::npos);
  where.args = {"--trace=dot", "--show=height"};
  EXPECT_NE(run_program(AVL_BINARY, lesson, where).err.find("\\nbf -1\\nh 2\""), std::string::npos);
  // Without it, no heights; --show=balance says so again; anything else is a mistake.
  where.args = {"--trace", "--show=height", "--show=balance"};
  EXPECT_EQ(run_program(AVL_BINARY, lesson, where).err.find(",h"), std::string::npos);
  where.args = {"--show=heights"};
  const ProgramRun wrong = run_program(AVL_BINARY, lesson, where);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err,
            "avl: unknown --show 'heights' (height, or balance alone); try 'avl --help'\n");
}

TEST(ScriptedDialogue, ReadAheadOrNotTheScriptIsReadAsTyped) {
  // The lookahead reads waiting answers ahead of the dialogue; what it
  // reads must mean what the dialogue would have made of it, traced, paged
  // or neither: an "n" mid-script ends the run there, and "y21" is a yes
  // followed by choice 21, never choice 1.
  const std::string M = kMenu, V = kValue, C = kAgain;
  struct Case {
    const char* name;
    std::string input, out;
  };
  const Case cases[] = {
      {"n mid-script", "1\n5\ny\n1\n6\nn\n1\n7\ny\n4\nn\n", M + V + C + M + V + C},
      {"y21", "1 5 y21 4 n\n", M + V + C + M + kInvalid + C},
      {"y glued to a value", "1 5 y1 6 y 4 n\n", M + V + C + M + V + C + M + "5 6 " + C},
      {"searches answered ahead", "1 5 y 1 3 y 3 5 y 3 4 n\n",
       M + V + C + M + V + C + M + V + kFound + C + M + V + kNotFound + C},
  };
  const ScratchDirectory scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& option :
         {std::string(), std::string("--trace"), "--html=" + scratch.path + "/page.html"}) {
      SCOPED_TRACE(option);
      Surroundings where;
      if (!option.empty()) where.args = {option};
      const ProgramRun run = run_program(AVL_BINARY, c.input, where);
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.status, 0);
    }
  }
  // Under --html alone, the searches the lookahead answered have their
  // slides all the same.
  const std::string page = read_file(scratch.path + "/page.html");
  EXPECT_NE(page.find("search 5: path 5 (equal): found"), std::string::npos);
  // (The page's records write a path's comparisons "5~", which the page
  // writes out again: page_records.h.)
  EXPECT_NE(page.find("search 4: path 5~ -> 3~, not found"), std::string::npos);
}

}  // namespace
