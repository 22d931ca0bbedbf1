// Shared machinery of the string functions: looking a string up once, growing
// a destination by a policy, finishing it, and keeping a source readable while
// its own bank is being rewritten.
#ifndef QZ_STRINGS_STR_INTERNAL_H
#define QZ_STRINGS_STR_INTERNAL_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "qz_memory.h"
#include "qz_strings.h"

#include "memory/bank_table.h"
#include "memory/held_bank.h"
#include "strings/string_bank.h"

namespace qz::strings {

// The largest capacity a string is grown to: its bank size and the allocator's
// own slack must still fit in an int32.
constexpr int32_t kMaxStrCapacity = INT32_MAX - 64;

// One look at a bank as a string. chars is null when it is not a string: no
// bank, no storage, another type, or too small for its length field and NUL.
struct StrRef {
  char* chars = nullptr;
  int32_t length = 0;
  int32_t capacity = 0;
  int32_t type = 0;
};

// The bytes of a string bank besides its characters: length field (types 1 and 2) and NUL.
inline int32_t StrHeaderSize(int32_t type) { return type == BANK_STRING_NUL ? 1 : 5; }

// Whether a bank type code is one of the three string layouts.
inline bool IsStringType(int32_t type) { return type >= BANK_STRING && type <= BANK_STRING_NUL; }

// A type 1 or 2 string as its row shows it: the length field says the
// length, read within the bank when it was poked out of range.
inline StrRef CountedStr(const memory::BankEntry* row) {
  StrRef s;
  if (row->size < 5) return s;
  auto* storage = static_cast<char*>(row->data);
  s.type = row->type;
  s.capacity = row->size - 5;
  s.chars = storage + 4;
  int32_t length;
  std::memcpy(&length, storage, 4);
  s.length = std::clamp(length, 0, s.capacity);
  return s;
}

// A type 3 string as its row shows it: the length is found by a scan.
inline StrRef NulStr(const memory::BankEntry* row) {
  StrRef s;
  if (row->size < 1) return s;
  s.type = BANK_STRING_NUL;
  s.capacity = row->size - 1;
  s.chars = static_cast<char*>(row->data);
  const void* nul = std::memchr(s.chars, 0, static_cast<size_t>(s.capacity));
  s.length = nul ? static_cast<int32_t>(static_cast<const char*>(nul) - s.chars) : s.capacity;
  return s;
}

// Every string call looks its banks up, so this reads the table row directly
// and is inline.
inline StrRef StrGet(int32_t bank) {
  const memory::BankEntry* row = memory::BankRow(bank);
  if (!row || !IsStringType(row->type)) return StrRef{};
  return row->type == BANK_STRING_NUL ? NulStr(row) : CountedStr(row);
}

// Resizes to target (clamped to kMaxStrCapacity) and looks the string up
// again; null chars when it still lacks room for n characters.
StrRef StrResize(int32_t bank, int64_t target, int64_t n);

// Resizes to target when grow is set (current is the look before). The result
// has null chars when the bank is not a string or lacks room for n
// characters, so callers write nothing.
inline StrRef StrGrow(int32_t bank, StrRef current, bool grow, int64_t target, int64_t n) {
  if (grow) return StrResize(bank, target, n);
  if (current.capacity < n) current = StrRef{};
  return current;
}

// Writes the length of a looked-up string (0 to its capacity) and the NUL after it.
inline void StrWriteLength(StrRef s, int32_t length) {
  if (s.type != BANK_STRING_NUL) std::memcpy(s.chars - 4, &length, 4);
  s.chars[length] = '\0';
}

// Sets the length of a looked-up string and writes the NUL; returns it.
inline int32_t StrFinish(StrRef s, int32_t length) {
  if (!s.chars) return 0;
  length = std::clamp(length, 0, s.capacity);
  StrWriteLength(s, length);
  return length;
}

// Writes n characters as the whole content of a destination, growing it by
// the usual rule (n >= capacity: n + 16). Returns the new length, 0 when the
// destination is not a string or cannot hold them.
int32_t StrAssign(int32_t destination, const char* chars, int32_t n);

// A destination with room for n characters (grown to n + 16 when its capacity
// is below n); null chars when it is not a string or n is out of reach.
StrRef StrRoomFor(int32_t destination, int64_t n);

// A copy of some bytes in a raw block, released with the holder.
class HeldBytes {
 public:
  HeldBytes() = default;
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  ~HeldBytes() { QZ_FreeMem(block_); }
  // Copies count bytes; false when the block cannot be had.
  bool Hold(const char* from, int32_t count) {
    block_ = static_cast<char*>(QZ_AllocMem(count));
    if (!block_) return false;
    std::memcpy(block_, from, static_cast<size_t>(count));
    return true;
  }
  const char* Data() const { return block_; }

 private:
  char* block_ = nullptr;
};

// A source's characters; held aside when the source bank is also the
// destination about to be rewritten, so the view survives the resize.
struct SourceText {
  HeldBytes held;
  const char* chars = nullptr;
  int32_t length = 0;
};
// False when the source had to be held aside and the copy cannot be had:
// the caller then leaves its destination as it is.
[[nodiscard]] bool ReadSource(int32_t source, int32_t destination, SourceText& out);

// Byte-set membership for trims and delimiters, read once so that a set bank
// that is also the destination is not disturbed.
struct ByteSet {
  static constexpr int32_t kFew = 4;
  bool member[256] = {};
  bool empty = true;
  int32_t distinct = 0;          // how many byte values are members
  unsigned char few[kFew] = {};  // the members when there are at most kFew, padded with the first
  explicit ByteSet(int32_t setBank);
  bool Has(unsigned char c) const { return member[c]; }
};

// Copies a run of up to 16 bytes through two possibly overlapping words of
// type Word: both are read before either is written, so overlapping ranges
// come out as memmove leaves them.
template <typename Word>
inline void CopyTwoWords(char* to, const char* from, size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof(Word));
  std::memcpy(&tail, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(to, &head, sizeof(Word));
  std::memcpy(to + n - sizeof(Word), &tail, sizeof(Word));
}

// memmove for runs past 16 bytes, out of line: beside such a copy the call
// costs little, and the inline paths stay small.
void CopyLongBytes(char* to, const char* from, size_t n);

// memmove that accepts a null pointer with nothing to move (an empty string's
// characters). Short runs, the common case of appends and fragments, are
// copied inline instead of through a call, 8 to 16 bytes tested first.
inline void CopyBytes(void* to, const void* from, int64_t n) {
  auto* t = static_cast<char*>(to);
  const auto* f = static_cast<const char*>(from);
  const auto count = static_cast<uint64_t>(n);  // a negative n is past every range
  if (count - 8 <= 8) {
    CopyTwoWords<uint64_t>(t, f, count);
  } else if (count - 4 <= 3) {
    CopyTwoWords<uint32_t>(t, f, count);
  } else if (count - 1 <= 2) {
    // The first, the middle and the last byte, read before writing.
    const char first = f[0], middle = f[count / 2], last = f[count - 1];
    t[0] = first;
    t[count / 2] = middle;
    t[count - 1] = last;
  } else if (n > 16) {
    CopyLongBytes(t, f, count);
  }
}

// ASCII case folding as the case-insensitive search uses it.
inline unsigned char FoldUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// 0-based index of the first occurrence of pattern in text at or after from
// (ASCII case folded when fold is set), or -1.
int32_t FindPattern(const char* text, int32_t length, const char* pattern, int32_t patternLength, int32_t from,
                    bool fold);

// 0-based index of the first member of set in text at or after from, or -1.
int32_t FindMember(const char* text, int32_t length, int32_t from, const ByteSet& set);

// The type 1 string a holder keeps, made with firstCapacity when it holds
// none (or holds a bank that is no longer a string); -1 when it cannot be made.
int32_t HeldStr(memory::HeldBank& held, int32_t firstCapacity);

// A library scratch bank of type 0, made on first use with size bytes and
// made again after the bank table let go of it.
struct ScratchBank {
  memory::HeldBank held;
  // Returns the storage, making the bank when none is held; null on failure.
  void* Get(int32_t firstSize);
  // Resizes (keeping the contents) and returns the new storage, or null.
  void* Resize(int32_t newSize);
};

}  // namespace qz::strings

#endif
