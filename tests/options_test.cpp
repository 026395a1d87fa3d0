// The option parser alone: what each option sets, what each wrong command
// line is said to be (the first mistake named), and the options that bring
// others with them.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses `args` as they would follow the program's name. The options point
// into the arguments, which are string literals here, as argv is there: both
// last as long as the program.
Options parse(const std::vector<const char*>& args) {
  // The program's name takes index 0, so the options under test start at index 1. This array ends
  // with the function, while the strings its entries point to live on.
  std::vector<const char*> argv{"avl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

// The whole line a mistake is said as, without the program's "avl: " and
// the hint after it.
std::string said(const Options& options) {
  // Only the quotes are added here, so spaces must come from the parts themselves: "unknown trace
  // format ", then svg in quotes, then " (text, dot or json)". A mistake that names no argument is
  // the first part alone.
  std::string text(options.mistake);
  if (options.names_argument) {
    text += "'" + std::string(options.mistaken) + "'" + std::string(options.mistake_after);
  }
  return text;
}

TEST(Options, NoneIsTheUntracedDialogue) {
  const Options options = parse({});
  EXPECT_EQ(options.action, Options::Action::dialogue);
  EXPECT_FALSE(options.trace);
  EXPECT_FALSE(options.step);
  EXPECT_FALSE(options.quiz);
  EXPECT_FALSE(options.json_stream);
  EXPECT_EQ(options.colour, ColourChoice::automatic);
  EXPECT_TRUE(options.trace_dir.empty());
  EXPECT_TRUE(options.html.empty());
  EXPECT_TRUE(options.notes.empty());
  // Zero can stand for no drill because a drill given on the command line has at least 1
  // operation.
  EXPECT_EQ(options.drill, 0);
}

TEST(Options, EachTraceFormatAndTheLastOneGivenWins) {
  struct Case {
    std::vector<const char*> args;
    TraceFormat format;
  };
  const std::vector<Case> cases = {
      {{"-t"}, TraceFormat::text},
      {{"--trace"}, TraceFormat::text},
      {{"--trace=text"}, TraceFormat::text},
      {{"--trace=dot"}, TraceFormat::dot},
      {{"--trace=json"}, TraceFormat::json},
      {{"--trace=json", "--trace"}, TraceFormat::text},
      {{"--trace=dot", "--trace=json"}, TraceFormat::json},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Options options = parse(c.args);
    EXPECT_EQ(options.action, Options::Action::dialogue);
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(options.trace_format, c.format);
    // The stream is JSON only when the format that won is: --trace=json followed by --trace gives
    // text and clears it.
    EXPECT_EQ(options.json_stream, c.format == TraceFormat::json);
  }
}

TEST(Options, ColourInEitherSpelling) {
  struct Case {
    const char* arg;
    ColourChoice colour;
  };
  for (const Case& c :
       {Case{"--color", ColourChoice::always}, Case{"--colour", ColourChoice::always},
        Case{"--color=always", ColourChoice::always}, Case{"--colour=never", ColourChoice::never},
        Case{"--color=auto", ColourChoice::automatic}}) {
    SCOPED_TRACE(c.arg);
    // The leading --color=never moves the choice off its default. Without it, --color=auto would
    // pass even if the parser ignored it, and it also shows that the later of two choices wins,
    // across both spellings.
    const Options options = parse({"--trace", "--color=never", c.arg});
    EXPECT_EQ(options.action, Options::Action::dialogue);
    EXPECT_EQ(options.colour, c.colour);
  }
}

TEST(Options, FilesDrillsAndViewsAreReadAsGiven) {
  const Options options = parse({"--trace", "--step", "--trace-dir=pictures", "--html=lesson.html",
                                 "--notes=n.txt", "--drill=20:7", "--show=height"});
  EXPECT_EQ(options.action, Options::Action::dialogue);
  EXPECT_TRUE(options.step);
  EXPECT_EQ(options.trace_dir, "pictures");
  EXPECT_EQ(options.html, "lesson.html");
  EXPECT_EQ(options.notes, "n.txt");
  // --drill=20:7 splits at the colon: 20 operations, seed 7. Whether a seed was given is kept in a
  // flag of its own, so that a seed of 0 can be told from none.
  EXPECT_EQ(options.drill, 20);
  EXPECT_TRUE(options.drill_seeded);
  EXPECT_EQ(options.drill_seed, 7u);
  EXPECT_TRUE(options.show_height);
  // --show=balance takes the height away again; a drill without a seed has none.
  const Options again = parse({"--show=height", "--show=balance", "--drill=100000"});
  EXPECT_FALSE(again.show_height);
  EXPECT_EQ(again.drill, 100000);
  EXPECT_FALSE(again.drill_seeded);
  // The largest seed there is.
  EXPECT_EQ(parse({"--drill=1:18446744073709551615"}).drill_seed, UINT64_MAX);
}

TEST(Options, AQuizIsATracedLessonAndNotesAloneAreTraced) {
  const Options quiz = parse({"--quiz"});
  EXPECT_TRUE(quiz.quiz);
  EXPECT_FALSE(quiz.quiz_all);
  EXPECT_TRUE(quiz.trace);
  EXPECT_TRUE(parse({"--quiz=all"}).quiz_all);
  // --step is refused where nothing turns the trace on; --quiz turns it on by itself, so no
  // --trace is needed beside it.
  EXPECT_TRUE(parse({"--quiz", "--step"}).step);
  EXPECT_EQ(parse({"--quiz", "--step"}).action, Options::Action::dialogue);
  // Notes are shown in the lesson: alone, that is the trace; with pictures
  // or a page, there.
  EXPECT_TRUE(parse({"--notes=n"}).trace);
  EXPECT_FALSE(parse({"--notes=n", "--html=p.html"}).trace);
  EXPECT_FALSE(parse({"--notes=n", "--trace-dir=d"}).trace);
}

TEST(Options, HelpAndVersion) {
  EXPECT_EQ(parse({"--help"}).action, Options::Action::help);
  EXPECT_EQ(parse({"--version"}).action, Options::Action::version);
  EXPECT_EQ(parse({"--help", "--version"}).action, Options::Action::version);  // the last
  // A mistake ends the reading, whatever came before it.
  EXPECT_EQ(parse({"--help", "-x"}).action, Options::Action::mistake);
}

TEST(Options, EachMistakeIsSaidWithWhatWasWrong) {
  struct Case {
    std::vector<const char*> args;
    std::string said;
  };
  // A lone "-" counts as an argument, not an option. An option that needs a file says the same
  // with and without its "=", and --show without a value is reported with an empty one. In the
  // last case --trace-dir does not stand in for the --trace that --step needs.
  const std::vector<Case> cases = {
      {{"-x"}, "unknown option '-x'"},
      {{"--trace=svg"}, "unknown trace format 'svg' (text, dot or json)"},
      {{"--trace="}, "unknown trace format '' (text, dot or json)"},
      {{"lesson.txt"}, "unexpected argument 'lesson.txt'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--color=sometimes"}, "unknown colour choice 'sometimes' (auto, always or never)"},
      {{"--colour="}, "unknown colour choice '' (auto, always or never)"},
      {{"--trace-dir="}, "--trace-dir needs a directory"},
      {{"--html"}, "--html needs a file: --html=FILE"},
      {{"--html="}, "--html needs a file: --html=FILE"},
      {{"--notes"}, "--notes needs a file: --notes=FILE"},
      {{"--show"}, "unknown --show '' (height, or balance alone)"},
      {{"--show=depth"}, "unknown --show 'depth' (height, or balance alone)"},
      {{"--step"}, "--step needs --trace"},
      {{"--trace-dir=d", "--step"}, "--step needs --trace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Options options = parse(c.args);
    EXPECT_EQ(options.action, Options::Action::mistake);
    EXPECT_EQ(said(options), c.said);
  }
}

TEST(Options, ADrillPastItsBoundsOrWithoutDigitsIsRefused) {
  // Every refusal of a drill shares this text, whichever part was wrong; it ends in "not " because
  // the quoted argument follows.
  const std::string needs =
      "--drill needs from 1 to 100000 operations and, after a colon, a seed: --drill=N[:SEED], "
      "not ";
  // The values sit just past the edges: 0 and 100001 around the range 1 to 100000, and
  // 18446744073709551616, which is 2^64, one more than the largest seed. Signs, a leading space,
  // an empty seed and a second colon are refused too, although the usual C conversion functions
  // would accept a sign or a space.
  for (const char* arg :
       {"--drill", "--drill=", "--drill=0", "--drill=100001", "--drill=-1", "--drill=+5",
        "--drill=5:", "--drill=5:x", "--drill=5:-1", "--drill= 5", "--drill=1:18446744073709551616",
        "--drill=99999999999999999999", "--drill=5:1:2"}) {
    SCOPED_TRACE(arg);
    const Options options = parse({arg});
    EXPECT_EQ(options.action, Options::Action::mistake);
    // The whole argument is quoted, option name included, whereas a wrong trace format or colour
    // is quoted by its value alone.
    EXPECT_EQ(said(options), needs + "'" + arg + "'");
  }
}

TEST(Options, OnlyTheFirstMistakeIsNamed) {
  // Three of the four arguments are wrong; the valid --trace before them is passed over, and
  // neither -y nor the unknown format replaces the first mistake.
  const Options options = parse({"--trace", "-x", "-y", "--trace=svg"});
  EXPECT_EQ(said(options), "unknown option '-x'");
}

TEST(Options, PastAMistakeTheLastTraceOptionStillSaysWhetherTheStreamIsJson) {
  // The mistake is reported as a JSON record where the stream would be one.
  struct Case {
    std::vector<const char*> args;
    bool json;
  };
  // The arguments after the mistake still count for this one answer. --trace, -t and --trace=dot
  // take JSON away again, --quiz leaves the format as it was, and an unknown format such as svg
  // does not keep a later --trace=json from being seen.
  const std::vector<Case> cases = {
      {{"--trace=json", "-x"}, true},
      {{"-x", "--trace=json"}, true},
      {{"--trace=json", "-x", "--trace"}, false},
      {{"--trace=json", "-x", "-t"}, false},
      {{"--trace=json", "-x", "--trace=dot"}, false},
      {{"-x", "--trace=svg", "--trace=json"}, true},
      {{"--trace=json", "-x", "--quiz"}, true},
      {{"--trace", "-x"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    const Options options = parse(c.args);
    EXPECT_EQ(options.action, Options::Action::mistake);
    EXPECT_EQ(options.json_stream, c.json);
  }
}

TEST(Options, TheUsageNamesEveryOption) {
  const std::string usage = kUsage;
  // The list is kept by hand: an option added to the parser is checked against the usage only once
  // its name is added here.
  for (const char* option : {"--trace", "--color", "--step", "--quiz", "--trace-dir", "--html",
                             "--notes", "--drill", "--show=height", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
