// The console on POSIX descriptors: standard input and output, or others.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console.h"
#include "console_syscalls.h"

const ConsoleSyscalls kSystemCalls = {::read, ::write, ::poll};

Console::Console(int input_fd, int output_fd, const ConsoleSyscalls& calls)
    : calls_(&calls), input_fd_(input_fd), output_fd_(output_fd) {}

void Console::wait_for(int fd, short events) {
  pollfd p{fd, events, 0};
  while (calls_->poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

void Console::send_to_descriptor(const char* data, size_t size) {
  while (size > 0 && !output_failed_) {
    ssize_t n = calls_->write(output_fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_for(output_fd_, POLLOUT);
    } else {
      output_failed_ = true;                     // Later output is dropped: nobody can see it.
      fail("write error", n < 0 ? errno : EIO);  // write() never returns 0 for size > 0
    }
  }
}

bool Console::refill_from_descriptor() {
  // Answers already waiting are read without a flush; otherwise the user or
  // the driving program must see everything written before we wait.
  pollfd p{input_fd_, POLLIN, 0};
  if (calls_->poll(&p, 1, 0) != 1) flush();
  for (;;) {
    ssize_t n = calls_->read(input_fd_, in_, kInputSize);
    if (n > 0) {
      in_end_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Nothing after all (poll may have said otherwise, if another reader
      // of the same pipe took it): what was written must go out before we wait.
      flush();
      wait_for(input_fd_, POLLIN);
      continue;
    }
    if (n < 0) fail("read error", errno);
    input_ended_ = true;
    return false;
  }
}

Console& standard_console() {
  static Console standard(STDIN_FILENO, STDOUT_FILENO);
  return standard;
}
