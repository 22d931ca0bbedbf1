// The millisecond timer and the available-memory query.
#include <cstdio>
#include <ctime>
#include <sys/sysinfo.h>

#include "qz_system.h"

namespace qz::system {

namespace {

// The kernel's estimate of memory available to start new work, in bytes; -1 when unknown.
int64_t MemAvailable() {
  FILE* meminfo = std::fopen("/proc/meminfo", "r");
  if (!meminfo) return -1;
  char line[256];
  long long kib = -1;
  while (kib < 0 && std::fgets(line, sizeof line, meminfo)) {
    if (std::sscanf(line, "MemAvailable: %lld kB", &kib) != 1) kib = -1;
  }
  std::fclose(meminfo);
  return kib < 0 ? -1 : kib * 1024;
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t Timer(void) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<int32_t>(static_cast<uint32_t>(ms));  // wraps every 49.7 days
}

QZ_API int32_t QZ_AvailSysMem(void) {
  int64_t bytes = MemAvailable();
  if (bytes < 0) {
    // Kernels without the estimate: free memory.
    struct sysinfo info;
    bytes = sysinfo(&info) == 0 ? static_cast<int64_t>(info.freeram) * info.mem_unit : 0;
  }
  // Amounts of 2 GiB or more read as the largest int32, never as negative.
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

}  // extern "C"
