// Reading a pseudo-terminal's master side in tests.
#ifndef TERMINAL_READER_H_
#define TERMINAL_READER_H_

#include <poll.h>
#include <unistd.h>

#include <string>

// Appends what `master` shows to `*seen` until `*seen` ends with `text`;
// returns false when nothing more comes for `timeout_ms`, or at the end.
inline bool read_until(int master, std::string* seen, const std::string& text, int timeout_ms) {
  char buf[4096];
  while (seen->size() < text.size() ||
         seen->compare(seen->size() - text.size(), text.size(), text) != 0) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    seen->append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Appends everything `master` shows to `*seen` until the program is gone
// (or `timeout_ms` pass without a byte).
inline void read_to_end(int master, std::string* seen, int timeout_ms) {
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return;  // EIO once the program has gone
    seen->append(buf, static_cast<size_t>(n));
  }
}

#endif  // TERMINAL_READER_H_
