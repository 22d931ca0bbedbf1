// Substrings, cutting, trimming, inserting, repeating and padding.
#include <algorithm>

#include "strings/str_internal.h"

namespace qz::strings {

namespace {

// The destination becomes count characters of the source from 0-based start
// (the caller has clamped both). It grows to target when its current length is
// below count; the source is fetched after that, and may be the destination.
int32_t TakeRange(int32_t source, int32_t destination, int32_t start, int32_t count, int64_t target) {
  StrRef d = StrGet(destination);
  if (!d.chars) return 0;
  d = StrGrow(destination, d, d.length < count, target, count);
  if (!d.chars) return VM_StrLen(destination);
  const StrRef s = StrGet(source);
  // In place the two ranges can overlap: taking 3 characters from start 2 of "abcdef" moves "cde"
  // down over "abc", and both ranges hold index 2.
  CopyBytes(d.chars, s.chars + start, count);
  return StrFinish(d, count);
}

int32_t MakeEmpty(int32_t destination) { return StrFinish(StrGet(destination), 0); }

// The destination becomes a copy of the source without the set's members at
// the chosen ends. The set is read before the copy, which may overwrite it.
void Trim(int32_t source, int32_t set, int32_t destination, bool left, bool right) {
  const ByteSet members(set);
  VM_CopyStrToStr(destination, source);
  const StrRef d = StrGet(destination);
  if (!d.chars || members.empty || d.length == 0) return;
  // The kept part is [first, end). For "  ab " and a set holding the space, first stops at 2 and
  // end at 4, leaving "ab". When every character is a member, first reaches end, the right-hand
  // loop does not run, and the result is empty.
  int32_t first = 0, end = d.length;
  if (left)
    while (first < end && members.Has(static_cast<unsigned char>(d.chars[first]))) ++first;
  if (right)
    while (end > first && members.Has(static_cast<unsigned char>(d.chars[end - 1]))) --end;
  if (first > 0) CopyBytes(d.chars, d.chars + first, end - first);
  StrFinish(d, end - first);
}

}  // namespace

}  // namespace qz::strings

using namespace qz::strings;

extern "C" {

QZ_API int32_t VM_StrLeft(int32_t source, int32_t destination, int32_t count) {
  const int32_t length = VM_StrLen(source);
  if (count >= length) return VM_CopyStrToStr(destination, source);
  if (count < 1) return MakeEmpty(destination);
  // Here 1 <= count < length, so the range lies within the source. The target adds 16 spare
  // characters, in 64 bits so that the sum cannot overflow.
  return TakeRange(source, destination, 0, count, int64_t{count} + 16);
}

QZ_API int32_t VM_StrRight(int32_t source, int32_t destination, int32_t count) {
  const int32_t length = VM_StrLen(source);
  if (count >= length) return VM_CopyStrToStr(destination, source);
  if (count < 1) return MakeEmpty(destination);
  return TakeRange(source, destination, length - count, count, int64_t{count} + 16);
}

// Positions count from 1, and anything lower is taken as 1.
QZ_API int32_t VM_StrMid(int32_t source, int32_t destination, int32_t position, int32_t count) {
  const int32_t length = VM_StrLen(source);
  // A negative count selects nothing, like a position past the end.
  if (position > length || count < 0) return MakeEmpty(destination);
  const int32_t start = position < 1 ? 0 : position - 1;
  // The sum is 64-bit because a caller may pass a huge count to mean the rest. For "hello",
  // position 4 and count 10, start is 3 and 13 >= 5, so count becomes 2 and the result is "lo".
  if (int64_t{start} + count >= length) count = length - start;
  return TakeRange(source, destination, start, count, int64_t{count} + 16);
}

// The position is the number of characters dropped: 2 turns "hello" into "llo", and the full
// length leaves an empty string. A position outside 1 to length copies the source whole.
QZ_API int32_t VM_StrCutLeft(int32_t source, int32_t destination, int32_t position) {
  const int32_t length = VM_StrLen(source);
  if (position <= 0 || position > length) return VM_CopyStrToStr(destination, source);
  return TakeRange(source, destination, position, length - position, length - position);
}

// The position is that of the first character dropped, counted from 1: 4 turns "hello" into "hel".
// Here too a position out of range gives the whole copy.
QZ_API int32_t VM_StrCutRight(int32_t source, int32_t destination, int32_t position) {
  const int32_t length = VM_StrLen(source);
  const int32_t copied = VM_CopyStrToStr(destination, source);
  if (position < 1 || position > length) return copied;
  return StrFinish(StrGet(destination), position - 1);
}

QZ_API void VM_StrTrimLeft(int32_t source, int32_t set, int32_t destination) {
  Trim(source, set, destination, true, false);
}

QZ_API void VM_StrTrimRight(int32_t source, int32_t set, int32_t destination) {
  Trim(source, set, destination, false, true);
}

QZ_API void VM_StrTrim(int32_t source, int32_t set, int32_t destination) { Trim(source, set, destination, true, true); }

QZ_API int32_t VM_StrInsert(int32_t source, int32_t text, int32_t count, int32_t destination) {
  if (VM_StrLen(text) == 0) return VM_CopyStrToStr(destination, source);
  SourceText s, t;
  // Both operands are secured before StrRoomFor touches the destination, because either may be
  // that same bank.
  if (!ReadSource(source, destination, s) || !ReadSource(text, destination, t)) return VM_StrLen(destination);
  // This is the number of source characters that stay ahead of the text: "XY" put into "abcd" at 2
  // gives "abXYcd". A negative count prepends and one past the end appends.
  const int32_t k = std::clamp(count, 0, s.length);
  const int64_t n = int64_t{s.length} + t.length;
  const StrRef d = StrRoomFor(destination, n);
  if (!d.chars) return VM_StrLen(destination);
  CopyBytes(d.chars, s.chars, k);
  CopyBytes(d.chars + k, t.chars, t.length);
  CopyBytes(d.chars + k + t.length, s.chars + k, s.length - k);
  return StrFinish(d, static_cast<int32_t>(n));
}

QZ_API int32_t VM_StrMake(int32_t source, int32_t times, int32_t destination) {
  if (times < 1 || VM_StrLen(source) == 0) return MakeEmpty(destination);
  SourceText s;
  if (!ReadSource(source, destination, s)) return VM_StrLen(destination);
  // Multiplied in 64 bits, so a large repeat count reaches StrRoomFor unwrapped.
  const int64_t n = int64_t{s.length} * times;
  const StrRef d = StrRoomFor(destination, n);
  if (!d.chars) return VM_StrLen(destination);
  // One copy of the source, then the written part doubled until full.
  CopyBytes(d.chars, s.chars, s.length);
  // For "ab" five times, done goes 2, 4, 8, 10. A chunk is never longer than the part already
  // written, so the ranges do not overlap, and done stays a multiple of the source length, which
  // keeps the pattern in step.
  for (int64_t done = s.length; done < n;) {
    const int64_t chunk = std::min(done, n - done);
    CopyBytes(d.chars + done, d.chars, chunk);
    done += chunk;
  }
  return StrFinish(d, static_cast<int32_t>(n));
}

QZ_API int32_t VM_StrPad(int32_t source, int32_t separator, int32_t counter, int32_t group, int32_t destination) {
  // A group below 1 would otherwise divide by zero in the room calculation.
  group = std::max(group, 1);
  if (group >= VM_StrLen(source)) return VM_CopyStrToStr(destination, source);
  SourceText s, sep;
  if (!ReadSource(source, destination, s) || !ReadSource(separator, destination, sep)) return VM_StrLen(destination);
  // The first separator can come after one character and the others follow a full group apart, so
  // length / group + 1 is the most that can be written.
  const StrRef d = StrRoomFor(destination, int64_t{s.length} + int64_t{sep.length} * (s.length / group + 1));
  if (!d.chars) return VM_StrLen(destination);
  // The counter says how many characters of the first group count as already passed, and is
  // widened so that ++running cannot overflow. With group 3 and separator ",", "1234567" gives
  // "123,456,7" from 0 and "1,234,567," from 2: a group that fills on the last character gets its
  // separator too.
  int64_t running = counter;
  int32_t out = 0;
  for (int32_t i = 0; i < s.length; ++i) {
    d.chars[out++] = s.chars[i];
    if (++running >= group) {
      CopyBytes(d.chars + out, sep.chars, sep.length);
      out += sep.length;
      running = 0;
    }
  }
  return StrFinish(d, out);
}
}
