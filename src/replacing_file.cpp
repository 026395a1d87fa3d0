/*
 * Makes a new file beside its final name and renames it over that name when it is done, so that an
 * old file stays until then. `open` checks what is at the name and creates the temporary file;
 * after that either put_in_place or discard settles it, and the destructor discards what was not
 * settled. If an ending signal comes in between, a handler does the rename before the process
 * ends. The handler works from variables shared by the whole program, so only one file can be
 * pending at a time.
 */
#include "replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "descriptors.h"
#include "ending_signals.h"
#include "shell_quote.h"

namespace {

// What the signal handler puts in place; one file at a time.
const char* pending_from = nullptr;
// Both pointers lead into the strings of the open ReplacingFile, which must not change or go away
// while `rename_pending` is set.
const char* pending_to = nullptr;
volatile sig_atomic_t rename_pending = 0;
// Marks, by signal number, the signals whose handler was set here, so that release_ending_signals
// leaves the others alone.
bool caught[NSIG] = {};

// Runs inside a signal handler, so it may call only what POSIX allows there, as rename, sigaction
// and raise are: no allocation and no stdio. Restoring the default action before raising lets the
// process end by the signal itself, which its parent can then see.
void on_ending(int signal_number) {
  if (rename_pending != 0) {
    rename_pending = 0;
    rename(pending_from, pending_to);
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal_number, &plain, nullptr);
  raise(signal_number);  // delivered as the handler returns, with its usual effect
}

// Catches the ending signals that are at their default; those ignored or
// handled by someone else are left as they are.
void catch_ending_signals() {
  struct sigaction action {};
  action.sa_handler = on_ending;
  sigemptyset(&action.sa_mask);
  for_each_ending_signal([&](int s) {
    struct sigaction now {};
    // With SA_SIGINFO the handler is kept in another member, so `sa_handler` alone would not tell
    // whether one is set.
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_DFL ||
        (now.sa_flags & SA_SIGINFO) != 0) {
      return;
    }
    caught[s] = sigaction(s, &action, nullptr) == 0;
  });
}

void release_ending_signals() {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for_each_ending_signal([&](int s) {
    if (!caught[s]) return;
    // Left alone when another handler has since been put over this one.
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == on_ending) {
      sigaction(s, &plain, nullptr);
    }
    caught[s] = false;
  });
}

// Device and inode together identify a file whatever name it has. A descriptor that is closed
// makes fstat fail and counts as a different file.
bool same_file(const struct stat& a, int fd) {
  struct stat b {};
  return fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

// After put_in_place, discard does nothing, but the descriptor is still open and is closed here.
ReplacingFile::~ReplacingFile() {
  discard();
  if (fd_ >= 0) close(fd_);
}

void ReplacingFile::discard() {
  if (fd_ < 0 || in_place_) return;
  in_place_ = true;  // nothing more to put in place
  // Cleared before the unlink, so that the handler cannot put a discarded file in place.
  rename_pending = 0;
  unlink(temporary_.c_str());
  release_ending_signals();
}

// Returns "" when the new file is ready, else the message to show. The checks on the name come
// before anything is created, so a refusal there leaves no temporary file.
std::string ReplacingFile::open(const std::string& path, const std::string& what,
                                Replaceable replaceable) {
  const std::string shown = "the " + what + " " + shell_quoted(path);
  const std::string cannot = "cannot write " + shown + ": ";
  struct stat there {};
  // lstat looks at the name itself, where stat would follow a symbolic link and hide it from the
  // next test.
  if (lstat(path.c_str(), &there) == 0) {
    if (S_ISLNK(there.st_mode)) {
      return shown + " is a symbolic link, which is never followed: name the file itself";
    }
    if (!S_ISREG(there.st_mode)) {
      return shown + " is " + kind_of(there.st_mode) + ": name a regular file";
    }
    static const char* const kStreams[] = {"input", "output", "error"};
    // Catches a name that the shell has also redirected to or from, as when the output goes to the
    // very file named here.
    for (int s = 0; s <= 2; ++s) {
      if (same_file(there, s)) {
        return shown + " is the standard " + kStreams[s] +
               ", which it would overwrite: name another file";
      }
    }
    // The name may have changed since lstat: O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO
    // from blocking the open, and same_file then checks that this is the file seen before.
    const int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return cannot + std::strerror(errno);
    const bool same = same_file(there, old);
    const bool may = same && replaceable(old);
    close(old);
    if (!may) {
      return shown + " would replace a file that is not a " + what +
             ": remove it or name another file";
    }
  } else if (errno != ENOENT) {
    // Only a missing file lets the work go on; another error, such as a directory that may not be
    // searched, ends it here.
    return cannot + std::strerror(errno);
  }
  // The new file, beside the name, so that the rename stays on one file system.
  const size_t slash = path.rfind('/');
  // The slash is kept, so "out/a.html" gives "out/" and "/a.html" gives "/". A bare name gives
  // ".", and the slash it lacks is added below.
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ = directory + (slash == std::string::npos ? "/" : "") + ".avl-" +
                 std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
    // Read too: the page reads back the records it packs.
    fd_ = above_standard_streams(
        ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // O_EXCL refuses a name already taken, and the next number is then tried, from 0 to 99. Any
    // other error ends the search at once.
    if (fd_ < 0 && (errno != EEXIST || attempt == 99)) return cannot + std::strerror(errno);
  }
  path_ = path;
  what_ = shown;
  // The names are set before the flag, and the flag before the handlers, so the handler finds all
  // three ready.
  pending_from = temporary_.c_str();
  pending_to = path_.c_str();
  rename_pending = 1;
  catch_ending_signals();
  return "";
}

std::string ReplacingFile::put_in_place() {
  if (fd_ < 0 || in_place_) return "";
  sigset_t all, before;
  sigfillset(&all);
  // With signals blocked, the handler cannot run between the flag's clearing and the rename. One
  // that arrives meanwhile waits until the mask is restored, when the default action is back for
  // those caught here.
  sigprocmask(SIG_BLOCK, &all, &before);
  rename_pending = 0;
  const bool renamed = rename(temporary_.c_str(), path_.c_str()) == 0;
  // Saved at once, because the unlink and the calls after it may change errno before the message
  // is made.
  const int error = errno;
  if (!renamed) unlink(temporary_.c_str());
  // Set after a failed rename too: the temporary file is already removed, so discard has nothing
  // left to do.
  in_place_ = true;
  release_ending_signals();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (renamed) return "";
  return "cannot put " + what_ + " in place: " + std::strerror(error) + "; it is not written";
}
