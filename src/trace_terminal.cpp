#include "trace_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

size_t trace_width(const char* columns, int fd) {
  if (columns != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(columns, &end, 10);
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

bool StepPauses::open() {
  tty_ = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty_ < 0) return false;
  // tcgetpgrp answers only for the controlling terminal itself.
  input_is_tty_ = isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) != -1;
  return true;
}

StepPauses::~StepPauses() {
  if (tty_ >= 0) close(tty_);
}

void StepPauses::pause() {
  if (tty_ < 0 || input_is_tty_) return;
  static constexpr char kPrompt[] = "-- Enter for the next step --";
  (void)!::write(tty_, kPrompt, sizeof kPrompt - 1);
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(tty_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;  // a closed terminal stops no one
  }
  // Wipe the prompt line, so the trace reads on unbroken.
  static constexpr char kWipe[] = "\x1b[1A\r\x1b[2K";
  (void)!::write(tty_, kWipe, sizeof kWipe - 1);
}
