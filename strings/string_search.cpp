// Search, delimiter search and replace.
#include <algorithm>

#include "strings/str_internal.h"

namespace qz::strings {

namespace {

constexpr int32_t kMaxMatches = 65536;

bool SameFolded(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (FoldUpper(static_cast<unsigned char>(a[i])) != FoldUpper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The test that a byte equals a pattern byte, exactly or in either case: the
// two cases of a letter differ only in bit 5, so (byte | mask) == want.
struct ByteTest {
  unsigned char mask, want;
  ByteTest(unsigned char c, bool fold) {
    const bool letter = fold && FoldUpper(c) >= 'A' && FoldUpper(c) <= 'Z';
    mask = letter ? 0x20 : 0;
    want = letter ? static_cast<unsigned char>(c | 0x20) : c;
  }
};

// Whether any of the 32 positions from t holds a byte passing a followed (at
// distance pair) by a byte passing b; written so that it vectorises.
bool ScreenBlock(const unsigned char* t, ByteTest a, ByteTest b, int32_t pair) {
  unsigned acc = 0;
  for (int32_t k = 0; k < 32; ++k)
    acc |= (static_cast<unsigned char>(t[k] | a.mask) == a.want) &
           (static_cast<unsigned char>(t[k + pair] | b.mask) == b.want);
  return acc != 0;
}

// FindLinear's answer when its table cannot be had.
constexpr int32_t kNoTable = -2;

// Knuth-Morris-Pratt from position from: linear whatever the text and
// pattern, for the inputs on which comparing at each candidate is not.
int32_t FindLinear(const char* text, int32_t length, const char* pattern, int32_t patternLength, int32_t from,
                   bool fold) {
  auto key = [fold](char c) {
    const auto u = static_cast<unsigned char>(c);
    return fold ? FoldUpper(u) : u;
  };
  struct Table {
    int32_t* border;
    ~Table() { QZ_FreeMem(border); }
  } table{patternLength <= INT32_MAX / 4 ? static_cast<int32_t*>(QZ_AllocMem(patternLength * 4)) : nullptr};
  int32_t* border = table.border;
  if (!border) return kNoTable;
  for (int32_t i = 1, k = 0; i < patternLength; ++i) {
    while (k > 0 && key(pattern[i]) != key(pattern[k])) k = border[k - 1];
    if (key(pattern[i]) == key(pattern[k])) ++k;
    border[i] = k;
  }
  for (int32_t i = from, k = 0; i < length; ++i) {
    while (k > 0 && key(text[i]) != key(pattern[k])) k = border[k - 1];
    if (key(text[i]) == key(pattern[k])) ++k;
    if (k == patternLength) return i - patternLength + 1;
  }
  return -1;
}

ScratchBank replaceMatches;
constexpr int32_t kReplaceListFirstSize = 1024;

// Records the match positions (and a closing 0 entry) in the match list;
// returns how many were found, or -1 when the list cannot grow.
int32_t FindAllMatches(const SourceText& s, const StrRef& p, int32_t start, bool fold, bool firstOnly) {
  auto* list = static_cast<int32_t*>(replaceMatches.Get(kReplaceListFirstSize));
  if (!list) return -1;
  int32_t count = 0;
  for (int32_t from = start; count < kMaxMatches;) {
    const int32_t m = FindPattern(s.chars, s.length, p.chars, p.length, from, fold);
    if (m < 0) break;
    // Room for this entry and the closing one.
    if (count + 2 > replaceMatches.held.Size() / 4) {
      list = static_cast<int32_t*>(replaceMatches.Resize(replaceMatches.held.Size() * 2));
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

int32_t FindPattern(const char* text, int32_t length, const char* pattern, int32_t patternLength, int32_t from,
                    bool fold) {
  if (patternLength <= 0 || from < 0 || patternLength > length) return -1;
  const int32_t last = length - patternLength;  // the last possible start
  if (from > last) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  if (patternLength == 1 && !fold) {
    const void* hit = std::memchr(text + from, pattern[0], static_cast<size_t>(last + 1 - from));
    return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - text) : -1;
  }
  // Candidates are screened on the pattern's first two bytes (one when it has
  // one), 32 positions at a time. Comparing at every candidate is quadratic
  // on texts such as long runs of one letter, so once the comparisons have
  // cost more than a few times the text passed, the search goes on linearly.
  const ByteTest first(static_cast<unsigned char>(pattern[0]), fold);
  const ByteTest second(static_cast<unsigned char>(pattern[patternLength > 1 ? 1 : 0]), fold);
  const int32_t pair = patternLength > 1 ? 1 : 0;
  auto candidate = [&](int32_t i) {
    return static_cast<unsigned char>(t[i] | first.mask) == first.want &&
           static_cast<unsigned char>(t[i + pair] | second.mask) == second.want;
  };
  int64_t work = 0;
  auto matches = [&](int32_t i) {
    work += patternLength;
    return fold ? SameFolded(text + i, pattern, patternLength)
                : std::memcmp(text + i, pattern, static_cast<size_t>(patternLength)) == 0;
  };
  constexpr int32_t kBlock = 32;
  constexpr int64_t kWorkSlack = 4096;
  int32_t i = from;
  for (; i <= last - kBlock + 1; i += kBlock) {
    if (!ScreenBlock(t + i, first, second, pair)) continue;
    for (int32_t k = 0; k < kBlock; ++k)
      if (candidate(i + k) && matches(i + k)) return i + k;
    if (work > 4 * (int64_t{i} - from) + kWorkSlack) {
      const int32_t found = FindLinear(text, length, pattern, patternLength, i, fold);
      if (found != kNoTable) return found;
      work = INT64_MIN;  // without memory for the table, on by comparing
    }
  }
  for (; i <= last; ++i)
    if (candidate(i) && matches(i)) return i;
  return -1;
}

int32_t FindMember(const char* text, int32_t length, int32_t from, const ByteSet& set) {
  from = std::max(from, 0);
  if (from >= length || set.empty) return -1;
  if (set.distinct == 1) {
    const void* hit = std::memchr(text + from, set.few[0], static_cast<size_t>(length - from));
    return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - text) : -1;
  }
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  int32_t i = from;
  if (set.distinct <= ByteSet::kFew) {
    // A few members are compared directly, a block at a time, so that the screen vectorises.
    const unsigned char a = set.few[0], b = set.few[1], c = set.few[2], d = set.few[3];
    constexpr int32_t kBlock = 32;
    for (; i + kBlock <= length; i += kBlock) {
      bool any = false;
      for (int32_t k = 0; k < kBlock; ++k) {
        const unsigned char x = t[i + k];
        any |= (x == a) | (x == b) | (x == c) | (x == d);
      }
      if (any) break;
    }
  }
  for (; i < length; ++i)
    if (set.Has(t[i])) return i;
  return -1;
}

}  // namespace qz::strings

using namespace qz::strings;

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

QZ_API int32_t VM_StrReplace(int32_t source, int32_t pattern, int32_t replacement, int32_t start, int32_t mode,
                             int32_t firstOnly, int32_t destination) {
  if (!StrGet(destination).chars) return 0;
  const int32_t length = VM_StrLen(source);
  start = std::max(start, 1);
  if (length == 0 || start > length) return StrSetLength(destination, 0);
  const StrRef p = StrGet(pattern);
  if (p.length == 0 || p.length > length) return VM_CopyStrToStr(destination, source);
  // Source and replacement are read after the destination is rewritten.
  SourceText s, r;
  if (!ReadSource(source, destination, s) || !ReadSource(replacement, destination, r)) return VM_StrLen(destination);
  const int32_t count = FindAllMatches(s, p, start - 1, mode != 0, firstOnly == 1);
  if (count <= 0) return count == 0 ? VM_CopyStrToStr(destination, source) : VM_StrLen(destination);
  const int64_t n = int64_t{s.length} + int64_t{count} * (r.length - p.length);
  const StrRef d = StrRoomFor(destination, n);
  if (!d.chars) return VM_StrLen(destination);
  const int32_t patternLength = p.length;
  const auto* matches = static_cast<const int32_t*>(replaceMatches.held.Storage());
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
