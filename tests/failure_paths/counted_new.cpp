// Global operator new for the failure-path test: every C++ allocation, in
// this program and in the libraries it loads, counts against the raw-memory
// seam's countdown, so a container deep inside an exported function fails
// in turn like a raw block. Blocks come from malloc (the sanitizers still
// see them).
#include <cstdlib>
#include <new>

#include "memory/raw_memory.h"

namespace {

void* Counted(std::size_t size) noexcept { return qz::memory::MayAllocate() ? std::malloc(size ? size : 1) : nullptr; }

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = Counted(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
