// Search, delimiter search and replace.
#include <algorithm>

#include "strings/str_internal.h"

namespace {

constexpr int32_t kMaxMatches = 65536;

bool SameFolded(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (FoldUpper(static_cast<unsigned char>(a[i])) != FoldUpper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Next position at or after i (below end) whose byte folds to first, or end.
// A letter matches its two cases, which differ only in bit 5; a block of 32
// bytes is screened at once so that the loop vectorises.
int32_t NextFolded(const char* text, int32_t i, int32_t end, unsigned char first) {
  const bool letter = first >= 'A' && first <= 'Z';
  const unsigned char mask = letter ? 0x20 : 0;
  const unsigned char want = letter ? static_cast<unsigned char>(first | 0x20) : first;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (; i + 32 <= end; i += 32) {
    bool any = false;
    for (int32_t k = 0; k < 32; ++k) any |= (bytes[i + k] | mask) == want;
    if (any) break;
  }
  for (; i < end; ++i)
    if ((bytes[i] | mask) == want) return i;
  return end;
}

ScratchBank replaceMatches;
constexpr int32_t kReplaceListFirstSize = 1024;

// Records the match positions (and a closing 0 entry) in the match list;
// returns how many were found, or -1 when the list cannot grow.
int32_t FindAllMatches(const SourceText& s, const StrRef& p, int32_t start, bool fold, bool firstOnly) {
  auto* list = static_cast<int32_t*>(replaceMatches.get(kReplaceListFirstSize));
  if (!list) return -1;
  int32_t count = 0;
  for (int32_t from = start; count < kMaxMatches;) {
    const int32_t m = FindPattern(s.chars, s.length, p.chars, p.length, from, fold);
    if (m < 0) break;
    // Room for this entry and the closing one.
    if (count + 2 > replaceMatches.size / 4) {
      list = static_cast<int32_t*>(replaceMatches.resize(replaceMatches.size * 2));
      if (!list) return -1;
    }
    list[count++] = m;
    if (firstOnly) break;
    from = m + p.length;
  }
  list[count] = 0;
  return count;
}

}  // namespace

int32_t FindPattern(const char* text, int32_t length, const char* pattern, int32_t patternLength,
                    int32_t from, bool fold) {
  if (patternLength <= 0 || from < 0 || patternLength > length) return -1;
  const int32_t last = length - patternLength;  // the last possible start
  const unsigned char first = static_cast<unsigned char>(pattern[0]);
  for (int32_t i = from; i <= last; ++i) {
    if (fold) {
      i = NextFolded(text, i, last + 1, FoldUpper(first));
      if (i > last) break;
      if (SameFolded(text + i + 1, pattern + 1, patternLength - 1)) return i;
    } else {
      const void* hit = std::memchr(text + i, first, static_cast<size_t>(last + 1 - i));
      if (!hit) break;
      i = static_cast<int32_t>(static_cast<const char*>(hit) - text);
      if (std::memcmp(text + i + 1, pattern + 1, static_cast<size_t>(patternLength - 1)) == 0) return i;
    }
  }
  return -1;
}

int32_t FindMember(const char* text, int32_t length, int32_t from, const ByteSet& set) {
  for (int32_t i = std::max(from, 0); i < length; ++i)
    if (set.has(static_cast<unsigned char>(text[i]))) return i;
  return -1;
}

extern "C" {

QZ_API int32_t VM_StrInstring(int32_t source, int32_t pattern, int32_t start, int32_t mode) {
  const StrRef s = StrGet(source);
  const StrRef p = StrGet(pattern);
  start = std::max(start, 1);
  if (s.length == 0 || start > s.length) return 0;
  return FindPattern(s.chars, s.length, p.chars, p.length, start - 1, mode != 0) + 1;
}

QZ_API int32_t VM_StrInstringOLD(int32_t source, int32_t pattern, int32_t start, int32_t) {
  return VM_StrInstring(source, pattern, start, 0);
}

QZ_API int32_t VM_StrReplace(int32_t source, int32_t pattern, int32_t replacement, int32_t start,
                             int32_t mode, int32_t firstOnly, int32_t destination) {
  if (!StrGet(destination).chars) return 0;
  const int32_t length = VM_StrLen(source);
  start = std::max(start, 1);
  if (length == 0 || start > length) return StrSetLength(destination, 0);
  const StrRef p = StrGet(pattern);
  if (p.length == 0 || p.length > length) return VM_CopyStrToStr(destination, source);
  // Source and replacement are read after the destination is rewritten.
  SourceText s, r;
  ReadSource(source, destination, s);
  ReadSource(replacement, destination, r);
  const int32_t count = FindAllMatches(s, p, start - 1, mode != 0, firstOnly == 1);
  if (count <= 0) return count == 0 ? VM_CopyStrToStr(destination, source) : VM_StrLen(destination);
  const int64_t n = int64_t{s.length} + int64_t{count} * (r.length - p.length);
  const StrRef d = StrRoomFor(destination, n);
  if (!d.chars) return VM_StrLen(destination);
  const int32_t patternLength = p.length;
  const auto* matches = static_cast<const int32_t*>(replaceMatches.storage);
  char* out = d.chars;
  int32_t cursor = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t q = matches[k];
    CopyBytes(out, s.chars + cursor, q - cursor);
    out += q - cursor;
    CopyBytes(out, r.chars, r.length);
    out += r.length;
    cursor = q + patternLength;
  }
  CopyBytes(out, s.chars + cursor, s.length - cursor);
  return StrFinish(d, static_cast<int32_t>(n));
}

QZ_API int32_t VM_StrFindNextDelimiter(int32_t source, int32_t set, int32_t start) {
  const ByteSet members(set);
  if (members.empty) return -1;
  const StrRef s = StrGet(source);
  return FindMember(s.chars, s.length, start, members);
}
}
