/*
 * Creates numbered picture files in one directory and recognises such names when it meets them
 * again. open() decides whether the directory will do and only then keeps its descriptor, which
 * write() and would_name() work from afterwards. The first write that fails sets stopped_, and
 * later calls of write() return false at once. picture_file_name() and is_picture_file_name() must
 * change together, since refusing an earlier run's directory depends on the second knowing what
 * the first makes.
 */
#include "picture_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "descriptors.h"
#include "quiet_signals.h"
#include "shell_quote.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PictureFiles::~PictureFiles() {
  if (dir_fd_ >= 0) close(dir_fd_);
}

std::string PictureFiles::open(const std::string& directory) {
  shown_ = shell_quoted(directory);
  // EEXIST also comes back for a plain file of that name; O_DIRECTORY in the open below turns that
  // one down.
  if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
    return "cannot make the picture directory " + shown_ + ": " + std::strerror(errno);
  }
  const int fd =
      above_standard_streams(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd < 0) {
    return "cannot write pictures to " + shown_ + ": " + std::strerror(errno);
  }
  // Creating an entry takes both write and search permission, tested here for the effective user,
  // so a read-only directory is refused now and not at the first picture.
  if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    const int error = errno;
    close(fd);
    return "cannot write pictures to " + shown_ + ": " + std::strerror(error);
  }
  // An earlier run's pictures would mix with this one's: refused, not removed,
  // since they may be all that is left of another lesson.
  const int listing = dup(fd);
  // fdopendir() takes over the descriptor it is given and closedir() closes it, hence the
  // duplicate: `fd` must stay open to become dir_fd_.
  DIR* const entries = listing >= 0 ? fdopendir(listing) : nullptr;
  if (entries == nullptr) {
    const int error = errno;
    if (listing >= 0) close(listing);
    close(fd);
    return "cannot read the picture directory " + shown_ + ": " + std::strerror(error);
  }
  std::string earlier;
  while (const dirent* entry = readdir(entries)) {
    if (is_picture_file_name(entry->d_name)) {
      // Copied, because the entry's storage goes with closedir().
      earlier = entry->d_name;
      break;
    }
  }
  closedir(entries);
  if (!earlier.empty()) {
    close(fd);
    return shown_ + " holds the pictures of an earlier run (" + shell_quoted(earlier) +
           " and maybe more): remove them or name another directory";
  }
  // Set on this path alone, so working() stays false after a refusal.
  dir_fd_ = fd;
  return "";
}

bool PictureFiles::write(const std::string& name, std::string_view text) noexcept {
  if (!working()) return false;
  const int saved_errno = errno;
  QuietWriteSignals quiet;
  // O_EXCL: never onto an existing file, and never through a link;
  // O_NONBLOCK: nothing that is not a plain new file can hold the dialogue up.
  const int fd = openat(dir_fd_, name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  size_t done = 0;
  // A write may take only part of the text, so the loop goes on from `done`. A return of 0 counts
  // as a full disk, else the loop could spin for ever.
  while (fd >= 0 && error == 0 && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? errno : ENOSPC;
    }
  }
  // Some file systems report a failed write only at close; an error met earlier is kept as the
  // first cause.
  if (fd >= 0 && close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) {
    // Must come before `quiet` is destroyed, else restoring the mask would deliver the pending
    // signal.
    quiet.discard(error);
    // When O_EXCL met an existing file, `fd` is negative and that file is left alone.
    if (fd >= 0) unlinkat(dir_fd_, name.c_str(), 0);  // no empty or cut picture stays
    stopped_ = true;
    try {
      failure_ = "pictures stop here: cannot write " + shell_quoted(name) + " in " + shown_ + ": " +
                 std::strerror(error);
    } catch (const std::bad_alloc&) {
      failure_.clear();  // not even the reason fits in memory; they stop all the same
    }
  }
  errno = saved_errno;
  return error == 0;
}

bool PictureFiles::would_name(const std::string& path) const {
  if (dir_fd_ < 0) return false;
  const size_t slash = path.rfind('/');
  // The slash is kept, so that "/0001.dot" gives "/" and not an empty name.
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat here {
  }, pictures{};
  // Device and inode are compared, not spellings, so "pics/" and "./pics/" count as the same
  // directory.
  return is_picture_file_name(name) && stat(directory.c_str(), &here) == 0 &&
         fstat(dir_fd_, &pictures) == 0 && here.st_dev == pictures.st_dev &&
         here.st_ino == pictures.st_ino;
}

std::string picture_file_name(int number, const std::string& operation, const std::string& what) {
  std::string digits = std::to_string(number);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  std::string name;
  // 3 gives "0003" and 12345 gives "a12345"; letters sort after digits in ASCII, so "a10000"
  // follows "9999".
  if (digits.size() > 4) name += static_cast<char>('a' + (digits.size() - 5));
  name += digits;
  if (!operation.empty()) {
    name += '-';
    for (const char c : operation) name += c == ' ' ? '-' : c;
  }
  if (!what.empty()) name += "-" + what;
  return name + ".dot";
}

bool is_picture_file_name(std::string_view name) {
  size_t at = 0;
  size_t wanted = 4;
  // 'a' asks for 5 digits and 'f' for 10, as many as the largest 32-bit int has.
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'f') {
    wanted = 5 + static_cast<size_t>(name[0] - 'a');
    at = 1;
  }
  size_t digits = 0;
  while (at + digits < name.size() && is_digit(name[at + digits])) ++digits;
  if (digits != wanted) return false;
  std::string_view rest = name.substr(at + digits);
  // A picture, or the JSON record beside it.
  bool ends_well = false;
  for (const std::string_view end : {".dot", ".json"}) {
    if (rest == end) return true;
    if (rest.size() > end.size() && rest.substr(rest.size() - end.size()) == end) {
      ends_well = true;
      rest.remove_suffix(end.size());
      break;
    }
  }
  if (!ends_well) return false;
  for (const std::string_view operation :
       {"-insert", "-delete", "-search", "-inorder", "-preorder", "-postorder", "-legend"}) {
    // Only the start is compared: "-insert-30-unbalanced-50" passes on "-insert", whatever follows
    // it.
    if (rest.substr(0, operation.size()) == operation) return true;
  }
  return false;
}
