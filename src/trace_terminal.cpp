/*
 * Settles the trace's width and colouring from explicit settings first, and asks about the
 * terminal only when those leave the matter open.
 */
#include "trace_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal_facts.h"

size_t trace_width(const char* columns, int fd) {
  if (columns != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(columns, &end, 10);
    // The whole string must be a number: "120" gives 120, while "", "80x", "0" and an overflowing
    // number fall through to the terminal.
    if (end != columns && *end == '\0' && errno == 0 && n > 0) return static_cast<size_t>(n);
  }
  const size_t terminal = terminal_columns(fd);
  return terminal > 0 ? terminal : 80;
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
  return is_terminal(fd);
}
