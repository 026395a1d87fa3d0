// What the trace needs to know of the terminal it may be shown on: how wide
// it is (asked again before every block, so a resized window is followed),
// whether to colour the marks, and the pauses of --step.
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

// The pauses of --step: after each block, wait for Enter on the controlling
// terminal, never on the dialogue's own input.
class StepPauses {
 public:
  // Opens the controlling terminal; returns false when there is none.
  bool open();
  ~StepPauses();
  // Waits for a line typed on the terminal, unless standard input is that
  // terminal: then the person's own answers pace the dialogue already.
  void pause();
  StepPauses() = default;
  StepPauses(const StepPauses&) = delete;
  StepPauses& operator=(const StepPauses&) = delete;

 private:
  int tty_ = -1;
  bool input_is_tty_ = false;
};

#endif  // TRACE_TERMINAL_H_
