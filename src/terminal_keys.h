// Keys read one at a time from a terminal, for the --step player, and lines
// typed for the --quiz. The terminal is raw (no line editing of its own, no
// echo) only while a key or a line is awaited, and
// its modes are restored on every way out: the key, the end of the terminal,
// every signal that ends the program and can be caught (Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ...: each then ends it as it would
// have), and Ctrl-Z, after which `fg` makes it raw again and draws the
// prompt anew (and the line typed so far).
#ifndef TERMINAL_KEYS_H_
#define TERMINAL_KEYS_H_

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes a line read may hold; more are not taken.
constexpr size_t kMaxLineBytes = 4096;

enum class Key {
  next,     // Enter, Space, n, the right arrow, Page Down
  back,     // b, the left arrow, Page Up
  play,     // p
  heights,  // h
  quit,     // q, or Ctrl-D
  closed,   // the terminal is gone or failed
  other,    // any other key, when one was awaited for a while only
  timeout,  // none came in that while
};

// Shows `prompt` on the terminal `tty`, waits for a key it knows (others
// are ignored), wipes the prompt, and returns the key. With `wait_ms` of 0
// or more, waits that long at most, and takes any key: other for one it
// does not know, timeout for none.
Key read_key(int tty, std::string_view prompt, int wait_ms = -1);

// Shows `prompt` on the terminal `tty` and reads one line into `*line`,
// with the editing keys a terminal gives (erase, kill) and its echo, if it
// echoes. Returns false, with what was typed, when the terminal ends (Ctrl-D
// on an empty line, a hang-up, a failure).
bool read_line(int tty, std::string_view prompt, std::string* line);

#endif  // TERMINAL_KEYS_H_
