// Descriptors opened while a standard stream may be closed, and written whole.
#ifndef DESCRIPTORS_H_
#define DESCRIPTORS_H_

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Returns `fd`, or, when it is 0, 1 or 2 (a standard stream was closed and
// its number reused), a copy of it above them, closing the original; so a
// standard stream that was closed stays closed instead of leading to a file
// or a terminal the program opened.
inline int above_standard_streams(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// Writes `size` bytes from `text` to `fd`, going on after interruptions and
// partial writes; returns false when a write fails. Safe in a signal handler.
inline bool write_whole(int fd, const char* text, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

#endif  // DESCRIPTORS_H_
