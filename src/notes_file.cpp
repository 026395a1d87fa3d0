/*
 * Reads the notes file whole into memory and passes the text to LessonNotes::read(), returning
 * each failure as one line that starts with the quoted path, while Descriptor closes the file on
 * every way out.
 */
#include "notes_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell_quote.h"

namespace {

// Closes the descriptor it holds.
struct Descriptor {
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

}  // namespace

std::string read_notes_file(const std::string& path, LessonNotes* notes) {
  const std::string named = "the notes " + shell_quoted(path);
  // Not blocking at the open: a FIFO is refused below rather than waited on.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd < 0) return named + " cannot be read: " + std::strerror(errno);
  struct stat about {};
  // Asked of the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced meanwhile.
  if (fstat(file.fd, &about) != 0) return named + " cannot be read: " + std::strerror(errno);
  if (!S_ISREG(about.st_mode)) return named + " are not a regular file";
  if (static_cast<unsigned long long>(about.st_size) > kMaxNotesBytes) {
    return named + " are larger than " + std::to_string(kMaxNotesBytes >> 20) + " MiB";
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return named + " cannot be read: " + std::strerror(errno);
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The file may have grown since fstat(), so the limit is enforced again on what was read; text
    // exceeds it by at most one buffer.
    if (text.size() > kMaxNotesBytes) {
      return named + " are larger than " + std::to_string(kMaxNotesBytes >> 20) + " MiB";
    }
  }
  const std::string trouble = notes->read(text);
  return trouble.empty() ? "" : named + ", " + trouble;
}
