// The trace's stream on a POSIX descriptor.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "quiet_signals.h"
#include "trace_stream.h"

void TraceStream::write_to_descriptor(std::string_view text) noexcept {
  // Writing and polling overwrite errno, so the caller's value is kept here and put back on every
  // way out of the loop.
  const int saved_errno = errno;
  QuietWriteSignals quiet;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      // A timeout of -1 sleeps until the descriptor has news, so a full pipe is waited out without
      // spinning; a signal only restarts the wait.
      while (poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
      if ((p.revents & (POLLERR | POLLNVAL)) != 0) {
        working_ = false;
        error_ = EPIPE;
        break;
      }
    } else {
      error_ = n < 0 ? errno : ENOSPC;
      quiet.discard(error_);
      working_ = false;  // nowhere to trace to; the dialogue goes on regardless
      break;
    }
  }
  errno = saved_errno;
}
