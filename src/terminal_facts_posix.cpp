/*
 * Asks the system about a descriptor; a failed call reads as 0 or false, never as an error.
 */
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "terminal_facts.h"

size_t terminal_columns(int fd) {
  winsize size{};
  if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0) return size.ws_col;
  return 0;
}

bool is_terminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

bool same_file_as_standard_output(int fd) {
  struct stat a {
  }, b{};
  if (fstat(fd, &a) != 0 || fstat(STDOUT_FILENO, &b) != 0) return false;
  // Inode numbers are unique only within one device, so both must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
