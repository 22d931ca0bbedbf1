// One big pixel store kept after its release for the next store of about its
// size, so that a picture replaced by one of the same size (a scale there and
// back, a surface made again) does not take fresh pages from the system.
#ifndef QZ_PIXEL_SPARE_STORE_H
#define QZ_PIXEL_SPARE_STORE_H

#include <cstddef>
#include <cstring>

namespace qz::pixel {

// Free releases a block. A block freed to the system and asked for again comes
// back as new pages, each zero-filled by a fault on its first touch; the ILP32
// allocator maps every block above 512 KiB afresh, so there that cost as much
// as the pixel loop filling the block. Stores from 1 MiB to 32 MiB (the
// largest block the LP64 allocator keeps for reuse) wait here, one at a time.
template <void (*Free)(void*)>
class SpareStore {
 public:
  static constexpr size_t kSmallest = size_t(1) << 20;
  static constexpr size_t kLargest = size_t(32) << 20;

  // Not destroyed at exit (what it keeps stays reachable), so that stores
  // can still be released from a host's static destructors.
  constexpr SpareStore() = default;
  SpareStore(const SpareStore&) = delete;
  SpareStore& operator=(const SpareStore&) = delete;

  // Takes over a released block of size bytes (null: none): kept in place of
  // the one kept before, or freed when it is not worth keeping.
  void Keep(void* block, size_t size) {
    if (!block) return;
    if (size < kSmallest || size > kLargest) return Free(block);
    Drop();
    block_ = block;
    size_ = size;
  }
  // The block kept, its first size bytes zeroed, when it holds size bytes and
  // at most twice as many (more would hold memory the store does not use);
  // else null.
  void* Take(size_t size) {
    if (!block_ || size > size_ || size < size_ / 2) return nullptr;
    void* block = block_;
    block_ = nullptr;
    size_ = 0;
    std::memset(block, 0, size);
    return block;
  }
  void Drop() {
    if (block_) Free(block_);
    block_ = nullptr;
    size_ = 0;
  }

 private:
  void* block_ = nullptr;
  size_t size_ = 0;
};

}  // namespace qz::pixel

#endif
