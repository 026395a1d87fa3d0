#include "trace_stream.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Blocks SIGPIPE and SIGXFSZ for its lifetime. A write that fails with EPIPE
// or EFBIG leaves its signal pending; that one is taken off before the mask
// is restored, so it never arrives. A signal that was already pending when
// the scope began (from another cause) is left alone.
class QuietTraceSignals {
 public:
  QuietTraceSignals() {
    sigemptyset(&quiet_);
    sigaddset(&quiet_, SIGPIPE);
    sigaddset(&quiet_, SIGXFSZ);
    sigset_t pending;
    sigemptyset(&was_pending_);
    if (sigpending(&pending) == 0) {
      if (sigismember(&pending, SIGPIPE) == 1) sigaddset(&was_pending_, SIGPIPE);
      if (sigismember(&pending, SIGXFSZ) == 1) sigaddset(&was_pending_, SIGXFSZ);
    }
    blocked_ = sigprocmask(SIG_BLOCK, &quiet_, &previous_) == 0;
  }
  ~QuietTraceSignals() {
    if (!blocked_) return;
    for (int signal : {SIGPIPE, SIGXFSZ}) {
      if (sigismember(&was_pending_, signal) == 1) continue;
      sigset_t pending;
      if (sigpending(&pending) != 0 || sigismember(&pending, signal) != 1) continue;
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      const timespec now{0, 0};
      while (sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  QuietTraceSignals(const QuietTraceSignals&) = delete;
  QuietTraceSignals& operator=(const QuietTraceSignals&) = delete;

 private:
  sigset_t quiet_;
  sigset_t previous_;
  sigset_t was_pending_;
  bool blocked_ = false;
};

}  // namespace

void TraceStream::write(std::string_view text) noexcept {
  if (!working_ || text.empty()) return;
  if (sink_ != nullptr) {
    try {
      sink_->append(text);
    } catch (...) {
      working_ = false;
    }
    return;
  }
  const int saved_errno = errno;
  QuietTraceSignals quiet;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      while (poll(&p, 1, -1) < 0 && errno == EINTR) {
      }
      if ((p.revents & (POLLERR | POLLNVAL)) != 0) {
        working_ = false;
        break;
      }
    } else {
      working_ = false;  // nowhere to trace to; the dialogue goes on regardless
      break;
    }
  }
  errno = saved_errno;
}
