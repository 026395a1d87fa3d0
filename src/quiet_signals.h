// Writes whose failure must raise no signal.
#ifndef QUIET_SIGNALS_H_
#define QUIET_SIGNALS_H_

#include <signal.h>

#include <cerrno>
#include <ctime>

// Blocks SIGPIPE and SIGXFSZ for its lifetime, around writes to a stream of
// the trace's (its standard error, a picture file) whose failure must not end
// the program. A write that fails with EPIPE or EFBIG leaves its signal
// pending; discard() takes that one off before the mask is restored, so it
// never arrives. Signals blocked before are left as they were.
class QuietWriteSignals {
 public:
  QuietWriteSignals() {
    sigemptyset(&quiet_);
    sigaddset(&quiet_, SIGPIPE);
    sigaddset(&quiet_, SIGXFSZ);
    blocked_ = sigprocmask(SIG_BLOCK, &quiet_, &previous_) == 0;
  }
  ~QuietWriteSignals() {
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
  QuietWriteSignals(const QuietWriteSignals&) = delete;
  QuietWriteSignals& operator=(const QuietWriteSignals&) = delete;

 private:
  sigset_t quiet_;
  sigset_t previous_;
  bool blocked_ = false;
};

#endif  // QUIET_SIGNALS_H_
