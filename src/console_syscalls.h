// The system calls a console on descriptors makes (console_posix.cpp); tests
// replace them to inject interruptions, empty non-blocking reads and
// failures, or to count calls.
#ifndef CONSOLE_SYSCALLS_H_
#define CONSOLE_SYSCALLS_H_

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

struct ConsoleSyscalls {
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  int (*poll)(pollfd* fds, nfds_t count, int timeout_ms);
};

#endif  // CONSOLE_SYSCALLS_H_
