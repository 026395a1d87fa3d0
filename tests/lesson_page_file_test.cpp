// The file of --html: whatever the user names, nothing of theirs is lost.
// A name that leads to anything but a new file or an earlier page is refused
// before anything is written; a page that cannot be written whole says so on
// standard error and on the page; the dialogue is never touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "packed_records.h"
#include "run_program.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Three insertions, a traversal and a refusal to go on. It serves both as the input and as the
// content of victim.txt, so a victim still equal to it has been neither cut, replaced nor added
// to.
constexpr char kLesson[] = "1 3 y 1 1 y 1 2 y 5 n\n";

// Each search resumes one byte after the last hit, so overlapping matches count too: "aa" is in
// "aaa" twice.
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Runs `script` with sh, $AVL naming the program, in `directory`.
ProgramRun shell(const std::string& directory, const std::string& script, int timeout_ms = 10000) {
  Surroundings where;
  where.args = {"-c", "cd \"$1\" || exit 126; AVL=\"$2\"; " + script, "sh", directory, AVL_BINARY};
  where.timeout_ms = timeout_ms;
  return run_program("/bin/sh", "", where);
}

// Each case runs in a fresh directory and must end with status 2 and no dialogue, the victim
// unchanged and no working file left behind. The time limit in shell() turns a run that blocks, as
// opening a FIFO without a reader would, into a failure.
TEST(LessonPageFile, WhatTheNameLeadsToIsRefusedAndKeptUnlessItIsAnEarlierPage) {
  struct Case {
    const char* name;
    const char* script;  // leaves what must be kept in victim.txt
    const char* said;    // the one line on standard error, after "avl: the lesson page "
  };
  // Where a standard stream goes to the victim, the scripts append with >>. A plain > would have
  // the shell empty the file before the program starts, and the test could not tell who lost it.
  const Case cases[] = {
      {"the lesson it reads", "$AVL --html=victim.txt < victim.txt",
       "'victim.txt' is the standard input, which it would overwrite: name another file"},
      {"a hard link to the lesson it reads",
       "ln victim.txt other.txt && $AVL --html=other.txt < victim.txt",
       "'other.txt' is the standard input, which it would overwrite: name another file"},
      {"the file the dialogue goes to", "$AVL --html=victim.txt < lesson.txt >> victim.txt",
       "'victim.txt' is the standard output, which it would overwrite: name another file"},
      {"the file the trace goes to", "$AVL -t --html=victim.txt < lesson.txt 2>> victim.txt",
       nullptr},
      {"a link to another file", "ln -s victim.txt page.html && $AVL --html=page.html < lesson.txt",
       "'page.html' is a symbolic link, which is never followed: name the file itself"},
      {"standard input by its name", "$AVL --html=/dev/stdin < victim.txt",
       "'/dev/stdin' is a symbolic link, which is never followed: name the file itself"},
      {"a FIFO nobody reads", "mkfifo fifo && $AVL --html=fifo < lesson.txt",
       "'fifo' is a FIFO: name a regular file"},
      {"a device", "$AVL --html=/dev/full < lesson.txt",
       "'/dev/full' is a device: name a regular file"},
      {"a directory", "mkdir dir && $AVL --html=dir < lesson.txt",
       "'dir' is a directory: name a regular file"},
      {"a file of the user's", "$AVL --html=victim.txt < lesson.txt",
       "'victim.txt' would replace a file that is not a lesson page: remove it or name another "
       "file"},
      {"a picture's name",
       "mkdir slides && $AVL --trace-dir=slides --html=slides/0001-insert-3.dot "
       "< lesson.txt",
       "'slides/0001-insert-3.dot' would take the name of one of the pictures: name another file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDirectory scratch;
    std::ofstream(scratch.path + "/lesson.txt") << kLesson;
    std::ofstream(scratch.path + "/victim.txt") << kLesson;
    // Taken before the script runs, so that what the script makes can be told from what was there.
    const std::vector<std::string> before = files_in(scratch.path);
    const ProgramRun run = shell(scratch.path, c.script);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, "");
    if (c.said != nullptr) {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, std::string("avl: the lesson page ") + c.said + "\n");
    } else {
      // Standard error is a file the page would overwrite: said there.
      EXPECT_EQ(run.status, 2);
      // The refusal itself is appended to the victim here, so the comparison with kLesson further
      // down would fail; only the message is looked for.
      EXPECT_NE(read_file(scratch.path + "/victim.txt").find("is the standard error"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(read_file(scratch.path + "/victim.txt"), kLesson);
    std::vector<std::string> after = files_in(scratch.path);
    // Drops the names the script added itself, such as other.txt, fifo or dir, but keeps any new
    // name with ".avl-" in it. A working file left by the program therefore stays in the list and
    // makes it differ from `before`, as does a file that has gone.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [&](const std::string& n) {
                                 return std::find(before.begin(), before.end(), n) ==
                                            before.end() &&
                                        n.find(".avl-") == std::string::npos;
                               }),
                after.end());
    EXPECT_EQ(after, before) << "no file of the program's is left beside it";
  }
}

TEST(LessonPageFile, AnEarlierPageOrAnEmptyFileIsReplacedByANewFileOfTheUsualMode) {
  const std::string plain = run_program(AVL_BINARY, kLesson).out;
  // The two masks give two modes to expect: 0666 becomes 0644 under 022 and 0600 under 077.
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    for (const char* earlier : {"", "page", "empty"}) {
      SCOPED_TRACE(std::string("earlier: ") + (*earlier ? earlier : "none"));
      const ScratchDirectory scratch;
      const std::string page = scratch.path + "/lesson.html";
      const std::string other = scratch.path + "/other-name.html";
      if (std::string(earlier) == "empty") std::ofstream(page) << "";
      Surroundings where;
      where.args = {"--html=" + page};
      if (std::string(earlier) == "page") {
        ASSERT_EQ(run_program(AVL_BINARY, "1 9 y 1 8 n", where).status, 0);
        fs::create_hard_link(page, other);  // the earlier page, kept under its other name
        // 0640 is neither of the modes expected below, so a page that kept the earlier file's mode
        // would be noticed.
        chmod(page.c_str(), 0640);
      }
      // The program inherits the mask from this process. It is put back right after the run so
      // that later files of the test are not made under it.
      const mode_t previous = umask(mask);
      const ProgramRun run = run_program(AVL_BINARY, kLesson, where);
      umask(previous);
      EXPECT_EQ(run.out, plain);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      const std::string html = read_file(page);
      EXPECT_NE(html.find("insert 2"), std::string::npos);
      // 9 is inserted only by the earlier page's lesson, so finding it would mean that old content
      // had survived.
      EXPECT_EQ(html.find("insert 9"), std::string::npos);
      EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
      struct stat info {};
      ASSERT_EQ(stat(page.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
      if (std::string(earlier) == "page") {
        // The hard link still names the earlier file. Had the program written into that file
        // instead of putting a new one under the name, the old slides would be gone from here too.
        EXPECT_NE(read_file(other).find("insert 9"), std::string::npos);
      }
      for (const std::string& name : files_in(scratch.path)) {
        EXPECT_EQ(name.find(".avl-"), std::string::npos) << name;
      }
    }
  }
}

TEST(LessonPageFile, APageThatCannotBeWrittenWholeEndsEarlySaysSoAndNeverTouchesTheDialogue) {
  std::string lesson;
  for (int v = 1; v <= 40; ++v) lesson += "1 " + std::to_string(v * 7 % 41) + " y ";
  lesson += "4 n\n";
  const ProgramRun plain = run_program(AVL_BINARY, lesson);
  // Limits past the size of a page without slides: its head and its end.
  long bare = 0;
  {
    const ScratchDirectory scratch;
    Surroundings where;
    where.args = {"--html=" + scratch.path + "/bare.html"};
    run_program(AVL_BINARY, "7\n", where);
    bare = static_cast<long>(read_file(scratch.path + "/bare.html").size());
    ASSERT_GT(bare, 1000);
  }
  for (const long limit : {bare + 3000, bare + 9000}) {
    SCOPED_TRACE(limit);
    const ScratchDirectory scratch;
    const std::string page = scratch.path + "/lesson.html";
    Surroundings where;
    where.args = {"--html=" + page};
    where.limits = {{RLIMIT_FSIZE, limit}};
    const ProgramRun run = run_program(AVL_BINARY, lesson, where);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.status, plain.status);
    const std::string html = read_file(page);
    EXPECT_LE(html.size(), size_t(limit));
    EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
    const size_t slides = count_of(html, "\n{\"s\":");
    ASSERT_GT(slides, 0u);
    EXPECT_NE(html.find("\n{\"s\":" + std::to_string(slides) + ","), std::string::npos);
    EXPECT_NE(html.find("This page stops after slide " + std::to_string(slides) + "</b>"),
              std::string::npos);
    EXPECT_NE(html.find(">Legend</h2>"), std::string::npos);
    EXPECT_EQ(run.err, "avl: the lesson page '" + page + "' stops after slide " +
                           std::to_string(slides) + ": File too large; the dialogue goes on\n");
  }
  // Without the room for even its head, no page takes the place of the
  // earlier one.
  const ScratchDirectory scratch;
  const std::string page = scratch.path + "/lesson.html";
  Surroundings where;
  where.args = {"--html=" + page};
  ASSERT_EQ(run_program(AVL_BINARY, kLesson, where).status, 0);
  const std::string earlier = read_file(page);
  where.limits = {{RLIMIT_FSIZE, 1000}};
  const ProgramRun run = run_program(AVL_BINARY, lesson, where);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, "avl: the lesson page '" + page +
                         "' is not written: File too large; the dialogue goes on\n");
  EXPECT_EQ(read_file(page), earlier);
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>{"lesson.html"});
}

TEST(LessonPageFile, AClosedStandardStreamNeverLeadsToThePageOrThePictures) {
  // With a standard stream closed, its number is free: the page and the
  // pictures must not take it, or the trace (or the dialogue) would write
  // into them.
  const ProgramRun plain = run_program(AVL_BINARY, kLesson);
  using Error = Surroundings::Error;
  using Output = Surroundings::Output;
  struct Case {
    const char* name;
    Error error;
    Output output;
  };
  // One stream is closed at a time, and the other stays a pipe.
  for (const Case& c : {Case{"standard error closed", Error::closed, Output::pipe},
                        Case{"standard output closed", Error::pipe, Output::closed}}) {
    for (const bool traced : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (traced ? ", traced" : ""));
      const ScratchDirectory scratch;
      Surroundings where;
      where.error = c.error;
      where.output = c.output;
      where.args = {"--html=" + scratch.path + "/page.html", "--trace-dir=" + scratch.path + "/p"};
      // With --trace there is text bound for standard error; without it, the same files must come
      // out right when no trace is asked for.
      if (traced) where.args.push_back("--trace");
      const ProgramRun run = run_program(AVL_BINARY, kLesson, where);
      if (c.output == Output::pipe) {
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.status, plain.status);
      } else {
        EXPECT_EQ(run.status, 2);  // the dialogue's write error
      }
      const std::string html = read_file(scratch.path + "/page.html");
      // Stray output could land at the front of the page or further in, so both its first bytes
      // and the absence of the streams' texts are checked.
      EXPECT_EQ(html.compare(0, 15, "<!DOCTYPE html>"), 0);
      EXPECT_EQ(html.find("legend: each node"), std::string::npos);
      EXPECT_EQ(html.find("AVL TREE ----"), std::string::npos);
      for (const std::string& name : files_in(scratch.path + "/p")) {
        const std::string dot = read_file(scratch.path + "/p/" + name);
        // The pictures are opened during the same run and could take the free number just as the
        // page could, so each is checked in the same way.
        EXPECT_EQ(dot.compare(0, 8, "digraph "), 0) << name;
        EXPECT_EQ(dot.find("AVL TREE"), std::string::npos) << name;
      }
    }
  }
}

TEST(LessonPageFile, ASignalThatEndsTheRunLeavesThePageAsFarAsItGot) {
  struct Case {
    const char* name;
    int number;
  };
  for (const Case& c :
       {Case{"TERM", SIGTERM}, Case{"HUP", SIGHUP}, Case{"USR1", SIGUSR1}, Case{"ALRM", SIGALRM}}) {
    SCOPED_TRACE(c.name);
    const ScratchDirectory scratch;
    const ProgramRun run =
        shell(scratch.path, std::string("mkfifo in; $AVL --html=page.html <in >/dev/null & "
                                        "exec 3>in; printf '1 5 y 1 3 y ' >&3; sleep 0.5; "
                                        "kill -s ") +
                                c.name + " $!; wait $!; echo $?; rm in");
    EXPECT_EQ(run.out, std::to_string(128 + c.number) + "\n");
    const std::string html = read_file(scratch.path + "/page.html");
    EXPECT_NE(html.find("\n{\"s\":2,"), std::string::npos);
    EXPECT_EQ(files_in(scratch.path), std::vector<std::string>{"page.html"});
  }
}

TEST(LessonPageFile, ASignalLeavesALongLessonsPackedPageWithEveryRecordOnce) {
  // 800 operations (some 500 KB of records, packed in runs as they come) fed
  // through a FIFO that stays open; once the program has answered them all
  // and waits for more, TERM. Catches: a run packed halfway when the signal
  // put the page in place, records of a packed run left after it too, or
  // the last records (not yet packed) lost.
  std::string lesson;
  std::mt19937 random(8);
  for (int i = 0; i < 800; ++i) {
    lesson += std::to_string(1 + random() % 3) + " " + std::to_string(random() % 400) + " y ";
  }
  const ScratchDirectory scratch;
  std::ofstream(scratch.path + "/lesson.txt") << lesson;
  const ProgramRun run = shell(
      scratch.path,
      "mkfifo in; $AVL --html=page.html <in >out & exec 3>in; cat lesson.txt >&3; "
      "n=0; until [ \"$(grep -o 'Enter Your Choice' out | wc -l)\" -gt 800 ] || [ $n -gt 1000 ]; "
      "do sleep 0.05; n=$((n + 1)); done; kill -s TERM $!; wait $!; echo $?; rm in",
      60000);
  EXPECT_EQ(run.out, "143\n");
  Surroundings where;
  where.args = {"--html=" + scratch.path + "/whole.html"};
  run_program(AVL_BINARY, lesson + "7\n", where);
  const auto records = [](const std::string& html) {
    const std::string opening = "id=\"records\">\n";
    const size_t from = html.find(opening) + opening.size();
    return html.substr(from, html.find("</script>", from) - from);
  };
  const std::string killed = read_file(scratch.path + "/page.html");
  EXPECT_NE(killed[killed.find("id=\"records\">\n") + 14], '{');  // a packed run first
  const std::string unpacked = records(unpacked_page(killed));
  const std::string whole = records(unpacked_page(read_file(scratch.path + "/whole.html")));
  EXPECT_GT(unpacked.size(), 300000u);
  EXPECT_EQ(whole.compare(0, unpacked.size(), unpacked), 0);
  EXPECT_NE(unpacked.find("{\"x\":800,"), std::string::npos);
}

// Runs `script` with sh in a user and mount namespace of its own (unshare
// -rm), in `directory` with a tmpfs of `room` KiB mounted on its `full`
// (exit status 99 when it cannot be mounted); $0 names the program.
ProgramRun on_a_small_tmpfs(const std::string& directory, size_t room, const std::string& script,
                            Surroundings::Error error = Surroundings::Error::pipe) {
  Surroundings where;
  where.error = error;
  where.args = {"-rm",
                "sh",
                "-c",
                "cd \"$1\" && rm -rf full && mkdir full && mount -t tmpfs -o size=" +
                    std::to_string(room) + "k avl full 2>/dev/null || exit 99; " + script,
                AVL_BINARY,
                directory};
  where.timeout_ms = 20000;
  return run_program("/usr/bin/unshare", "", where);
}

TEST(LessonPageFile, ThePageOnAFullDiskStopsWithItsNoticeAndTheDialogueGoesOn) {
  // A tmpfs with room for the page's head and some slides, and one with room
  // for nothing. Catches: a page written on past a failed write (no notice,
  // or no end after the last whole slide), a `.part` file left behind, the
  // dialogue or its exit status changed by the full disk, and the notice
  // written to a standard error nobody reads (or into `head -c 1`) ending
  // the run by SIGPIPE.
  const ScratchDirectory scratch;
  if (on_a_small_tmpfs(scratch.path, 4, "exit 0").status != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here (unshare -rm with mount -t tmpfs is refused)";
  }
  std::string lesson;
  for (int v = 1; v <= 40; ++v) lesson += "1 " + std::to_string(v * 7 % 41) + " y ";
  lesson += "4 n\n";
  std::ofstream(scratch.path + "/lesson.txt") << lesson;
  const ProgramRun plain = run_program(AVL_BINARY, lesson);
  ASSERT_EQ(plain.status, 0);
  Surroundings bare_where;
  bare_where.args = {"--html=" + scratch.path + "/bare.html"};
  run_program(AVL_BINARY, "7\n", bare_where);
  const size_t bare = read_file(scratch.path + "/bare.html").size();
  ASSERT_GT(bare, 1000u);
  struct Case {
    const char* name;
    size_t room;  // KiB
    bool some_slides;
  };
  const Case cases[] = {{"room for some slides", bare / 1024 + 8, true},
                        {"room for nothing", 4, false}};
  const std::string run_it = "\"$0\" --html=full/page.html < lesson.txt > out; echo $? > status; ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = on_a_small_tmpfs(
        scratch.path, c.room,
        run_it + "ls -a full > listing; cat full/page.html > page.html 2>/dev/null; true");
    EXPECT_EQ(read_file(scratch.path + "/status"), "0\n");
    EXPECT_EQ(read_file(scratch.path + "/out"), plain.out);
    const std::string html = read_file(scratch.path + "/page.html");
    if (c.some_slides) {
      EXPECT_EQ(read_file(scratch.path + "/listing"), ".\n..\npage.html\n");
      const size_t slides = count_of(html, "\n{\"s\":");
      ASSERT_GT(slides, 0u);
      EXPECT_EQ(run.err, "avl: the lesson page 'full/page.html' stops after slide " +
                             std::to_string(slides) +
                             ": No space left on device; the dialogue goes on\n");
      EXPECT_NE(html.find("This page stops after slide " + std::to_string(slides) + "</b>"),
                std::string::npos);
      ASSERT_GE(html.size(), 8u);
      EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
    } else {
      EXPECT_EQ(read_file(scratch.path + "/listing"), ".\n..\n");
      EXPECT_EQ(run.err,
                "avl: the lesson page 'full/page.html' is not written: No space left on device; "
                "the dialogue goes on\n");
      EXPECT_EQ(html, "");
    }
    // Standard error a pipe nobody reads, SIGPIPE at its default.
    on_a_small_tmpfs(scratch.path, c.room, run_it, Surroundings::Error::reader_gone);
    EXPECT_EQ(read_file(scratch.path + "/status"), "0\n");
    EXPECT_EQ(read_file(scratch.path + "/out"), plain.out);
    // And into `head -c 1`.
    on_a_small_tmpfs(scratch.path, c.room,
                     "{ \"$0\" --html=full/page.html < lesson.txt > out; echo $? > status; } 2>&1 "
                     "| head -c 1 > err");
    EXPECT_EQ(read_file(scratch.path + "/status"), "0\n");
    EXPECT_EQ(read_file(scratch.path + "/out"), plain.out);
    EXPECT_EQ(read_file(scratch.path + "/err"), "a");  // the notice's first byte
  }
}

}  // namespace
