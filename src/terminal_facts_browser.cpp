// In the page there is no terminal: the trace is a string handed to the
// page's script, which draws it.
#include "terminal_facts.h"

size_t terminal_columns(int fd) {
  (void)fd;
  return 0;
}

bool is_terminal(int fd) {
  (void)fd;
  return false;
}

bool same_file_as_standard_output(int fd) {
  (void)fd;
  return false;
}
