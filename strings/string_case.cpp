// Case and character transforms, in place on raw bytes and on string banks.
#include <algorithm>

#include "strings/str_internal.h"

namespace qz::strings {

namespace {

using Transform = void (*)(char*, int32_t);

// Copy the source into the destination, then transform the destination in place.
void OnBanks(int32_t source, int32_t destination, Transform transform) {
  VM_CopyStrToStr(destination, source);
  // The lookup comes after the copy, which can move the destination's storage.
  const StrRef d = StrGet(destination);
  if (d.chars) transform(d.chars, d.length);
}

}  // namespace

}  // namespace qz::strings

using namespace qz::strings;

extern "C" {

// Only the 26 ASCII letters change, each by the 32 between the cases ('A' 65 becomes 'a' 97); a
// count of zero or less does nothing.
QZ_API void VM_StrLowerPtr(char* bytes, int32_t count) {
  if (!bytes) return;
  for (int32_t i = 0; i < count; ++i)
    if (bytes[i] >= 'A' && bytes[i] <= 'Z') bytes[i] = static_cast<char>(bytes[i] + 32);
}

QZ_API void VM_StrUpperPtr(char* bytes, int32_t count) {
  if (!bytes) return;
  for (int32_t i = 0; i < count; ++i)
    if (bytes[i] >= 'a' && bytes[i] <= 'z') bytes[i] = static_cast<char>(bytes[i] - 32);
}

QZ_API void VM_StrAutoCapsPtr(char* bytes, int32_t count) {
  if (!bytes) return;
  // With everything lowered first, the pass below only has to raise first letters: "hELLO wORLD"
  // becomes "Hello World".
  VM_StrLowerPtr(bytes, count);
  bool inWord = false;
  for (int32_t i = 0; i < count; ++i) {
    // Only a space ends a word and only a letter starts one, so "3rd" becomes "3Rd", while "a-b"
    // becomes "A-b".
    if (inWord) {
      inWord = bytes[i] != ' ';
    } else if (bytes[i] >= 'a' && bytes[i] <= 'z') {
      bytes[i] = static_cast<char>(bytes[i] - 32);
      inWord = true;
    }
  }
}

QZ_API void VM_StrFlipPtr(char* bytes, int32_t count) {
  // A negative count would give std::reverse an end that lies before its start.
  if (!bytes || count <= 0) return;
  std::reverse(bytes, bytes + count);
}

QZ_API void VM_StrLower(int32_t source, int32_t destination) { OnBanks(source, destination, VM_StrLowerPtr); }

QZ_API void VM_StrUpper(int32_t source, int32_t destination) { OnBanks(source, destination, VM_StrUpperPtr); }

QZ_API void VM_StrAutoCaps(int32_t source, int32_t destination) { OnBanks(source, destination, VM_StrAutoCapsPtr); }

QZ_API void VM_StrFlip(int32_t source, int32_t destination) { OnBanks(source, destination, VM_StrFlipPtr); }
}
