// Binary transfers on file channels: little-endian integers and floats, and
// raw memory ranges.
#include <cstring>

#include "qz_system.h"

#include "system/channel_table.h"

namespace qz::system {

namespace {

// The same bits as another type (std::bit_cast, which WebAssembly's standard
// library lacks).
template <typename To, typename From>
To BitsAs(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  // Copying the bytes keeps the exact bit pattern, where a cast would convert the number: 1.0f
  // becomes 0x3F800000, not 1.
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// Reads the low size bytes of a little-endian value; bytes the file does not
// deliver stay 0.
template <int Size>
uint32_t ReadLittle(int32_t handle, int32_t position) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  // The zero fill matters because the count Read returns is dropped: a two-byte read with only
  // 0x34 left in the file gives 0x0034.
  uint8_t bytes[Size] = {};
  AtPosition(*channel, position, [&] { return channel->Read(bytes, Size); });
  uint32_t value = 0;
  // Goes from the highest byte down, so 34 12 in the file builds 0x12, then 0x1234, whatever the
  // machine's own byte order.
  for (int i = Size - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Writes the low Size bytes of value, lowest first, and drops the rest: 300 (0x12C) as one byte is
// stored as 44. An unknown handle returns 0, just as a successful write does.
template <int Size>
int32_t WriteLittle(int32_t handle, int32_t position, uint32_t value) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  uint8_t bytes[Size];
  for (int i = 0; i < Size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return AtPosition(*channel, position, [&] { return channel->Write(bytes, Size); }) ? 0 : kWriteFailed;
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

// The byte is zero-extended, so 0xFF reads as 255, never -1; a 0 may also mean end of file or an
// unknown handle.
QZ_API int32_t VM_FileReadB(int32_t channel, int32_t position) {
  return static_cast<int32_t>(ReadLittle<1>(channel, position));
}

QZ_API int32_t VM_FileReadW(int32_t channel, int32_t position) {
  return static_cast<int32_t>(ReadLittle<2>(channel, position));
}

// All 32 bits are filled, so FF FF FF FF reads as -1.
QZ_API int32_t VM_FileReadL(int32_t channel, int32_t position) {
  return static_cast<int32_t>(ReadLittle<4>(channel, position));
}

QZ_API float VM_FileReadF(int32_t channel, int32_t position) { return BitsAs<float>(ReadLittle<4>(channel, position)); }

QZ_API int32_t VM_FileWriteB(int32_t channel, int32_t position, int32_t value) {
  return WriteLittle<1>(channel, position, static_cast<uint32_t>(value));
}

QZ_API int32_t VM_FileWriteW(int32_t channel, int32_t position, int32_t value) {
  return WriteLittle<2>(channel, position, static_cast<uint32_t>(value));
}

QZ_API int32_t VM_FileWriteL(int32_t channel, int32_t position, int32_t value) {
  return WriteLittle<4>(channel, position, static_cast<uint32_t>(value));
}

QZ_API int32_t VM_FileWriteF(int32_t channel, int32_t position, float value) {
  return WriteLittle<4>(channel, position, BitsAs<uint32_t>(value));
}

QZ_API int32_t VM_FileReadMem(int32_t handle, int32_t position, void* destination, int32_t count) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  return AtPosition(*channel, position, [&]() -> int32_t {
    // Tested inside the transfer, so a refused request at position 0 or more still seeks there and
    // back.
    if (!destination || count <= 0) return 0;
    return static_cast<int32_t>(channel->Read(destination, static_cast<size_t>(count)));
  });
}

// Writes the bytes from start up to but not including end. Returns 1 for success and 0 for failure
// or an unknown handle, unlike the value writers above.
QZ_API int32_t VM_FileWriteMem(int32_t handle, int32_t position, const void* start, const void* end) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  if (!start || !end) return channel->Failed() ? 0 : 1;
  // Compared as integers, since ordering pointers into unrelated blocks is unspecified; an empty
  // or reversed range writes nothing and reports whether the channel has failed before.
  const auto from = reinterpret_cast<uintptr_t>(start), to = reinterpret_cast<uintptr_t>(end);
  const bool written =
      AtPosition(*channel, position, [&] { return to > from ? channel->Write(start, to - from) : !channel->Failed(); });
  return written ? 1 : 0;
}

}  // extern "C"
