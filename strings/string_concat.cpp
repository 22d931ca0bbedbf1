// Concatenation, cloning and comparison.
#include "strings/str_internal.h"

using namespace qz::memory;

namespace qz::strings {

namespace {

// The set of space and tab that file names are trimmed by: a scratch string
// made on first use and made again once the bank table has let go of it.
int32_t TrimSetStr() {
  static HeldBank trimSet;
  const StrRef s = StrGet(HeldStr(trimSet, 16));
  if (!s.chars) return 0;
  s.chars[0] = ' ';
  s.chars[1] = '\t';
  StrFinish(s, 2);
  return trimSet.Number();
}

// -1, 0 or 1 as a orders before, equal to or after b (unsigned bytes; a
// proper prefix orders first).
int Order(int32_t a, int32_t b) {
  const StrRef x = StrGet(a);
  const StrRef y = StrGet(b);
  const int32_t common = std::min(x.length, y.length);
  const int c = common > 0 ? std::memcmp(x.chars, y.chars, static_cast<size_t>(common)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return x.length < y.length ? -1 : x.length > y.length ? 1 : 0;
}

// Looks a bank up as a type 1 or 2 string whose length field lies within
// its capacity, the strings the append path takes; false for anything else,
// which that path leaves to StrGet and its reading of type 3 and of poked
// lengths.
bool CountedStrGet(int32_t bank, StrRef& s) {
  const BankEntry* row = BankRow(bank);
  if (!row || (row->type != BANK_STRING && row->type != BANK_STRING_HOST)) return false;
  const int32_t capacity = row->size - 5;
  if (capacity < 0) return false;
  int32_t length;
  std::memcpy(&length, row->data, 4);
  if (static_cast<uint32_t>(length) > static_cast<uint32_t>(capacity)) return false;
  s = {static_cast<char*>(row->data) + 4, length, capacity, row->type};
  return true;
}

// The capacity an append grows to: half the new length more, 32 to 100000.
int64_t AppendTarget(int64_t n) { return n + std::clamp<int64_t>(n / 2, 32, 100000); }

// Every case of VM_AddStrings: a destination that is not a string, growth,
// type 3 and poked lengths, prepending, and a destination apart from both
// operands.
[[gnu::noinline]] int32_t AddStringsGeneral(int32_t destination, int32_t first, int32_t second) {
  const StrRef d0 = StrGet(destination);
  if (!d0.chars) return 0;
  // Banks other than the destination keep their storage while it is resized.
  const StrRef b = StrGet(second);
  if (destination == first) {
    // s = s + t: only the second part is copied, after the end; the second
    // part may be the destination itself.
    const int64_t n = int64_t{d0.length} + b.length;
    if (n > kMaxStrCapacity) return d0.length;
    const StrRef d = StrGrow(destination, d0, d0.capacity <= n, AppendTarget(n), n);
    if (!d.chars) return VM_StrLen(destination);
    CopyBytes(d.chars + d0.length, destination == second ? d.chars : b.chars, b.length);
    return StrFinish(d, static_cast<int32_t>(n));
  }
  const StrRef a = StrGet(first);
  const int64_t n = int64_t{a.length} + b.length;
  if (n > kMaxStrCapacity) return d0.length;
  if (destination == second && a.length > 0) {
    // Prepending: the destination takes over the storage of a freshly combined
    // string (type 1, 16 spare characters), and its own goes with the temporary.
    const int32_t combined = VM_CombineStrs(first, second);
    if (!StrGet(combined).chars) {
      if (combined > 0) VM_Free(combined);
      return d0.length;
    }
    VM_SwapBankPtrs(combined, destination);
    VM_Free(combined);
    return VM_StrLen(destination);
  }
  const StrRef d = StrGrow(destination, d0, d0.capacity <= n, AppendTarget(n), n);
  if (!d.chars) return VM_StrLen(destination);
  if (destination != second) {
    CopyBytes(d.chars, a.chars, a.length);
    CopyBytes(d.chars + a.length, b.chars, b.length);
  }
  return StrFinish(d, static_cast<int32_t>(n));
}

}  // namespace

}  // namespace qz::strings

using namespace qz::strings;

extern "C" {

QZ_API int32_t VM_AddStrings(int32_t destination, int32_t first, int32_t second) {
  // s = s + t with room for t, both with a length field: the append the
  // language repeats, kept to two lookups, a room test and a copy with no
  // call for short parts. The length is written first, so that the copy is
  // the last step; t may be s itself, whose characters end where the copy
  // starts. Growth, type 3 and every other case take the general path.
  StrRef d, b;
  if (destination == first && CountedStrGet(destination, d) && CountedStrGet(second, b) &&
      d.capacity - d.length > b.length) {
    const int32_t n = d.length + b.length;
    StrWriteLength(d, n);
    CopyBytes(d.chars + d.length, b.chars, b.length);
    return n;
  }
  return AddStringsGeneral(destination, first, second);
}

QZ_API int32_t VM_CombineStrs(int32_t first, int32_t second) {
  const StrRef a = StrGet(first);
  const StrRef b = StrGet(second);
  const int64_t n = int64_t{a.length} + b.length;
  if (n == 0) return 0;
  if (n > kMaxStrCapacity - 16) return -1;
  const int32_t bank = VM_NewQZStr(static_cast<int32_t>(n) + 16);
  const StrRef c = StrGet(bank);
  if (!c.chars) return bank;
  CopyBytes(c.chars, a.chars, a.length);
  CopyBytes(c.chars + a.length, b.chars, b.length);
  StrFinish(c, static_cast<int32_t>(n));
  return bank;
}

QZ_API int32_t VM_CloneStr(int32_t source) {
  if (source == 0) return 0;
  const int32_t bank = VM_NewQZStr(VM_StrLen(source));
  VM_CopyStrToStr(bank, source);
  return bank;
}

QZ_API int32_t VM_CloneFileNameStr(int32_t source) {
  const int32_t clone = VM_CloneStr(source);
  if (clone <= 0) return clone;
  VM_StrTrim(source, TrimSetStr(), clone);
  return clone;
}

QZ_API int32_t VM_StrCmpEqual(int32_t first, int32_t second) {
  const StrRef a = StrGet(first);
  const StrRef b = StrGet(second);
  if (a.length != b.length) return 0;
  return a.length == 0 || std::memcmp(a.chars, b.chars, static_cast<size_t>(a.length)) == 0;
}

QZ_API int32_t VM_StrCmpNotEqual(int32_t first, int32_t second) { return !VM_StrCmpEqual(first, second); }

QZ_API int32_t VM_StrCmpGrt(int32_t first, int32_t second) { return Order(first, second) > 0; }

QZ_API int32_t VM_StrCmpGrtE(int32_t first, int32_t second) { return Order(first, second) >= 0; }

QZ_API int32_t VM_StrCmpLow(int32_t first, int32_t second) { return Order(first, second) < 0; }

QZ_API int32_t VM_StrCmpLowE(int32_t first, int32_t second) { return Order(first, second) <= 0; }
}
