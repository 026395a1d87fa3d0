/*
 * Settles the trace's width and colour from environment values passed in by the caller, asking the
 * descriptor only when those do not decide.
 */
#include "trace_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

size_t trace_width(const char* columns, int fd) {
  if (columns != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(columns, &end, 10);
    // The whole text must be a positive number: "120" is taken, while "80x", "0", an empty text or
    // an overflowing number falls through to the terminal.
    if (end != columns && *end == '\0' && errno == 0 && n > 0) return static_cast<size_t>(n);
  }
  winsize size{};
  if (fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool use_colour(ColourChoice choice, int fd, const char* term, const char* no_colour) {
  switch (choice) {
    case ColourChoice::always:
      return true;
    case ColourChoice::never:
      return false;
    case ColourChoice::automatic:
      break;
  }
  if (no_colour != nullptr) return false;
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return fd >= 0 && isatty(fd) == 1;
}
