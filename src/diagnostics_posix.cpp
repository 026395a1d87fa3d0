/*
 * Loops over write() until every byte is out or one call fails.
 */
#include <unistd.h>

#include <cerrno>

#include "diagnostics.h"
#include "quiet_signals.h"

void write_to_standard_error(const char* text, size_t size) noexcept {
  const int saved_errno = errno;
  QuietWriteSignals quiet;
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so 0 is passed instead of a stale value.
      quiet.discard(n < 0 ? errno : 0);
      break;
    }
    text += n;
    size -= static_cast<size_t>(n);
  }
  errno = saved_errno;
}
