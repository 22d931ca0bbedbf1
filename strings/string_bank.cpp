// String banks: layouts, lookup, growth, the shared scratch string and the
// primitives that move characters between strings and memory.
#include <algorithm>

#include "strings/str_internal.h"

using namespace qz::memory;

namespace qz::strings {

namespace {

// Front to back, as a byte loop would copy; only an overlap with the
// destination inside the source needs the loop itself.
void CopyFrontToBack(char* to, const char* from, int32_t n) {
  // With to one past from and n = 3, "abcd" must become "aaaa"; CopyBytes would give "aabc". When
  // to is at or before from, both ways agree.
  if (to <= from || to >= from + n) {
    CopyBytes(to, from, n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

// The position is 0-based and the count is cut at the string's end. Writes no NUL; a caller that
// wants one adds it.
void CopyChrs(int32_t bank, int32_t position, int32_t count, void* destination) {
  const StrRef s = StrGet(bank);
  if (!s.chars || !destination || position < 0 || position >= s.length || count <= 0) return;
  CopyFrontToBack(static_cast<char*>(destination), s.chars + position, std::min(count, s.length - position));
}

// Compares addresses as integers, since ordering pointers into unrelated blocks is unspecified.
// The range is the whole bank, length field and NUL included.
bool PointsInto(const void* p, int32_t bank) {
  const BankEntry* row = BankRow(bank);
  if (!row) return false;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto start = reinterpret_cast<uintptr_t>(row->data);
  return at >= start && at < start + static_cast<uint32_t>(row->size);
}

}  // namespace

void CopyLongBytes(char* to, const char* from, size_t n) { std::memmove(to, from, n); }

// Clamps in 64 bits before narrowing, so a target past INT32_MAX cannot wrap. The resize reports
// nothing, so a fresh lookup supplies the current pointer and its capacity tells whether there is
// room.
StrRef StrResize(int32_t bank, int64_t target, int64_t n) {
  VM_ResizeStr(bank, static_cast<int32_t>(std::clamp<int64_t>(target, 0, kMaxStrCapacity)));
  const StrRef s = StrGet(bank);
  return s.capacity < n ? StrRef{} : s;
}

// The characters must not lie in the destination's own storage, because growth can move it before
// the copy; ReadSource holds such a source aside.
int32_t StrAssign(int32_t destination, const char* chars, int32_t n) {
  StrRef d = StrGet(destination);
  if (!d.chars) return 0;
  // An exact fit grows too: capacity 10 with n = 10 asks for 26.
  d = StrGrow(destination, d, n >= d.capacity, int64_t{n} + 16, n);
  // No room was made, so nothing is written and the length the bank has now is returned.
  if (!d.chars) return VM_StrLen(destination);
  CopyBytes(d.chars, chars, n);
  return StrFinish(d, n);
}

StrRef StrRoomFor(int32_t destination, int64_t n) {
  const StrRef d = StrGet(destination);
  if (!d.chars || n > kMaxStrCapacity) return StrRef{};
  // Unlike StrAssign, an exact fit stays: capacity 10 takes n = 10 as it is, while n = 11 asks for
  // 27. Near the limit the spare is clamped away, but n itself still fits.
  return StrGrow(destination, d, d.capacity < n, n + 16, n);
}

// A source that is not a string reads as null with length 0 and still counts as success. A held
// copy belongs to out, so chars lasts only as long as out does.
bool ReadSource(int32_t source, int32_t destination, SourceText& out) {
  const StrRef s = StrGet(source);
  out.length = s.length;
  out.chars = s.chars;
  if (source == destination && s.length > 0) {
    if (!out.held.Hold(s.chars, s.length)) return false;
    out.chars = out.held.Data();
  }
  return true;
}

// The set "aab" gives distinct 2 and few = a, b, a, a.
ByteSet::ByteSet(int32_t setBank) {
  const StrRef s = StrGet(setBank);
  for (int32_t i = 0; i < s.length; ++i) {
    const auto c = static_cast<unsigned char>(s.chars[i]);
    if (member[c]) continue;
    member[c] = true;
    if (distinct < kFew) few[distinct] = c;
    ++distinct;
  }
  // Starts at distinct, so it does nothing when few is already full. An empty set leaves few as
  // zeros, which are not members, so empty or distinct must be checked before using it.
  for (int32_t k = distinct; k > 0 && k < kFew; ++k) few[k] = few[0];
  empty = s.length == 0;
}

// The size counts only when a bank is made; one already held comes back at whatever size it has.
void* ScratchBank::Get(int32_t firstSize) {
  if (!held.Number()) held.Hold(VM_Alloc(firstSize));
  return held.Storage();
}

void* ScratchBank::Resize(int32_t newSize) {
  VM_Resize(held.Number(), newSize);
  // Success is judged by the size afterwards. Callers must drop the pointer they had from Get, as
  // the storage may have moved.
  return held.Size() == newSize ? held.Storage() : nullptr;
}

// ---- Internal interface of string_bank.h ----

StrChars StrView(int32_t bank) {
  // The pointer is a view into the bank and must be fetched again after a resize.
  const StrRef s = StrGet(bank);
  return {s.chars, s.length};
}

int32_t StrCapacity(int32_t bank) {
  const StrRef s = StrGet(bank);
  // StrGet shows capacity 0 both for a full-size-zero string and for no string, so the pointer
  // tells them apart.
  return s.chars ? s.capacity : -1;
}

char* StrEnsureCapacity(int32_t bank, int32_t minimum) {
  const StrRef s = StrGet(bank);
  if (!s.chars) return nullptr;
  return StrGrow(bank, s, s.capacity < minimum, minimum, minimum).chars;
}

char* StrReserve(int32_t bank, int32_t n) {
  const StrRef s = StrGet(bank);
  if (!s.chars) return nullptr;
  return StrGrow(bank, s, n >= s.capacity, int64_t{n} + 16, n).chars;
}

int32_t StrSetLength(int32_t bank, int32_t length) { return StrFinish(StrGet(bank), length); }

int32_t HeldStr(HeldBank& held, int32_t firstCapacity) {
  if (!StrGet(held.Number()).chars) held.Hold(VM_NewQZStr(firstCapacity));
  // The second lookup catches a failed creation, whose number must not reach the caller as a
  // string.
  return StrGet(held.Number()).chars ? held.Number() : -1;
}

int32_t ScratchStr(int32_t firstCapacity) {
  // One bank serves all callers, so its text lasts only until the next one writes to it.
  static HeldBank scratch;
  return HeldStr(scratch, firstCapacity);
}

}  // namespace qz::strings

using namespace qz::strings;

// ---- Exported string bank functions ----

extern "C" {

QZ_API int32_t VM_NewQZStr(int32_t capacity) {
  capacity = std::max(capacity, 0);
  if (capacity > kMaxStrCapacity) return -1;
  // Five extra bytes hold the 4-byte length and the NUL: capacity 10 takes a 15-byte bank.
  const int32_t bank = VM_TypedAlloc(capacity + 5, BANK_STRING, 0);
  // Makes the new string empty and terminated; when the lookup finds no string it writes nothing,
  // and the allocator's result is passed on.
  StrFinish(StrGet(bank), 0);
  return bank;
}

QZ_API int32_t VM_NewStrFromPtr(const char* text) {
  const int32_t n = VM_StrLenNullTerm(text);
  // Null or empty text makes no bank and returns 0, while text past the limit returns -1.
  if (n == 0) return 0;
  if (n > kMaxStrCapacity) return -1;
  const int32_t bank = VM_NewQZStr(n);
  const StrRef s = StrGet(bank);
  if (s.chars) {
    CopyBytes(s.chars, text, n);
    StrFinish(s, n);
  }
  return bank;
}

QZ_API int32_t VM_StrLenNullTerm(const char* text) {
  if (!text) return 0;
  // Capped rather than wrapped, so the limit check in VM_NewStrFromPtr still refuses huge text.
  return static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT32_MAX));
}

QZ_API int32_t VM_StrLen(int32_t bank) { return StrGet(bank).length; }

QZ_API int32_t VM_StrBufferSize(int32_t bank) {
  // Other banks answer with their raw size in bytes; strings answer in characters, without length
  // field and NUL.
  if (!IsStringType(VM_BankType(bank))) return VM_BankSize(bank);
  return StrGet(bank).capacity;
}

// For type 3 only the NUL is placed, so an earlier NUL among the characters still ends the string.
QZ_API int32_t VM_StrRefreshLen(int32_t bank, int32_t length) { return StrSetLength(bank, length); }

QZ_API int32_t VM_NullStr(int32_t bank) {
  StrSetLength(bank, 0);
  return 0;
}

QZ_API void* VM_StrPtr(int32_t bank) {
  const StrRef s = StrGet(bank);
  if (!s.chars) return nullptr;
  // The start of the storage: for types 1 and 2 that is the length field, 4 bytes before the first
  // character.
  return s.type == BANK_STRING_NUL ? s.chars : s.chars - 4;
}

QZ_API char* VM_StrFirstChrPtr(int32_t bank) { return StrGet(bank).chars; }

QZ_API void VM_ResizeStr(int32_t bank, int32_t capacity) {
  // The old length must be read before the resize: afterwards CountedStr clamps it to the new
  // capacity, which would hide that the stored field still needs cutting.
  const StrRef old = StrGet(bank);
  if (!old.chars) return;
  capacity = std::clamp(capacity, 0, kMaxStrCapacity);
  VM_Resize(bank, capacity + StrHeaderSize(old.type));
  const StrRef s = StrGet(bank);
  // Growing leaves length and characters alone (a reader may be filling the
  // new room); shrinking below the length cuts it at the new capacity.
  if (s.chars && s.capacity == capacity && old.length > capacity) StrWriteLength(s, capacity);
}

QZ_API int32_t VM_PeekMemToStr(int32_t bank, const void* source, int32_t count) {
  if (bank == 0 || !source || count < 0) return 0;
  // A count of 0 means NUL-terminated text, so its length is measured here.
  if (count == 0) count = VM_StrLenNullTerm(static_cast<const char*>(source));
  StrRef s = StrGet(bank);
  if (!s.chars) return 0;
  // Memory inside the string itself would move with the resize.
  HeldBytes held;
  if (PointsInto(source, bank)) {
    // Cuts the count at the bank's end: in a 15-byte bank, a source at byte 7 with count 20 gives
    // 8.
    count = static_cast<int32_t>(std::min<int64_t>(
        count, static_cast<const char*>(VM_BankPtr(bank)) + VM_BankSize(bank) - static_cast<const char*>(source)));
    if (!held.Hold(static_cast<const char*>(source), count)) return VM_StrLen(bank);
    source = held.Data();
  }
  s = StrGrow(bank, s, count >= s.capacity, int64_t{count} + 16, count);
  if (!s.chars) return VM_StrLen(bank);
  CopyBytes(s.chars, source, count);
  return StrFinish(s, count);
}

QZ_API void VM_PokeStrToMem(int32_t bank, void* destination, int32_t limit) {
  if (bank == 0 || !destination || limit < 0) return;
  int32_t n = VM_StrLen(bank);
  if (limit > 0 && limit < n) n = limit;
  CopyChrs(bank, 0, n, destination);
  // Limit 0 means the whole string plus a NUL, so the destination needs n + 1 bytes; a positive
  // limit copies at most that many and adds no NUL.
  if (limit == 0) static_cast<char*>(destination)[n] = '\0';
}

QZ_API void VM_StrCopyChrsToPtr(int32_t bank, int32_t position, int32_t count, void* destination) {
  CopyChrs(bank, position, count, destination);
}

QZ_API void VM_StrMoveChrsToPtr(int32_t bank, int32_t position, int32_t count, void* destination) {
  CopyChrs(bank, position, count, destination);
}

QZ_API int32_t VM_CopyStrToStr(int32_t destination, int32_t source) {
  StrRef d = StrGet(destination);
  // Copying a string onto itself changes nothing, and the source view used below outlives the
  // growth only because the banks differ.
  if (destination == source || !d.chars) return d.length;
  const StrRef s = StrGet(source);
  // Grows only when the source does not fit: capacity 10 takes 10 characters as it is, and 11 ask
  // for 27. A source that is not a string has length 0 and empties the destination.
  d = StrGrow(destination, d, s.length > d.length && s.length > d.capacity, int64_t{s.length} + 16, s.length);
  if (!d.chars) return VM_StrLen(destination);
  CopyBytes(d.chars, s.chars, s.length);
  return StrFinish(d, s.length);
}
}
