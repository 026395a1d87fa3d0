// The --step player on the terminal (see lesson_on_terminal.h): one pause
// per picture, back and on, q, and the terminal's modes after every way out,
// Ctrl-Z and fg included; and the player and the quiz together.
#include "step_player.h"

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lesson_on_terminal.h"
#include "run_program.h"
#include "scratch_directory.h"

namespace {

// Returns how many pictures the lesson draws: its files but the legend.
size_t pictures_of(const std::string& lesson) {
  const ScratchDirectory scratch;
  Surroundings where;
  where.args = {"--trace-dir=" + scratch.path + "/p"};
  run_program(AVL_BINARY, lesson, where);
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path + "/p")) {
    if (entry.path().filename() != "0000-legend.dot") ++count;
  }
  return count;
}

TEST(StepPlayer, OnePausePerPictureInEveryRebalancing) {
  struct Case {
    const char* name;
    std::string lesson;
  };
  const Case cases[] = {
      {"left-left", "1 3 y 1 2 y 1 1 y 7"},
      {"right-right", "1 1 y 1 2 y 1 3 y 7"},
      {"left-right", "1 3 y 1 1 y 1 2 y 7"},
      {"right-left", "1 1 y 1 3 y 1 2 y 7"},
      // Deleting 4 repairs 3 and then the root.
      {"a deletion with two repairs",
       "1 5 y 1 3 y 1 8 y 1 2 y 1 4 y 1 7 y 1 9 y 1 1 y 1 6 y 2 4 y 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t pictures = pictures_of(c.lesson);
    ASSERT_GT(pictures, 2u);
    LessonOnTerminal run(c.lesson);
    for (size_t step = 1; step <= pictures; ++step) {
      ASSERT_TRUE(run.await(prompt(static_cast<int>(step)))) << run.seen();
      if (step == 1) {
        EXPECT_FALSE(run.await("\n", 150));  // it waits for the key
      }
      run.type(step % 2 == 0 ? " " : "\n");
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find(prompt(static_cast<int>(pictures) + 1)), std::string::npos);
    EXPECT_TRUE(run.modes_as_before());
  }
}

TEST(StepPlayer, EachPassIsWrittenOnceWhateverThePausesBetween) {
  // Two insertions, a picture each: the legend, each pass's narration and
  // picture appear once on the terminal, the pauses wiped, nothing written
  // twice by the pause that follows it.
  LessonOnTerminal run("1 1 y 1 2 n");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(2)));
  run.type("\n");
  EXPECT_EQ(run.finish(), 0);
  const std::string& seen = run.seen();
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = seen.find(what); at != std::string::npos; at = seen.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("legend: "), 1u);
  EXPECT_EQ(count("insert 1: the tree is empty, new leaf at the root\n*1[0]\n\n"), 1u) << seen;
  EXPECT_EQ(
      count(
          "insert 2: path 1 (2 > 1, right), new leaf right of 1\n>1[-1]\n      \\\n    *2[0]\n\n"),
      1u)
      << seen;
  EXPECT_EQ(count("step 1" + std::string(kKeys) + "\r\x1b[2K"), 1u);
  EXPECT_EQ(count("step 2" + std::string(kKeys) + "\r\x1b[2K"), 1u);
  EXPECT_EQ(count("step 3"), 0u);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, BackAndOnAgainThenRunToTheEnd) {
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 4 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("n");
  ASSERT_TRUE(run.await(prompt(2)));
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(3)));
  // Back twice: step 2, then step 1, each drawn again with its narration.
  run.type("b");
  ASSERT_TRUE(
      run.await("-- again: step 2 --\ninsert 1: path 3 (1 < 3, left), new leaf left of 3\n"
                "   >3[+1]\n  /\n*1[0]\n\n" +
                prompt(2, true)))
      << run.seen();
  run.type("\x1b[D");  // the left arrow
  ASSERT_TRUE(
      run.await("-- again: step 1 --\ninsert 3: the tree is empty, new leaf at the root\n"
                "*3[0]\n\n" +
                prompt(1, true)));
  run.type("b");  // nothing before the first
  EXPECT_FALSE(run.await("-- again: step 0", 200));
  // On again, picture by picture, to the newest; then the lesson goes on.
  run.type("\x1b[C");
  ASSERT_TRUE(run.await(prompt(2, true)));
  run.type(" ");
  ASSERT_TRUE(run.await(prompt(3)));
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(4)));
  run.type("q");  // no more pauses
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.seen().find(prompt(5)), std::string::npos);
  EXPECT_NE(run.seen().find("3:3[0]\n"), std::string::npos);  // the in-order ran to its end
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, TheTerminalIsRestoredOnEveryWayOut) {
  struct Case {
    const char* name;
    void (*leave)(LessonOnTerminal&);
    int status;
  };
  const Case cases[] = {
      {"Ctrl-C", [](LessonOnTerminal& r) { r.type("\x03"); }, 128 + SIGINT},
      {"SIGTERM", [](LessonOnTerminal& r) { r.signal_job(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](LessonOnTerminal& r) { r.signal_job(SIGHUP); }, 128 + SIGHUP},
      {"SIGQUIT", [](LessonOnTerminal& r) { r.signal_job(SIGQUIT); }, 128 + SIGQUIT},
      {"SIGUSR1", [](LessonOnTerminal& r) { r.signal_job(SIGUSR1); }, 128 + SIGUSR1},
      {"SIGUSR2", [](LessonOnTerminal& r) { r.signal_job(SIGUSR2); }, 128 + SIGUSR2},
      {"SIGALRM", [](LessonOnTerminal& r) { r.signal_job(SIGALRM); }, 128 + SIGALRM},
      {"SIGXCPU", [](LessonOnTerminal& r) { r.signal_job(SIGXCPU); }, 128 + SIGXCPU},
      {"SIGVTALRM", [](LessonOnTerminal& r) { r.signal_job(SIGVTALRM); }, 128 + SIGVTALRM},
      {"SIGPROF", [](LessonOnTerminal& r) { r.signal_job(SIGPROF); }, 128 + SIGPROF},
      {"SIGRTMIN", [](LessonOnTerminal& r) { r.signal_job(SIGRTMIN); }, 128 + SIGRTMIN},
      {"Ctrl-D", [](LessonOnTerminal& r) { r.type("\x04"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run("1 3 y 1 1 y 1 2 y 7");
    ASSERT_TRUE(run.await(prompt(1)));
    c.leave(run);
    EXPECT_EQ(run.finish(), c.status);
    EXPECT_TRUE(run.modes_as_before());
    // The prompt was wiped, not the line above it.
    EXPECT_EQ(run.seen().substr(run.seen().find(prompt(1)) + prompt(1).size(), 5), "\r\x1b[2K");
  }
}

TEST(StepPlayer, PPlaysTheLessonOnItsOwnUntilAnyKey) {
  // Four insertions: pictures 1 to 6.
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 1 4 y 4 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("p");
  // The pictures go on by themselves, each with its playing pause.
  ASSERT_TRUE(run.await("step 2: playing, any key stops", 5000)) << run.seen();
  ASSERT_TRUE(run.await("step 3: playing, any key stops", 5000)) << run.seen();
  run.type("x");
  // Any key stops the play where it is: the pause waits again for a key.
  ASSERT_TRUE(run.await_any({prompt(3), prompt(4)}, 5000)) << run.seen();
  const auto plays = [&run] {
    size_t count = 0;
    for (size_t at = run.seen().find("playing"); at != std::string::npos;
         at = run.seen().find("playing", at + 1)) {
      ++count;
    }
    return count;
  };
  const size_t before = plays();
  EXPECT_FALSE(run.await("playing, any key stops", 3 * StepPlayer::kPlayMs)) << run.seen();
  EXPECT_EQ(plays(), before);
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, EveryKeyDoesWhatItSaysAndOthersNothing) {
  // Three insertions: pictures 1 to 5, the last the finished double rotation.
  struct Case {
    const char* name;
    std::string keys;   // typed at the third pause
    std::string shown;  // the pause that must follow, "" for none
  };
  const std::vector<Case> cases = {
      {"B goes back", "B", prompt(2, true)},
      {"Page Up goes back", "\x1b[5~", prompt(2, true)},
      {"Page Down goes on", "\x1b[6~", prompt(4)},
      {"the left arrow goes back", "\x1b[D", prompt(2, true)},
      {"n goes on", "n", prompt(4)},
      {"the right arrow goes on", "\x1b[C", prompt(4)},
      {"keys typed ahead are each taken", "\n\n", prompt(5)},
      {"Q runs to the end", "Q", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonOnTerminal run("1 3 y 1 1 y 1 2 y 4 y 7");
    ASSERT_TRUE(run.await(prompt(1)));
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(2)));
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(3)));
    run.type(c.keys);
    if (!c.shown.empty()) {
      EXPECT_TRUE(run.await(c.shown, 2000)) << run.seen();
      run.type("q");
    }
    EXPECT_EQ(run.finish(), 1);
    EXPECT_EQ(run.seen().find(prompt(4)) != std::string::npos,
              c.shown == prompt(4) || c.shown == prompt(5));
    EXPECT_NE(run.seen().find("1:1[0]"), std::string::npos);  // the in-order ran to its end
    EXPECT_TRUE(run.modes_as_before());
  }
  // Keys it does not know, the other arrows among them, change nothing: the
  // pause waits on, and then takes a key it knows.
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 4 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("x\x1b[A\x1b[BZ");
  EXPECT_FALSE(run.await(prompt(2), 300));
  run.type("\n");
  EXPECT_TRUE(run.await(prompt(2)));
  // A second pause is as interruptible as the first.
  run.type("\x03");
  EXPECT_EQ(run.finish(), 128 + SIGINT);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayer, GoingBackReachesTheLastKHistoryPicturesAndNoFurther) {
  std::string lesson;
  for (int i = 0; i < 200; ++i) lesson += "1 5 y 2 5 y ";
  lesson += "7";
  const size_t pictures = pictures_of(lesson);
  ASSERT_GT(pictures, StepPlayer::kHistory + 2);
  LessonOnTerminal run(lesson);
  run.type(std::string(pictures - 1, '\n'));  // typed ahead, to the last pause
  ASSERT_TRUE(run.await(prompt(static_cast<int>(pictures)), 20000));
  run.type(std::string(StepPlayer::kHistory + 5, 'b'));
  const int oldest = static_cast<int>(pictures - StepPlayer::kHistory + 1);
  ASSERT_TRUE(run.await(prompt(oldest, true), 20000));
  EXPECT_FALSE(run.await("-- again: step " + std::to_string(oldest - 1) + " --", 300));
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
}

TEST(StepPlayer, AClosedStandardOutputStaysClosed) {
  // The terminal the player opens must not take the closed stream's place.
  LessonOnTerminal run("1 3 y 7", true);
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("q");
  EXPECT_EQ(run.finish(), 2);
  EXPECT_NE(run.seen().find("avl: write error: Bad file descriptor"), std::string::npos)
      << run.seen();
}

TEST(StepPlayer, AClosedStandardInputIsAReadErrorNotTheTerminal) {
  // With no standard input, the answers are not taken from the terminal.
  LessonOnTerminal run("", false, {"--trace", "--step"}, false, true);
  EXPECT_EQ(run.finish(), 2);
  EXPECT_NE(run.seen().find("avl: read error: Bad file descriptor"), std::string::npos)
      << run.seen();
}

TEST(StepPlayer, CtrlZStopsWithTheTerminalAsItWasAndFgPlaysOn) {
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 7");
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.stopped());
  EXPECT_TRUE(run.modes_as_before());
  run.signal_job(SIGCONT);            // fg
  ASSERT_TRUE(run.await(prompt(1)));  // drawn anew
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(2)));
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_TRUE(run.modes_as_before());
}

TEST(StepPlayerAndQuiz, EveryLineFitsANarrowTerminal) {
  // At 30 and 44 columns the pause prompts fit on one line, so that wiping
  // one leaves nothing, and the quiz's words wrap with the narration's indent.
  for (const unsigned short columns : {30, 44}) {
    SCOPED_TRACE(columns);
    LessonOnTerminal run(kQuizLesson, false, {"--quiz", "--step", "--color=never"}, false, false,
                         "", columns);
    int keys = 0;
    while (keys < 400 && run.await_any({": ", "Enter/b/q", " end"}, 300)) {
      const bool pause = run.seen().back() != ' ';
      run.type(pause && keys % 3 == 0 ? "b" : "\n");  // "again" prompts too
      ++keys;
    }
    EXPECT_EQ(run.finish(), 1) << run.seen();
    std::istringstream lines(run.seen());
    size_t counted = 0;
    for (std::string line; std::getline(lines, line); ++counted) {
      // Each prompt, up to its wipe, and what follows a wipe, fit the line.
      std::vector<std::string> parts;
      for (size_t at = 0;;) {
        const size_t wipe = line.find("\r\x1b[2K", at);
        parts.push_back(line.substr(at, wipe - at));
        if (wipe == std::string::npos) break;
        at = wipe + 5;
      }
      for (std::string part : parts) {
        // A question with its verdict after it is two lines on a terminal
        // that echoes; this one does not.
        for (const char* question_end : {"none): ", "RL): ", "successor: ", "traversal: "}) {
          const size_t asked = part.find(question_end);
          if (asked != std::string::npos) part = part.substr(asked + std::strlen(question_end));
        }
        EXPECT_LE(part.size(), columns) << part;
      }
    }
    EXPECT_GT(counted, 100u);
    EXPECT_GT(keys, 30);
  }
}

// Returns a random dialogue of inserts, deletes, searches and traversals on
// a small tree, ending with choice 7.
std::string random_lesson(uint32_t seed) {
  std::mt19937 rng(seed);
  std::string lesson;
  for (int pass = 0; pass < 40; ++pass) {
    const int choice = 1 + static_cast<int>(rng() % 6);
    lesson += std::to_string(choice);
    if (choice <= 3) lesson += " " + std::to_string(static_cast<int>(rng() % 20));
    lesson += " y ";
  }
  return lesson + "7";
}

TEST(StepPlayerAndQuiz, StandardOutputIsThePlainDialogues) {
  // Played on the terminal with every pause and question answered by Enter,
  // the dialogue writes exactly what it writes untraced.
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string output = scratch.path + "/out";
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const std::string lesson = random_lesson(seed);
    const ProgramRun plain = run_program(AVL_BINARY, lesson);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--trace", "--step"}, std::vector<std::string>{"--quiz=all"},
          std::vector<std::string>{"--quiz", "--step", "--color=always"}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + args[0] +
                   (args.size() > 1 ? " " + args[1] : ""));
      LessonOnTerminal run(lesson, false, args, false, false, output);
      // Enter for each pause and each question, until the lesson ends.
      int keys = 0;
      while (keys < 2000 && run.await_any({": ", kKeys}, 300)) {
        run.type("\n");
        ++keys;
      }
      EXPECT_GT(keys, 20);  // it did pause and ask
      EXPECT_EQ(run.finish(), plain.status);
      std::ifstream written(output, std::ios::binary);
      const std::string out((std::istreambuf_iterator<char>(written)), {});
      EXPECT_TRUE(out == plain.out);
    }
  }
}

}  // namespace

namespace {

TEST(StepPlayerAndQuiz, TheTeachersNotesComeWithTheirStepInThePlayerAndTheQuiz) {
  const ScratchDirectory scratch;
  ASSERT_NE(scratch.path, "");
  const std::string notes = scratch.path + "/notes";
  std::ofstream(notes) << "operation 3: The left-left case.\nstep 4: After the rotation.\n";
  const std::string lesson = "1 3 y 1 2 y 1 1 y 7";
  {
    SCOPED_TRACE("player");
    LessonOnTerminal run(lesson, false, {"--trace", "--step", "--color=never", "--notes=" + notes});
    ASSERT_TRUE(run.await(prompt(1)));
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(2)));
    run.type("\n");
    // The note, then its picture, then the pause on it.
    ASSERT_TRUE(run.await(prompt(3)));
    EXPECT_NE(run.seen().find("note: The left-left case.\n      !3[+2]"), std::string::npos)
        << run.seen();
    run.type("\n");
    ASSERT_TRUE(run.await(prompt(4)));
    EXPECT_NE(run.seen().find("note: After the rotation.\n"), std::string::npos) << run.seen();
    run.type("q");
    EXPECT_EQ(run.finish(), 1);
  }
  {
    SCOPED_TRACE("quiz");
    LessonOnTerminal run(lesson, false, {"--quiz", "--color=never", "--notes=" + notes});
    ASSERT_TRUE(run.await(kWhichNode));
    run.type("none\n");
    ASSERT_TRUE(run.await(kWhichNode));
    run.type("3\n");
    // Asked before the note, which could give the answer away.
    ASSERT_TRUE(run.await(which_case_at(3)));
    EXPECT_EQ(run.seen().find("note: "), std::string::npos) << run.seen();
    run.type("LL\n");
    EXPECT_EQ(run.finish(), 1);
    EXPECT_NE(run.seen().find("right\n"), std::string::npos);
    EXPECT_NE(run.seen().find("note: The left-left case.\n"), std::string::npos) << run.seen();
    EXPECT_NE(run.seen().find("note: After the rotation.\n"), std::string::npos) << run.seen();
  }
}

}  // namespace

namespace {

TEST(StepPlayerAndQuiz, ADrillIsPlayedAndQuizzedAsAPipedLessonIs) {
  // The drill is the lesson: the terminal's standard input is not read.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--drill=20:3", "--trace", "--step", "--color=never"},
        std::vector<std::string>{"--drill=20:3", "--quiz", "--color=never"}}) {
    SCOPED_TRACE(args[1]);
    LessonOnTerminal run("", false, args, true);
    int keys = 0;
    while (keys < 500 && run.await_any({": ", kKeys}, 300)) {
      run.type("\n");
      ++keys;
    }
    EXPECT_GT(keys, 10);
    EXPECT_EQ(run.finish(), 0);  // the drill declines to go on at its end
    EXPECT_NE(
        run.seen().find("drill: 20 operations from seed 3; avl --drill=20:3 gives it again\n"),
        std::string::npos)
        << run.seen();
    EXPECT_EQ(run.seen().find("Invalid Choice"), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(StepPlayer, HShowsEachNodesHeightFromThePictureShownOnAndHidesItAgain) {
  LessonOnTerminal run("1 3 y 1 1 y 1 2 y 7");
  // Reads on until the terminal has shown `text` (then the prompt once more).
  const auto await_shown = [&](const std::string& text, const std::string& then) {
    for (int i = 0; i < 50 && run.seen().find(text) == std::string::npos; ++i) {
      run.await(text, 100);
    }
    return run.seen().find(text) != std::string::npos && run.await(then);
  };
  ASSERT_TRUE(run.await(prompt(1)));
  run.type("h");
  // The same picture drawn again, and the same pause.
  ASSERT_TRUE(await_shown("-- step 1, heights shown --\n*3[0,h1]\n\n", prompt(1))) << run.seen();
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(2)));
  EXPECT_NE(run.seen().find(">3[+1,h2]"), std::string::npos) << run.seen();  // and on
  run.type("H");
  ASSERT_TRUE(await_shown("-- step 2, heights hidden --\n   >3[+1]\n", prompt(2))) << run.seen();
  run.type("\n");
  ASSERT_TRUE(run.await(prompt(3)));
  const std::string& seen = run.seen();
  EXPECT_EQ(seen.find(",h", seen.rfind("heights hidden")), std::string::npos) << seen;
  run.type("q");
  EXPECT_EQ(run.finish(), 1);
}

}  // namespace
