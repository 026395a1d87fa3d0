// Descriptors opened while a standard stream may be closed.
#ifndef DESCRIPTORS_H_
#define DESCRIPTORS_H_

#include <fcntl.h>
#include <unistd.h>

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

#endif  // DESCRIPTORS_H_
