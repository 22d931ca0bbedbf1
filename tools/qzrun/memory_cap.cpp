// The heap in use, from the allocator that serves the library: glibc's, the
// address sanitizer's own in a sanitized build, or WebAssembly's.
#include "tools/qzrun/memory_cap.h"

#if defined(__SANITIZE_ADDRESS__)
#define QZRUN_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZRUN_SANITIZER_HEAP 1
#endif
#endif

#ifdef QZRUN_SANITIZER_HEAP
#include <cstddef>
// The sanitizer runtime's count; declared here since not every compiler ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#else
#include <malloc.h>
#endif

namespace qz::qzrun {
namespace {

uint64_t HeapInUse() {
#ifdef QZRUN_SANITIZER_HEAP
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__EMSCRIPTEN__)
  const struct mallinfo info = mallinfo();  // WebAssembly's allocator has no mallinfo2
  return static_cast<uint32_t>(info.uordblks) + static_cast<uint32_t>(info.hblkhd);
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use, and the ones mapped on their own
#endif
}

}  // namespace

// Caps beyond any machine's memory act as none.
MemoryCap::MemoryCap(int64_t mebibytes)
    : limit_(mebibytes < (int64_t{1} << 40) ? static_cast<uint64_t>(mebibytes) << 20 : 0),
      base_(limit_ ? HeapInUse() : 0) {}

bool MemoryCap::Exceeded() const {
  if (!limit_) return false;
  const uint64_t now = HeapInUse();
  return now > base_ && now - base_ > limit_;
}

}  // namespace qz::qzrun
