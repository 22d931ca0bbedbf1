// Split: fragments of the most recent split, read back as strings and values.
#include "strings/str_internal.h"

namespace {

constexpr int32_t kMaxDelimiters = 65536;
constexpr int32_t kScratchFragmentCapacity = 128;

// A fragment is held as an offset into the source bank rather than a pointer,
// so a source that was changed or released since the split is still read
// within its current characters.
struct SplitFragment {
  int32_t offset;
  int32_t length;
};

ScratchBank delimiterList;  // int32 positions, then the end mark
ScratchBank fragmentTable;  // SplitFragment entries
int32_t splitSource = 0;
int32_t fragmentCount = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Collects the delimiter positions and the end mark; returns their number, or -1.
int32_t CollectDelimiters(const StrRef& s, const ByteSet& set) {
  auto* list = static_cast<int32_t*>(delimiterList.get(1024));
  if (!list) return -1;
  int32_t count = 0;
  auto record = [&](int32_t position) {
    if (count == delimiterList.size / 4) {
      list = static_cast<int32_t*>(delimiterList.resize(delimiterList.size * 2 + 40));
      if (!list) return false;
    }
    list[count++] = position;
    return true;
  };
  for (int32_t from = 0, found = 0; found < kMaxDelimiters; ++found) {
    const int32_t d = FindMember(s.chars, s.length, from, set);
    if (d < 0) break;
    if (!record(d)) return -1;
    from = d + 1;
  }
  return record(s.length) ? count : -1;
}

// The characters of fragment index of the last split, within the source as it is now.
StrChars Fragment(int32_t index) {
  if (index < 0 || index >= fragmentCount) return {nullptr, 0};
  const auto& f = static_cast<const SplitFragment*>(fragmentTable.storage)[index];
  const StrRef s = StrGet(splitSource);
  if (f.offset >= s.length) return {nullptr, 0};
  return {s.chars + f.offset, std::min(f.length, s.length - f.offset)};
}

// Copies a fragment into a string; an empty fragment empties it.
int32_t FragmentInto(StrChars f, int32_t destination) {
  if (f.length == 0) return VM_NullStr(destination);
  return VM_PeekMemToStr(destination, f.chars, f.length);
}

}  // namespace

extern "C" {

QZ_API int32_t VM_StrSplit(int32_t source, int32_t set) {
  const StrRef s = StrGet(source);
  const ByteSet members(set);
  fragmentCount = 0;
  if (s.length == 0 || members.empty) return 0;
  const int32_t marks = CollectDelimiters(s, members);
  auto* table = static_cast<SplitFragment*>(fragmentTable.get(1024 * sizeof(SplitFragment)));
  if (marks < 0 || !table) return 0;
  const auto* list = static_cast<const int32_t*>(delimiterList.storage);
  int32_t count = 0;
  for (int32_t k = 0, prev = 0; k < marks; prev = list[k] + 1, ++k) {
    int32_t first = prev, end = list[k];
    while (first < end && IsBlank(s.chars[first])) ++first;
    while (end > first && IsBlank(s.chars[end - 1])) --end;
    if (end == first) continue;
    if (int64_t{count} + 1 >= fragmentTable.size / int32_t{sizeof(SplitFragment)}) {
      table = static_cast<SplitFragment*>(fragmentTable.resize(fragmentTable.size * 2));
      if (!table) return 0;
    }
    table[count++] = {first, end - first};
  }
  splitSource = source;
  fragmentCount = count;
  return count;
}

QZ_API int32_t VM_StrSplit_FragStr(int32_t index, int32_t destination) {
  return FragmentInto(Fragment(index), destination);
}

QZ_API int32_t VM_StrSplit_FragValL(int32_t index) {
  const StrChars f = Fragment(index);
  if (!f.chars) return 0;
  const int32_t scratch = ScratchStr(kScratchFragmentCapacity);
  FragmentInto(f, scratch);
  return VM_StrValL(scratch);
}

QZ_API float VM_StrSplit_FragValF(int32_t index) {
  const StrChars f = Fragment(index);
  if (!f.chars) return 0.0f;
  const int32_t scratch = ScratchStr(kScratchFragmentCapacity);
  FragmentInto(f, scratch);
  return VM_StrValF(scratch);
}
}
