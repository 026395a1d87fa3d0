#include "heap_settings.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "node_pool.h"

namespace {

// Reads the first `count` numbers of `fd`'s text into `numbers`; returns
// how many it read. Takes no memory: stdio would take a buffer.
int read_numbers(int fd, unsigned long* numbers, int count) {
  char text[256];
  ssize_t size = 0;
  while ((size = ::read(fd, text, sizeof text - 1)) < 0 && errno == EINTR) {
  }
  if (size <= 0) return 0;
  text[size] = '\0';
  int read = 0;
  const char* at = text;
  while (read < count) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(at, &end, 10);
    if (end == at) break;
    numbers[read++] = n;
    at = end;
  }
  return read;
}

// Returns what the limit on `resource` leaves above `used`, or kUnbounded.
size_t room_under(int resource, size_t used) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kUnbounded;
  return limit.rlim_cur > used ? static_cast<size_t>(limit.rlim_cur - used) : 0;
}

}  // namespace

MemoryInUse memory_in_use() {
  MemoryInUse used;
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return used;
  // size resident shared text library data(+stack), in pages.
  unsigned long pages[6] = {};
  used.known = read_numbers(fd, pages, 6) == 6;
  close(fd);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  used.address_space = pages[0] * page;
  used.data = pages[5] * page;
  return used;
}

size_t room_for_nodes(const MemoryInUse& used, bool lesson) {
  const size_t by_address_space = room_under(RLIMIT_AS, used.address_space);
  const size_t by_data = room_under(RLIMIT_DATA, used.data);
  const size_t room = by_address_space < by_data ? by_address_space : by_data;
  // Without knowing what is used, nothing can be promised: the pool then
  // finds its room as it goes.
  if (room == kUnbounded || !used.known) return kUnbounded;
  const size_t share = room / kAllowanceShare;
  const size_t allowance =
      (share > kLeastAllowance ? share : kLeastAllowance) + (lesson ? kLessonAllowance : 0);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return room > allowance ? (room - allowance) / page * page : 0;
}

void share_out_memory(const MemoryInUse& used, bool lesson) {
  const size_t room = room_for_nodes(used, lesson);
  if (room == kUnbounded) return;
#if defined(__GLIBC__)
  // The heap grows by what it needs and no more: by default it asks for
  // 128 KiB beyond each need, and where the limit leaves less it fails the
  // need itself. Large blocks get mappings of their own, given back whole
  // when freed, where in the heap they could keep its top from shrinking.
  mallopt(M_TOP_PAD, 0);
  mallopt(M_MMAP_THRESHOLD, 64 << 10);
#endif
  // Only usable mappings count against a data-size limit: there the room
  // is mapped usable at once, elsewhere reserved (see node_pool.h).
  rlimit data{};
  const bool data_limited = getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
  node_pool().take_room(room, data_limited);
}
