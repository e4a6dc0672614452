// The memory figures of the soak run in KiB on every system: the resident size
// now where the system tells it, and the peak resident size from getrusage.
#pragma once

#include <sys/resource.h>

#include <optional>

namespace bench {

// The resident size of this process now, from /proc/self/statm; none on a
// system without it (macOS, most BSDs).
std::optional<long> resident_now_kib();

// The highest resident size of this process so far.
long peak_resident_kib();

// ru_maxrss in KiB: getrusage gives KiB on Linux and the BSDs, bytes on macOS.
long maxrss_kib(const rusage& usage);

}  // namespace bench
