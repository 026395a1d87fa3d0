/*
 * Puts a lesson held in memory behind descriptor 0 and, separately, draws a seed from the clock
 * and the process id.
 */
#include "drill_input.h"

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string feed_standard_input(const std::string& lesson) {
  const int fd = memfd_create("avl-drill", MFD_CLOEXEC);
  if (fd < 0) return std::string("cannot make the drill's input: ") + std::strerror(errno);
  const char* at = lesson.data();
  size_t left = lesson.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close() may change errno, so the value is saved first for the message.
      const int error = errno;
      close(fd);
      return std::string("cannot write the drill's input: ") + std::strerror(error);
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  // Read from its start, in standard input's place; without close-on-exec there.
  if (lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, STDIN_FILENO) < 0) {
    const int error = errno;
    close(fd);
    return std::string("cannot make the drill standard input: ") + std::strerror(error);
  }
  close(fd);
  return "";
}

uint64_t fresh_drill_seed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t mixed = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15ULL ^
                   static_cast<uint64_t>(now.tv_sec) ^ (static_cast<uint64_t>(getpid()) << 20);
  mixed ^= mixed >> 29;
  // The remainder is 0 to 999998, so adding 1 keeps the seed from being 0.
  return 1 + mixed % 999999;
}
