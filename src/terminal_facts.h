// What the trace asks of the system about where it is shown: a small
// interface with one implementation for a POSIX system (terminal_facts_posix.cpp)
// and one for the page's WebAssembly engine (terminal_facts_browser.cpp), where
// there is no terminal and no descriptor leads anywhere.
#ifndef TERMINAL_FACTS_H_
#define TERMINAL_FACTS_H_

#include <cstddef>

// Returns the columns of the terminal on `fd`, or 0 when it is none.
size_t terminal_columns(int fd);

// Returns true when `fd` is a terminal.
bool is_terminal(int fd);

// Returns true when `fd` and standard output lead to the same file, as both
// do on one terminal.
bool same_file_as_standard_output(int fd);

#endif  // TERMINAL_FACTS_H_
