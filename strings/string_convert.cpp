// Number and string conversion: reading integers and floats, writing decimal,
// binary and hexadecimal text, characters and codes.
#include <algorithm>
#include <new>

#include "strings/float_text.h"
#include "strings/str_internal.h"

namespace qz::strings {

namespace {

constexpr int32_t kScratchDigitsCapacity = 1024;

struct Prefixed {
  bool found = false;
  uint32_t value = 0;
};

// The blanks skip and the '%' / '$' forms shared by both readers; digits past
// 32 bits push the oldest bits out.
Prefixed ReadPrefixed(const char*& p, int32_t& n) {
  while (n > 0 && (*p == ' ' || *p == '\t')) {
    ++p;
    --n;
  }
  Prefixed r;
  if (n <= 0 || (*p != '%' && *p != '$')) return r;
  r.found = true;
  const bool hex = *p == '$';
  for (int32_t i = 1; i < n; ++i) {
    const char c = p[i];
    uint32_t digit;
    if (c >= '0' && c <= (hex ? '9' : '1')) digit = static_cast<uint32_t>(c - '0');
    else if (hex && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (hex && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else break;
    r.value = (r.value << (hex ? 4 : 1)) | digit;
  }
  return r;
}

// Decimal integer up to the terminator, wrapping in 32 bits.
int32_t ReadDecimal(const char* p, int32_t n) {
  int32_t i = 0;
  while (i < n && p[i] != '\0' && std::strchr(" \t\n\v\f\r", p[i])) ++i;
  bool negative = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  uint32_t value = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + static_cast<uint32_t>(p[i] - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Writes text as the destination's content after making sure of minCapacity.
int32_t WriteFixed(int32_t destination, int32_t minCapacity, const char* text, int32_t n) {
  StrRef d = StrGet(destination);
  if (!d.chars) return 0;
  d = StrGrow(destination, d, d.capacity < minCapacity, minCapacity, n);
  if (!d.chars) return VM_StrLen(destination);
  CopyBytes(d.chars, text, n);
  return StrFinish(d, n);
}

int32_t DecimalText(int32_t value, char* out) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--p = '-';
  CopyBytes(out, p, end - p);
  return static_cast<int32_t>(end - p);
}

}  // namespace

}  // namespace qz::strings

using namespace qz::strings;

extern "C" {

QZ_API int32_t VM_StrValL(int32_t source) {
  const StrRef s = StrGet(source);
  if (!s.chars) return 0;
  const char* p = s.chars;
  int32_t n = s.length;
  const Prefixed r = ReadPrefixed(p, n);
  return r.found ? static_cast<int32_t>(r.value) : ReadDecimal(p, n);
}

QZ_API float VM_StrValF(int32_t source) {
  const StrRef s = StrGet(source);
  if (!s.chars) return 0.0f;
  const char* p = s.chars;
  int32_t n = s.length;
  const Prefixed r = ReadPrefixed(p, n);
  if (r.found) return static_cast<float>(static_cast<int32_t>(r.value));
  // Long numerals are put together in std::string; without memory for one
  // the text reads as no number.
  try {
    return ParseDecimalFloat(p, n);
  } catch (const std::bad_alloc&) {
    return 0.0f;
  }
}

QZ_API int32_t VM_StrStringL(int32_t destination, int32_t value) {
  char text[16];
  return WriteFixed(destination, 32, text, DecimalText(value, text));
}

QZ_API int32_t VM_StrStringF(int32_t destination, float value) {
  char text[64];
  int32_t length;
  // The digits are worked out in std::string; without memory for them the
  // destination is left as it is.
  try {
    length = FormatFloat7(value, text);
  } catch (const std::bad_alloc&) {
    return VM_StrLen(destination);
  }
  return WriteFixed(destination, 64, text, length);
}

QZ_API int32_t VM_StrDigitsL(int32_t destination, int32_t value, int32_t digits) {
  if (!StrGet(destination).chars) return 0;
  if (digits < 1) return StrFinish(StrGet(destination), 0);
  digits = std::min(digits, 128);
  const int32_t scratch = ScratchStr(kScratchDigitsCapacity);
  // The text goes through the shared scratch string; it is read out before
  // the destination (which may be that string) is rewritten, and the
  // destination is looked up only after that write, which can move it.
  char text[16];
  const int32_t k = VM_StrStringL(scratch, value);
  CopyBytes(text, StrGet(scratch).chars, k);
  StrRef d = StrGet(destination);
  d = StrGrow(destination, d, d.capacity < digits, digits, digits);
  if (!d.chars) return VM_StrLen(destination);
  std::memset(d.chars, '0', static_cast<size_t>(digits));
  const int32_t copied = std::min(k, digits);
  CopyBytes(d.chars + digits - copied, text + k - copied, copied);
  return StrFinish(d, digits);
}

QZ_API void VM_StrBinPtrL(char* destination, int32_t value) {
  if (!destination) return;
  destination[0] = '%';
  for (int i = 0; i < 32; ++i) destination[1 + i] = (static_cast<uint32_t>(value) >> (31 - i)) & 1 ? '1' : '0';
  destination[33] = '\0';
}

QZ_API void VM_StrHexPtrL(char* destination, int32_t value) {
  if (!destination) return;
  static const char kHex[] = "0123456789ABCDEF";
  destination[0] = '$';
  for (int i = 0; i < 8; ++i) destination[1 + i] = kHex[(static_cast<uint32_t>(value) >> (28 - 4 * i)) & 15];
  destination[9] = '\0';
}

QZ_API int32_t VM_StrBinL(int32_t destination, int32_t value) {
  char text[34];
  VM_StrBinPtrL(text, value);
  return WriteFixed(destination, 40, text, 33);
}

QZ_API int32_t VM_StrHexL(int32_t destination, int32_t value) {
  char text[10];
  VM_StrHexPtrL(text, value);
  return WriteFixed(destination, 16, text, 9);
}

QZ_API int32_t VM_StrCHR(int32_t code, int32_t destination) {
  const char c = static_cast<char>(code & 0xFF);
  return WriteFixed(destination, 16, &c, c != '\0' ? 1 : 0);
}

QZ_API int32_t VM_StrAsc(int32_t source, int32_t position) {
  const StrRef s = StrGet(source);
  position = std::max(position, 1);
  if (!s.chars || position > s.length) return -1;
  return static_cast<unsigned char>(s.chars[position - 1]);
}
}
