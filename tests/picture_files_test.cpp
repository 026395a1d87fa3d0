// The picture files of --trace-dir in hostile surroundings: whatever already
// sits in the directory, however long its name, however little room is left,
// the dialogue runs as untraced, and no picture is lost without a word.
#include "picture_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "sanitizer_build.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// The lesson of three insertions with a double rotation, a search and the
// pre-order: seven pictures, and the legend before them.
constexpr char kLesson[] = "1 3 y 1 1 y 1 2 y 3 2 y 5 y 7\n";
// The count takes in the legend, file 0000, so the lesson's steps are files 0001 to 0007; tests
// that look at steps alone start from 1 or subtract one.
constexpr int kLessonPictures = 8;

// Takes the surroundings by value, so a caller's own arguments stay in front of --trace-dir and
// its copy is left alone. The time limit is overwritten whatever the caller set, so a run that
// needs longer must call run_program itself.
ProgramRun run_with_pictures(const std::string& directory, Surroundings where = {}) {
  where.args.push_back("--trace-dir=" + directory);
  where.timeout_ms = 5000;
  return run_program(AVL_BINARY, kLesson, where);
}

// Each planted name has the form of a picture's or a record's, so the program must refuse the
// whole directory before the dialogue starts: status 2 rather than the lesson's usual 1. A program
// that opened the FIFO for writing would wait for a reader, which timed_out would show.
TEST(PictureFiles, WhatAlreadyLiesInTheDirectoryIsNeverWrittenThrough) {
  const std::string plain = run_program(AVL_BINARY, kLesson).out;
  struct Case {
    const char* name;
    void (*plant)(const std::string& directory, const std::string& victim);
  };
  // Some of these names are ones the lesson would write itself and some are not: it has seven
  // steps, so 0009 and a12345 collide with nothing. Refusal thus has to rest on the form of a
  // name, not on a clash.
  const Case cases[] = {
      {"a FIFO", [](const std::string& d,
                    const std::string&) { mkfifo((d + "/0001-insert-3.dot").c_str(), 0666); }},
      {"a link to another file",
       [](const std::string& d, const std::string& victim) {
         fs::create_symlink(victim, d + "/0001-insert-3.dot");
       }},
      {"a dangling link",
       [](const std::string& d, const std::string&) {
         // The link's target does not exist, so a check that follows links would report the name
         // as free, and creating a file through it would make "nowhere".
         fs::create_symlink(d + "/nowhere", d + "/0002-insert-1.dot");
       }},
      {"an earlier lesson's picture",
       [](const std::string& d, const std::string&) {
         std::ofstream(d + "/0009-search-4-path.dot") << "digraph{}";
       }},
      {"an earlier lesson's record",
       [](const std::string& d, const std::string&) {
         // This run does not ask for JSON, yet a record left by an earlier run must stop it just
         // as a picture does.
         std::ofstream(d + "/0002-insert-1.json") << "{}";
       }},
      {"an earlier long lesson's picture",
       [](const std::string& d, const std::string&) {
         std::ofstream(d + "/a12345-inorder-visits.dot") << "digraph{}";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDirectory scratch;
    // The victim lies beside the picture directory, not in it, so it never shows in the listings
    // compared below.
    const std::string victim = scratch.path + "/notes.txt";
    std::ofstream(victim) << "keep me";
    const std::string directory = scratch.path + "/slides";
    fs::create_directory(directory);
    c.plant(directory, victim);
    // Listed after planting and before the run, so the comparison below would show even a lone
    // legend written before the refusal.
    const std::vector<std::string> before = files_in(directory);
    const ProgramRun run = run_with_pictures(directory);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("holds the pictures of an earlier run"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(files_in(directory), before);
    EXPECT_EQ(read_file(victim), "keep me");
  }
  // Other files are no concern of the pictures'.
  const ScratchDirectory scratch;
  std::ofstream(scratch.path + "/lesson.txt") << kLesson;
  // This name has the four digits, the hyphen and the ending of a picture's, and still must not
  // block the run. The directory then holds 8 + 2 = 10 files.
  std::ofstream(scratch.path + "/2024-notes.dot") << "digraph{}";
  const ProgramRun run = run_with_pictures(scratch.path);
  EXPECT_EQ(run.out, plain);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(files_in(scratch.path).size(), kLessonPictures + 2u);
}

// Uses PictureFiles directly, not the program, because the obstacle has to appear after open has
// looked at the directory and between two writes.
TEST(PictureFiles, ANameThatTurnsUpDuringTheRunStopsThePicturesNotTheDialogue) {
  // Planted between two pictures: a FIFO must not be waited on, a link not
  // followed, and the first failure is said and ends the pictures.
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link");
    const ScratchDirectory scratch;
    PictureFiles files;
    ASSERT_EQ(files.open(scratch.path), "");
    const std::string victim = scratch.path + "/victim";
    std::ofstream(victim) << "keep me";
    ASSERT_TRUE(files.write("0001-insert-3.dot", "digraph a {}\n"));
    const std::string next = scratch.path + "/0002-insert-1.dot";
    if (fifo) {
      ASSERT_EQ(mkfifo(next.c_str(), 0666), 0);
    } else {
      fs::create_symlink(victim, next);
    }
    EXPECT_FALSE(files.write("0002-insert-1.dot", "digraph b {}\n"));
    // "File exists" is the text of EEXIST, which an exclusive create reports for a FIFO and for a
    // link alike, without waiting on the one or following the other.
    EXPECT_EQ(files.failure(), "pictures stop here: cannot write '0002-insert-1.dot' in '" +
                                   scratch.path + "': File exists");
    EXPECT_FALSE(files.working());
    // Nothing occupies this third name, so the refusal can come from the remembered failure alone.
    EXPECT_FALSE(files.write("0003-insert-2.dot", "digraph c {}\n"));
    EXPECT_FALSE(fs::exists(scratch.path + "/0003-insert-2.dot"));
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_EQ(read_file(scratch.path + "/0001-insert-3.dot"), "digraph a {}\n");
  }
}

TEST(PictureFiles, EveryPictureIsWrittenWholeOrNotAtAllAndTheFirstLossIsSaid) {
  const std::string plain = run_program(AVL_BINARY, kLesson).out;
  // A directory whose own name nearly fills the system's path limit.
  {
    const ScratchDirectory scratch;
    // Components of 200 characters keep within the 255 bytes Linux file systems usually allow one
    // name, so it is the length of the whole path that is put to the test.
    std::string directory = scratch.path;
    while (directory.size() < 4000) directory += "/" + std::string(200, 'd');
    // Brings the path to 4071 characters. Linux allows 4096 with the closing null:
    // "/0001-insert-3.dot" adds 18 and still fits (4089), but "/0004-insert-2-rotate_left-1.dot"
    // adds 32 and does not (4103). Files therefore cannot all be opened by their full path; they
    // have to be reached relative to the directory.
    directory += "/" + std::string(4070 - directory.size(), 'e');
    fs::create_directories(directory);
    const ProgramRun run = run_with_pictures(directory);
    EXPECT_EQ(run.out, plain);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(files_in(directory).size(), size_t{kLessonPictures});
  }
  // A file-size limit that the legend and the pictures of small trees keep
  // within, and a picture of a larger one passes.
  {
    const ScratchDirectory scratch;
    Surroundings where;
    where.limits = {{RLIMIT_FSIZE, 2000}};
    where.args.push_back("--trace-dir=" + scratch.path);
    std::string growing;
    for (int v = 1; v <= 20; ++v) growing += "1 " + std::to_string(v) + " y ";
    const ProgramRun run = run_program(AVL_BINARY, growing + "7", where);
    EXPECT_EQ(run.out, run_program(AVL_BINARY, growing + "7").out);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. The usual status
    // shows that the dialogue outlived it and that the write failed with an error instead.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> kept = files_in(scratch.path);
    // Both bounds are needed: some pictures must have fitted, and the limit must have struck.
    // Untroubled, the twenty inserts would leave 36 files: the legend, one for each of the 5
    // inserts that do not rotate (1, 2, 4, 8, 16) and two for each of the other 15.
    ASSERT_GT(kept.size(), 3u);
    ASSERT_LT(kept.size(), 30u);
    for (const std::string& name : kept) {
      const std::string dot = read_file(scratch.path + "/" + name);
      // A DOT graph ends with its closing brace, so a file cut off at the limit and left behind
      // would fail here.
      EXPECT_TRUE(dot.size() > 2 && dot.compare(dot.size() - 2, 2, "}\n") == 0) << name;
    }
    std::string lost = std::to_string(kept.size());  // numbered from 0, the legend
    // With 12 files kept, 0000 to 0011, the lost one is "0012": "12" gains two zeros. The bound of
    // 30 above also keeps this unsigned subtraction from wrapping.
    lost.insert(0, 4 - lost.size(), '0');
    // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
    // rest of the lost picture's name is left open.
    EXPECT_EQ(run.err.rfind("avl: pictures stop here: cannot write '" + lost + "-", 0), 0)
        << run.err;
    EXPECT_NE(run.err.find("File too large\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST(PictureFiles, DirectoriesAndModes) {
  // A directory made for the pictures and the pictures themselves take the
  // usual modes less the umask.
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    const ScratchDirectory scratch;
    const std::string directory = scratch.path + "/made";
    // A child process inherits the umask, so it is set here around the run and put back at once,
    // before later files are made. A mask of 022 gives 0755 for the directory and 0644 for files;
    // 077 gives 0700 and 0600.
    const mode_t previous = umask(mask);
    const ProgramRun run = run_with_pictures(directory);
    umask(previous);
    EXPECT_EQ(run.status, 1);
    struct stat info {};
    ASSERT_EQ(stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
    for (const std::string& name : files_in(directory)) {
      ASSERT_EQ(stat((directory + "/" + name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << name;
    }
  }
  // Directories that cannot take pictures: refused before the dialogue.
  const ScratchDirectory scratch;
  std::ofstream(scratch.path + "/plain") << "x";
  fs::create_directory(scratch.path + "/locked");
  fs::create_directory(scratch.path + "/unlistable");
  // Opened to others so that a run as nobody can get as far as the subdirectories. Otherwise
  // "Permission denied" could come from this parent and the cases would pass for the wrong reason.
  // chmod, unlike create_directory, is not subject to the umask.
  chmod(scratch.path.c_str(), 0755);
  chmod((scratch.path + "/locked").c_str(), 0755);
  chmod((scratch.path + "/unlistable").c_str(), 0333);  // writable, but its names unseen
  struct Case {
    std::string directory;
    bool as_nobody;
    std::string err;
  };
  // The first two fail on a plain file in the path, whoever runs them. The others depend on
  // permission bits, which root is not held to, so they ask to run as nobody.
  const std::vector<Case> cases = {
      {scratch.path + "/plain", false,
       "avl: cannot write pictures to '" + scratch.path + "/plain': Not a directory\n"},
      {scratch.path + "/plain/x", false,
       "avl: cannot make the picture directory '" + scratch.path + "/plain/x': Not a directory\n"},
      {scratch.path + "/locked", true,
       "avl: cannot write pictures to '" + scratch.path + "/locked': Permission denied\n"},
      {scratch.path + "/unlistable", true,
       "avl: cannot write pictures to '" + scratch.path + "/unlistable': Permission denied\n"},
      {scratch.path + "/locked/new", true,
       "avl: cannot make the picture directory '" + scratch.path +
           "/locked/new': Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    Surroundings where;
    where.as_nobody = c.as_nobody;
    if (c.as_nobody && geteuid() != 0 && access(c.directory.c_str(), W_OK) == 0) continue;
    const ProgramRun run = run_with_pictures(c.directory, where);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(PictureFiles, EachPictureIsCaptionedWithItsStepAndMarkedAsTheLegendSays) {
  const ScratchDirectory scratch;
  ASSERT_EQ(run_with_pictures(scratch.path).status, 1);
  // Indexing by step below relies on files_in giving the names in sorted order: the legend is then
  // names[0] and step i is names[i].
  const std::vector<std::string> names = files_in(scratch.path);
  ASSERT_EQ(names.size(), size_t{kLessonPictures});
  const std::string legend = read_file(scratch.path + "/" + names[0]);
  EXPECT_NE(legend.find("label=\"legend: each node is drawn as value[bf]"), std::string::npos);
  for (size_t i = 1; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string dot = read_file(scratch.path + "/" + names[i]);
    // "0003-insert-2-unbalanced-3.dot": "step 3: insert 2", as its name says.
    std::string operation = names[i].substr(5, names[i].find('-', 5) - 5);
    // The operation is the name's first word alone, from after "0003-" to the next hyphen, so
    // "insert" here. The text sought has no closing quote and so also matches the caption "step 3:
    // insert 2".
    EXPECT_NE(dot.find("label=\"step " + std::to_string(i) + ": " + operation), std::string::npos)
        << dot;
  }
  // Each mark is drawn in a picture exactly as the legend shows it.
  const struct {
    const char* file;
    // Sought as literal text in both files, so a change to the order or spacing of the attributes
    // has to be made in the legend and the pictures together.
    const char* style;
  } marks[] = {
      {"0001-insert-3.dot", "color=green3, penwidth=3"},
      {"0003-insert-2-unbalanced-3.dot", "color=red, penwidth=3"},
      {"0004-insert-2-rotate_left-1.dot", "style=filled, fillcolor=\"#ffcc66\""},
      {"0006-search-2-path.dot", "color=magenta3, penwidth=3, peripheries=2"},
  };
  for (const auto& mark : marks) {
    SCOPED_TRACE(mark.file);
    EXPECT_NE(legend.find(mark.style), std::string::npos);
    EXPECT_NE(read_file(scratch.path + "/" + mark.file).find(mark.style), std::string::npos);
  }
}

TEST(PictureFiles, WithJsonEachPictureHasItsRecordBesideIt) {
  const ScratchDirectory scratch;
  Surroundings where;
  where.args = {"--trace=json"};
  const ProgramRun run = run_with_pictures(scratch.path + "/p", where);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> names = files_in(scratch.path + "/p");
  size_t records = 0;
  for (const std::string& name : names) {
    // The length is tested first because size() - 5 would wrap for a shorter name and make substr
    // throw.
    if (name.size() < 5 || name.substr(name.size() - 5) != ".json") continue;
    ++records;
    const std::string dot = name.substr(0, name.size() - 5) + ".dot";
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), dot)) << name;
    // The same record as the stream's line for that step.
    const std::string record = read_file(scratch.path + "/p/" + name);
    EXPECT_NE(run.err.find(record), std::string::npos) << record;
  }
  // Also guards the loop itself, which would check nothing if no record had been written.
  EXPECT_EQ(records, static_cast<size_t>(kLessonPictures) - 1);  // all but the legend
}

// Names are compared as text, where a plain "10000" would come before "9999". Steps are padded to
// four digits, and longer numbers take a letter that grows with their length: letters sort after
// digits, so a10000 follows 9999 and b100000 follows a99999.
TEST(PictureFiles, NamesSortInStepOrderForAnyLengthOfLesson) {
  const std::vector<std::string> names = {
      picture_file_name(1, "insert 30", ""),
      picture_file_name(999, "delete -5", "rotate_left-3"),
      picture_file_name(9999, "search 4", "path"),
      picture_file_name(10000, "", ""),
      picture_file_name(10001, "inorder", "visits"),
      picture_file_name(99999, "insert 1", ""),
      picture_file_name(100000, "insert 1", ""),
      picture_file_name(2147483647, "insert 1", ""),
  };
  EXPECT_EQ(names[0], "0001-insert-30.dot");
  EXPECT_TRUE(is_picture_file_name("0000-legend.dot"));
  // The space becomes a hyphen and the value keeps its minus, hence the two hyphens in a row.
  EXPECT_EQ(names[1], "0999-delete--5-rotate_left-3.dot");
  EXPECT_EQ(names[3], "a10000.dot");
  EXPECT_EQ(names[6], "b100000-insert-1.dot");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const std::string& name : names) EXPECT_TRUE(is_picture_file_name(name)) << name;
  EXPECT_TRUE(is_picture_file_name("0001-insert-30.json"));
  // Near misses: three digits, a wrong ending or none, and a "b", which goes with six digits,
  // before five. The words matter for records too: 0001-insert-30.json is accepted above,
  // 0001-x.json is not.
  for (const char* other :
       {"notes.dot", "001-x.dot", "0001-x.txt", "2024-notes", "b10000-x.dot", "0001-x.json"}) {
    EXPECT_FALSE(is_picture_file_name(other)) << other;
  }
}

TEST(PictureFiles, PicturesStopWhereTheTreePasses2000Values) {
#ifdef UNDER_ASAN
  GTEST_SKIP()
      << "some 4,000 pictures of trees of up to 2,000 values take minutes under the sanitizers";
#endif
  // 2,002 ascending inserts and a traversal: every picture up to the
  // tree of 2,000 values is a file, in step order; none of 2,001 or more
  // (too large to draw), nor of the traversal of such a tree.
  std::string input;
  for (int v = 1; v <= 2002; ++v) input += "1 " + std::to_string(v) + " y\n";
  input += "4 n\n";
  const ScratchDirectory scratch;
  Surroundings where;
  where.args = {"--trace-dir=" + scratch.path + "/slides"};
  where.timeout_ms = 60000;
  // Calls run_program directly, since run_with_pictures would cut the minute allowed here back to
  // five seconds.
  const ProgramRun run = run_program(AVL_BINARY, input, where);
  // This input ends by answering n, not with the 7 that closes kLesson, and the status is 0
  // instead of 1.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> names = files_in(scratch.path + "/slides");
  // Ascending inserts rotate once each unless the value is a power of two. Up to 2000 there are 11
  // such powers, with one picture each, and 1989 other values with two, the unbalanced tree and
  // the rotation: 11 + 3978 = 3989, and the legend makes 3990.
  ASSERT_EQ(names.size(), 3990u);
  EXPECT_EQ(names.front(), "0000-legend.dot");
  EXPECT_EQ(names[1], "0001-insert-1.dot");
  EXPECT_EQ(names.back(), "3989-insert-2000-rotate_left-1968.dot");
  for (const std::string& name : names) {
    EXPECT_EQ(name.find("-2001"), std::string::npos) << name;
    EXPECT_EQ(name.find("inorder"), std::string::npos) << name;
  }
  const std::string last = read_file(scratch.path + "/slides/" + names.back());
  // The last file is a complete drawing of the largest tree allowed: 2000 is in it as a new leaf
  // of balance 0, with the same mark that 0001-insert-3.dot gives its inserted node.
  EXPECT_NE(last.find("n3000 [label=\"2000\\nbf 0\", color=green3, penwidth=3];"),
            std::string::npos);
}

}  // namespace
