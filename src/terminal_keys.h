// Keys read one at a time from a terminal, for the --step player. The
// terminal is raw (no line editing, no echo) only while a key is awaited, and
// its modes are restored on every way out: the key, the end of the terminal,
// every signal that ends the program and can be caught (Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ...: each then ends it as it would
// have), and Ctrl-Z, after which `fg` makes it raw again and draws the
// prompt anew.
#ifndef TERMINAL_KEYS_H_
#define TERMINAL_KEYS_H_

#include <string_view>

enum class Key {
  next,    // Enter, Space, n, the right arrow
  back,    // b, p, the left arrow
  quit,    // q, or Ctrl-D
  closed,  // the terminal is gone or failed
};

// Shows `prompt` on the terminal `tty`, waits for a key it knows (others
// are ignored), wipes the prompt, and returns the key.
Key read_key(int tty, std::string_view prompt);

#endif  // TERMINAL_KEYS_H_
