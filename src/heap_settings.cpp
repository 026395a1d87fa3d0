#include "heap_settings.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kNoCache[] = "glibc.malloc.tcache_count=0";

// What /proc/self/statm says of the process now: its address space and its
// data, in bytes; false when it cannot be read.
bool memory_now(size_t* address_space, size_t* data) {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  unsigned long size = 0, resident = 0, shared = 0, text = 0, library = 0, data_pages = 0;
  const bool read = std::fscanf(statm, "%lu %lu %lu %lu %lu %lu", &size, &resident, &shared, &text,
                                &library, &data_pages) == 6;
  std::fclose(statm);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  *address_space = size * page;
  *data = data_pages * page;
  return read;
}

// Returns true when `resource` is limited; `*room` is then what the limit
// leaves above `used`.
bool limited(int resource, size_t used, size_t* room) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  *room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
  return true;
}

}  // namespace

void restart_with_heap_for_limits(char** argv) {
#if defined(__GLIBC__)
  size_t address_space = 0, data = 0;
  if (!memory_now(&address_space, &data)) return;
  size_t room_as = 0, room_data = 0;
  const bool by_address_space = limited(RLIMIT_AS, address_space, &room_as);
  const bool by_data = limited(RLIMIT_DATA, data, &room_data);
  if (!by_address_space && !by_data) return;
  // The program as restarted needs what it holds now; a limit that leaves
  // less room than this could make the restart fail to load it at all.
  constexpr size_t kMargin = size_t{64} << 10;
  if ((by_address_space && room_as < kMargin) || (by_data && room_data < kMargin)) return;
  const char* const before = std::getenv(kTunables);
  // Set already (by the restart, or by the user): never a second restart.
  if (before != nullptr && std::strstr(before, "glibc.malloc.tcache_count") != nullptr) return;
  // On the stack: where memory is short, the heap may have none for it, and
  // a failure there could not even be reported.
  char tunables[1024];
  const int length = before != nullptr && *before != '\0'
                         ? std::snprintf(tunables, sizeof tunables, "%s:%s", before, kNoCache)
                         : std::snprintf(tunables, sizeof tunables, "%s", kNoCache);
  if (length < 0 || static_cast<size_t>(length) >= sizeof tunables) return;
  if (setenv(kTunables, tunables, 1) != 0) return;
  execv("/proc/self/exe", argv);
  // Not restarted: the environment as it was.
  if (before != nullptr) {
    setenv(kTunables, before, 1);
  } else {
    unsetenv(kTunables);
  }
#else
  (void)argv;
#endif
}
