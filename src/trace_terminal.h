// What the trace needs to know of the terminal it may be shown on: how wide
// it is (asked again before every block, so a resized window is followed),
// and whether to colour the marks.
#ifndef TRACE_TERMINAL_H_
#define TRACE_TERMINAL_H_

#include <cstddef>

// Returns the columns a block may take: `columns` (the COLUMNS variable, or
// nullptr) when it holds a positive number, else the width of the terminal on
// `fd`, else 80.
size_t trace_width(const char* columns, int fd);

enum class ColourChoice { automatic, always, never };

// Returns whether to colour: always, never, or, for automatic, when `fd` is a
// terminal, `term` (TERM) is not "dumb" and `no_colour` (NO_COLOR) is unset,
// as ls and grep decide.
bool use_colour(ColourChoice choice, int fd, const char* term, const char* no_colour);

#endif  // TRACE_TERMINAL_H_
