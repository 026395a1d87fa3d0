#include "trace_stream.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Blocks SIGPIPE and SIGXFSZ for its lifetime. A write that fails with EPIPE
// or EFBIG leaves its signal pending; discard() takes that one off before the
// mask is restored, so it never arrives.
class QuietTraceSignals {
 public:
  QuietTraceSignals() {
    sigemptyset(&quiet_);
    sigaddset(&quiet_, SIGPIPE);
    sigaddset(&quiet_, SIGXFSZ);
    blocked_ = sigprocmask(SIG_BLOCK, &quiet_, &previous_) == 0;
  }
  ~QuietTraceSignals() {
    if (blocked_) sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  // Takes off the signal that a write failing with `error` raised.
  void discard(int error) {
    const int signal = error == EPIPE ? SIGPIPE : error == EFBIG ? SIGXFSZ : 0;
    if (!blocked_ || signal == 0 || sigismember(&previous_, signal) == 1) return;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    const timespec now{0, 0};
    while (sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  QuietTraceSignals(const QuietTraceSignals&) = delete;
  QuietTraceSignals& operator=(const QuietTraceSignals&) = delete;

 private:
  sigset_t quiet_;
  sigset_t previous_;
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
      quiet.discard(errno);
      working_ = false;  // nowhere to trace to; the dialogue goes on regardless
      break;
    }
  }
  errno = saved_errno;
}
