// The fuzz input read front to back as bytes and little-endian words.
#ifndef QZ_FUZZ_BYTE_INPUT_H
#define QZ_FUZZ_BYTE_INPUT_H

#include <cstddef>
#include <cstdint>

namespace qz::test {

// Past its end every read gives 0.
class ByteInput {
 public:
  ByteInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= uint32_t{Byte()} << (8 * i);
    return static_cast<int32_t>(w);
  }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace qz::test

#endif
