// Split: fragments of the most recent split, read back as strings and values.
#include "strings/str_internal.h"

namespace qz::strings {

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

// One split's pass over the source: each delimiter found is recorded, and the
// segment it closes is trimmed and stored while its characters are at hand.
class Splitter {
 public:
  explicit Splitter(const StrRef& s) : s_(s) {}

  // Returns the number of fragments, or -1 when a table cannot be had or grown.
  int32_t Run(const ByteSet& set) {
    list_ = static_cast<int32_t*>(delimiterList.Get(1024));
    table_ = static_cast<SplitFragment*>(fragmentTable.Get(1024 * sizeof(SplitFragment)));
    if (!list_ || !table_) return -1;
    for (int32_t from = 0; marks_ < kMaxDelimiters;) {
      const int32_t d = FindMember(s_.chars, s_.length, from, set);
      if (d < 0) break;
      if (!Close(d)) return -1;
      from = d + 1;
    }
    return Close(s_.length) ? count_ : -1;  // the end mark closes the last segment
  }

 private:
  // Records the mark at position and stores the segment before it.
  bool Close(int32_t position) {
    if (marks_ == delimiterList.held.Size() / 4) {
      list_ = static_cast<int32_t*>(delimiterList.Resize(delimiterList.held.Size() * 2 + 40));
      if (!list_) return false;
    }
    list_[marks_++] = position;
    int32_t first = prev_, end = position;
    prev_ = position + 1;
    while (first < end && IsBlank(s_.chars[first])) ++first;
    while (end > first && IsBlank(s_.chars[end - 1])) --end;
    if (end == first) return true;
    if (int64_t{count_} + 1 >= fragmentTable.held.Size() / int32_t{sizeof(SplitFragment)}) {
      table_ = static_cast<SplitFragment*>(fragmentTable.Resize(fragmentTable.held.Size() * 2));
      if (!table_) return false;
    }
    table_[count_++] = {first, end - first};
    return true;
  }

  const StrRef& s_;
  int32_t* list_ = nullptr;
  SplitFragment* table_ = nullptr;
  int32_t marks_ = 0, count_ = 0, prev_ = 0;
};

// The characters of fragment index of the last split, within the source as it
// is now. Once the table is gone (all banks freed, a restart) every index
// lies outside the last split.
StrChars Fragment(int32_t index) {
  const int32_t tableEntries = fragmentTable.held.Size() / int32_t{sizeof(SplitFragment)};
  if (index < 0 || index >= std::min(fragmentCount, tableEntries)) return {nullptr, 0};
  const auto& f = static_cast<const SplitFragment*>(fragmentTable.held.Storage())[index];
  const StrRef s = StrGet(splitSource);
  if (f.offset >= s.length) return {nullptr, 0};
  return {s.chars + f.offset, std::min(f.length, s.length - f.offset)};
}

// Copies a fragment into a string; an empty fragment empties it.
int32_t FragmentInto(StrChars f, int32_t destination) {
  if (f.length == 0) return VM_NullStr(destination);
  return VM_PeekMemToStr(destination, f.chars, f.length);
}

// A fragment read as a number through the scratch string; 0 for a missing one.
template <class T>
T FragmentValue(int32_t index, T (*read)(int32_t)) {
  const StrChars f = Fragment(index);
  if (!f.chars) return T{};
  const int32_t scratch = ScratchStr(kScratchFragmentCapacity);
  FragmentInto(f, scratch);
  return read(scratch);
}

}  // namespace

}  // namespace qz::strings

using namespace qz::strings;

extern "C" {

QZ_API int32_t VM_StrSplit(int32_t source, int32_t set) {
  const StrRef s = StrGet(source);
  const ByteSet members(set);
  fragmentCount = 0;
  if (s.length == 0 || members.empty) return 0;
  const int32_t count = Splitter(s).Run(members);
  if (count < 0) return 0;
  splitSource = source;
  fragmentCount = count;
  return count;
}

QZ_API int32_t VM_StrSplit_FragStr(int32_t index, int32_t destination) {
  return FragmentInto(Fragment(index), destination);
}

QZ_API int32_t VM_StrSplit_FragValL(int32_t index) { return FragmentValue(index, VM_StrValL); }

QZ_API float VM_StrSplit_FragValF(int32_t index) { return FragmentValue(index, VM_StrValF); }
}
