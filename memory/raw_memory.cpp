// Raw memory: the zero-filling allocator behind every non-bank block, and
// peeks and pokes at absolute addresses. Addresses are trusted as given.
#include "memory/raw_memory.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "qz_memory.h"

namespace qz::memory {

namespace {

int64_t g_countdown = 0;  // 0: off
bool g_failed = false;

}  // namespace

void FailNthAllocation(int64_t nth) {
  g_countdown = nth > 0 ? nth : 0;
  g_failed = false;
}

bool NthAllocationFailed() { return g_failed; }

bool MayAllocate() {
  if (g_countdown == 0 || --g_countdown > 0) return true;
  g_failed = true;
  return false;
}

}  // namespace qz::memory

using qz::memory::MayAllocate;

extern "C" {

QZ_API void* QZ_AllocMem(int32_t size) {
  if (size < 0 || !MayAllocate()) return nullptr;
  // calloc(0) may return null; one byte keeps a zero-size block valid and distinct.
  return std::calloc(size > 0 ? static_cast<size_t>(size) : 1, 1);
}

QZ_API void QZ_FreeMem(void* block) { std::free(block); }

QZ_API int32_t QZ_MemSize(void* block) {
  if (!block) return 0;
  size_t size = malloc_usable_size(block);
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

QZ_API void* QZ_ResizeMem(void* block, int32_t size) {
  if (size < 0 || !MayAllocate()) return nullptr;
  return std::realloc(block, size > 0 ? static_cast<size_t>(size) : 1);
}

QZ_API int32_t QZ_CopyMemory(const void* source, void* destination, int32_t count) {
  // Front to back, 4 bytes at a time and then the last 0 to 3 singly, so an
  // overlapping destination above the source gives the result callers know.
  const auto* from = static_cast<const unsigned char*>(source);
  auto* to = static_cast<unsigned char*>(destination);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint32_t word;
    std::memcpy(&word, from + i, 4);
    std::memcpy(to + i, &word, 4);
  }
  for (; i < count; ++i) to[i] = from[i];
  return count;
}

QZ_API int32_t QZ_PokeINT(void* address, int32_t value) {
  std::memcpy(address, &value, 4);
  return value;
}

QZ_API int32_t QZp_PokeINT(void* address, int32_t value) __attribute__((alias("QZ_PokeINT")));

QZ_API void QZ_PokeIntRect(void* address, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t rect[4] = {left, top, right, bottom};
  std::memcpy(address, rect, sizeof rect);
}

QZ_API void QZ_PokeWord(void* address, int32_t value) {
  const auto word = static_cast<uint16_t>(value);
  std::memcpy(address, &word, 2);
}

QZ_API void QZ_PokeByte(void* address, int32_t value) {
  *static_cast<unsigned char*>(address) = static_cast<unsigned char>(value);
}

QZ_API int32_t QZ_PeekINT(const void* address) {
  int32_t value;
  std::memcpy(&value, address, 4);
  return value;
}

QZ_API int32_t QZ_PeekWord(const void* address) {
  uint16_t word;
  std::memcpy(&word, address, 2);
  return word;
}

QZ_API int32_t QZ_PeekByte(const void* address) { return *static_cast<const unsigned char*>(address); }
}
