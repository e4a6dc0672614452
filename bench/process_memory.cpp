// Resident and peak memory in KiB, from /proc where there is one and from
// getrusage everywhere.
#include "bench/process_memory.h"

#include <unistd.h>

#include <fstream>

namespace bench {

std::optional<long> resident_now_kib() {
  std::ifstream statm("/proc/self/statm");
  long size_pages = 0;
  long resident_pages = 0;
  if (!(statm >> size_pages >> resident_pages)) return std::nullopt;
  return resident_pages * (::sysconf(_SC_PAGESIZE) / 1024);
}

long peak_resident_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return maxrss_kib(usage);
}

long maxrss_kib(const rusage& usage) {
#if defined(__APPLE__)
  return static_cast<long>(usage.ru_maxrss / 1024);
#else
  return static_cast<long>(usage.ru_maxrss);
#endif
}

}  // namespace bench
