// A file written for the user at a name they gave, on its own: what stands at
// the name (a link, a FIFO, a directory, a device, the input, a file of
// theirs) is refused before anything is written and left as it was; a file
// it may replace stays whole until the new one is put in place; one never
// put in place leaves nothing behind; and a signal that ends the run puts in
// place what was written. (The lesson page's use of it, through the whole
// program, is tested in lesson_page_file_test.cpp.)
#include "replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_directory.h"

namespace {

bool always(int fd) { return fd >= 0; }
bool never(int fd) { return fd < 0; }

// What the last check asked of was given: the bytes of the file at the name.
std::string seen_by_check;
bool reads_and_allows(int fd) {
  char start[64];
  const ssize_t n = pread(fd, start, sizeof start, 0);
  seen_by_check = n > 0 ? std::string(start, static_cast<size_t>(n)) : "";
  return true;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void write_to(int fd, const std::string& text) {
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Returns what the name is: "file", "link", "fifo", "directory" or "none".
std::string kind_at(const std::string& path) {
  struct stat there {};
  if (lstat(path.c_str(), &there) != 0) return "none";
  if (S_ISLNK(there.st_mode)) return "link";
  if (S_ISFIFO(there.st_mode)) return "fifo";
  if (S_ISDIR(there.st_mode)) return "directory";
  return S_ISREG(there.st_mode) ? "file" : "other";
}

// Puts the file at `path` on standard input for as long as it lives.
struct InputFrom {
  int saved = dup(0);
  explicit InputFrom(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    dup2(fd, 0);
    close(fd);
  }
  ~InputFrom() {
    dup2(saved, 0);
    close(saved);
  }
  InputFrom(const InputFrom&) = delete;
  InputFrom& operator=(const InputFrom&) = delete;
};

TEST(ReplacingFile, ANewFileIsWrittenBesideTheNameAndRenamedOverItWithTheUsualMode) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.path.empty());
  const std::string name = scratch.path + "/page.html";
  const mode_t umask_before = umask(027);
  {
    ReplacingFile file;
    EXPECT_EQ(file.fd(), -1);
    ASSERT_EQ(file.open(name, "lesson page", never), "");  // nothing there to ask about
    ASSERT_GT(file.fd(), 2);                               // never one of the standard streams
    write_to(file.fd(), std::string("<!DOCTYPE html>\n\0x\n", 19));
    // Until it is put in place, the name has nothing, and the new file is
    // hidden beside it.
    EXPECT_EQ(kind_at(name), "none");
    const std::vector<std::string> beside = files_in(scratch.path);
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(beside[0].rfind(".avl-", 0), 0u) << beside[0];
    EXPECT_EQ(beside[0].substr(beside[0].size() - 5), ".part") << beside[0];
    EXPECT_EQ(file.put_in_place(), "");
    EXPECT_EQ(file.put_in_place(), "");  // once done, nothing more to do
    file.discard();                      // nor to take back
  }
  umask(umask_before);
  EXPECT_EQ(read_file(name), std::string("<!DOCTYPE html>\n\0x\n", 19));
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
  struct stat made {};
  ASSERT_EQ(stat(name.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0640u);
}

TEST(ReplacingFile, AFileItMayReplaceStaysWholeUntilTheNewOneTakesItsPlace) {
  ScratchDirectory scratch;
  const std::string name = scratch.path + "/page.html";
  write_text(name, "the earlier page");
  seen_by_check.clear();
  ReplacingFile file;
  ASSERT_EQ(file.open(name, "lesson page", reads_and_allows), "");
  EXPECT_EQ(seen_by_check, "the earlier page");  // the check reads the file at the name
  write_to(file.fd(), "the new");
  EXPECT_EQ(read_file(name), "the earlier page");
  EXPECT_EQ(file.put_in_place(), "");
  EXPECT_EQ(read_file(name), "the new");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
}

TEST(ReplacingFile, WhatStandsAtTheNameIsRefusedBeforeAnythingIsWrittenAndKept) {
  ScratchDirectory scratch;
  const std::string dir = scratch.path;
  write_text(dir + "/theirs.txt", "their words");
  ASSERT_EQ(symlink("theirs.txt", (dir + "/link.html").c_str()), 0);
  ASSERT_EQ(symlink("nothing-yet", (dir + "/dangling.html").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo.html").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir + "/dir.html").c_str(), 0700), 0);
  const std::string before = read_file(dir + "/theirs.txt");
  const struct {
    std::string path;
    ReplacingFile::Replaceable replaceable;
    std::string refusal;
  } kCases[] = {
      {dir + "/link.html", always,
       "the lesson page '" + dir +
           "/link.html' is a symbolic link, which is never followed: name the file itself"},
      {dir + "/dangling.html", always,
       "the lesson page '" + dir +
           "/dangling.html' is a symbolic link, which is never followed: name the file itself"},
      {dir + "/fifo.html", always,
       "the lesson page '" + dir + "/fifo.html' is a FIFO: name a regular file"},
      {dir + "/dir.html", always,
       "the lesson page '" + dir + "/dir.html' is a directory: name a regular file"},
      {"/dev/null", always, "the lesson page '/dev/null' is a device: name a regular file"},
      {dir + "/theirs.txt", never,
       "the lesson page '" + dir +
           "/theirs.txt' would replace a file that is not a lesson page: remove it or name "
           "another file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::string> files_before = files_in(dir);
    const std::string kind_before = kind_at(c.path);
    {
      ReplacingFile file;
      EXPECT_EQ(file.open(c.path, "lesson page", c.replaceable), c.refusal);
      EXPECT_EQ(file.fd(), -1);
      EXPECT_EQ(file.put_in_place(), "");  // nothing to put in place
    }
    EXPECT_EQ(files_in(dir), files_before);  // no new file beside it, none left
    EXPECT_EQ(kind_at(c.path), kind_before);
  }
  EXPECT_EQ(read_file(dir + "/theirs.txt"), before);
  EXPECT_EQ(kind_at(dir + "/nothing-yet"), "none");  // the link's target was never made
}

TEST(ReplacingFile, TheInputIsRefusedUnderAnyOfItsNames) {
  ScratchDirectory scratch;
  const std::string input = scratch.path + "/lesson.html";
  const std::string other_name = scratch.path + "/also.html";
  write_text(input, "1 30 y 7");
  ASSERT_EQ(link(input.c_str(), other_name.c_str()), 0);
  {
    const InputFrom lesson(input);
    for (const std::string& name : {input, other_name}) {
      ReplacingFile file;
      // Refused though the caller would take it as one to replace.
      EXPECT_EQ(file.open(name, "lesson page", always),
                "the lesson page '" + name +
                    "' is the standard input, which it would overwrite: name another file");
      EXPECT_EQ(file.fd(), -1);
    }
  }
  EXPECT_EQ(read_file(input), "1 30 y 7");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"also.html", "lesson.html"}));
}

TEST(ReplacingFile, AFileNeverPutInPlaceLeavesTheOldOneAndNothingElse) {
  ScratchDirectory scratch;
  const std::string name = scratch.path + "/page.html";
  write_text(name, "the earlier page");
  {
    ReplacingFile file;  // given up by discard()
    ASSERT_EQ(file.open(name, "lesson page", always), "");
    write_to(file.fd(), "half a new pa");
    file.discard();
    EXPECT_EQ(file.put_in_place(), "");  // nothing left to put in place
  }
  EXPECT_EQ(read_file(name), "the earlier page");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
  {
    ReplacingFile file;  // given up by going out of scope
    ASSERT_EQ(file.open(name, "lesson page", always), "");
    write_to(file.fd(), "half a new pa");
  }
  EXPECT_EQ(read_file(name), "the earlier page");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
}

TEST(ReplacingFile, ARenameThatFailsSaysSoAndLeavesNothingBeside) {
  ScratchDirectory scratch;
  const std::string name = scratch.path + "/page.html";
  ReplacingFile file;
  ASSERT_EQ(file.open(name, "lesson page", always), "");
  write_to(file.fd(), "the new page");
  // Something else takes the name meanwhile: a directory with a file in it,
  // which no rename goes over.
  ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
  write_text(name + "/kept", "kept");
  EXPECT_EQ(file.put_in_place(), "cannot put the lesson page '" + name +
                                     "' in place: Is a directory; it is not written");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
  EXPECT_EQ(read_file(name + "/kept"), "kept");
}

TEST(ReplacingFile, ANameWithoutADirectoryIsWrittenInTheWorkingOne) {
  ScratchDirectory scratch;
  char* const before = getcwd(nullptr, 0);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(chdir(scratch.path.c_str()), 0);
  {
    ReplacingFile file;
    EXPECT_EQ(file.open("page.html", "lesson page", always), "");
    write_to(file.fd(), "here");
    EXPECT_EQ(files_in(".").size(), 1u);
    EXPECT_EQ(file.put_in_place(), "");
  }
  EXPECT_EQ(chdir(before), 0);
  free(before);
  EXPECT_EQ(read_file(scratch.path + "/page.html"), "here");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
}

// Runs `body` in a child process; returns its wait status.
template <typename Body>
int in_child(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  return ended_within_a_minute(child);
}

TEST(ReplacingFile, ASignalThatEndsTheRunPutsWhatWasWrittenInPlaceAndStillEndsIt) {
  ScratchDirectory scratch;
  const std::string name = scratch.path + "/page.html";
  write_text(name, "the earlier page");
  const int status = in_child([&] {
    ReplacingFile file;
    if (!file.open(name, "lesson page", always).empty()) _exit(3);
    if (write(file.fd(), "as far as it got", 16) != 16) _exit(4);
    raise(SIGINT);
    _exit(5);  // the signal must end it before this
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(read_file(name), "as far as it got");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
}

TEST(ReplacingFile, OnceDoneItsSignalsAreAsTheyWereAndAnIgnoredOneStaysIgnored) {
  ScratchDirectory scratch;
  const std::string name = scratch.path + "/page.html";
  const int status = in_child([&] {
    signal(SIGTERM, SIG_IGN);
    {
      ReplacingFile file;
      if (!file.open(name, "lesson page", always).empty()) _exit(3);
      if (write(file.fd(), "ignored", 7) != 7) _exit(4);
      raise(SIGTERM);  // ignored as before: the file goes on
      if (!file.put_in_place().empty()) _exit(5);
    }
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    if (now.sa_handler != SIG_DFL) _exit(6);  // released once in place
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != SIG_IGN) _exit(7);
    {
      ReplacingFile file;  // and a discarded one releases them too
      if (!file.open(name + ".2", "lesson page", always).empty()) _exit(8);
    }
    sigaction(SIGINT, nullptr, &now);
    if (now.sa_handler != SIG_DFL) _exit(9);
    // After it, a signal ends the run and puts nothing anywhere.
    raise(SIGINT);
    _exit(10);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(read_file(name), "ignored");
  EXPECT_EQ(files_in(scratch.path), std::vector<std::string>({"page.html"}));
}

}  // namespace
