// The string functions on random banks: the input is a script of calls on a
// pool of bank numbers (strings of types 1, 2 and 3, a plain bank, bank 0, a
// freed number, numbers past the table and negative ones) with random
// positions and counts. After every call each string must keep its invariants
// (length within the capacity, a NUL after the last character) and the plain
// bank must be untouched. Arguments that only make strings larger are bounded
// so that a run stays within memory; every other number is taken as it comes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

#include "qz_memory.h"
#include "qz_strings.h"

#include "fuzz/fresh_library.h"

namespace {

constexpr int32_t kPoolSize = 10;
constexpr int64_t kMaxResult = 1 << 20;  // the longest string a call may be asked to build
constexpr int32_t kPlainSize = 24;

// The script's choices, drawn from the input.
struct Script {
  FuzzedDataProvider input;

  uint8_t Byte() { return input.ConsumeIntegral<uint8_t>(); }
  int32_t Raw() { return input.ConsumeIntegral<int32_t>(); }
  bool More() { return input.remaining_bytes() > 0; }
  // Small values most of the time, the edges of int32 now and then.
  int32_t Number() {
    static const int32_t kEdges[] = {INT32_MIN, INT32_MIN + 1, -65537,         -1,       0, 1,
                                     65535,     65536,         INT32_MAX - 16, INT32_MAX};
    const uint8_t pick = Byte();
    if (pick < 160) return static_cast<int32_t>(pick % 40) - 8;
    if (pick < 230) return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
    return Raw();
  }
  // A number that only sizes a result: small or negative, never huge.
  int32_t Size() { return static_cast<int32_t>(Byte() % 80) - 8; }
  // Up to max bytes of the input as text.
  std::vector<char> Text(size_t max) { return input.ConsumeBytes<char>(Byte() % (max + 1)); }
};

struct Pool {
  int32_t banks[kPoolSize];
  int32_t plain;

  int32_t Pick(Script& s) {
    const uint8_t pick = s.Byte();
    switch (pick % 16) {
      case 12: return 0;
      case 13: return VM_MMCacheSize() + pick;  // past the table
      case 14: return -1 - pick;
      case 15: return plain;
      default: return banks[pick % kPoolSize];
    }
  }
};

// A string of a random type and capacity holding random text.
int32_t MakeString(Script& s) {
  const int32_t type = 1 + s.Byte() % 3;
  const std::vector<char> text = s.Text(40);
  const int32_t capacity = static_cast<int32_t>(text.size()) + s.Byte() % 8;
  if (type == BANK_STRING && s.Byte() & 1) return VM_NewQZStr(capacity);
  const int32_t bank = VM_TypedAlloc(capacity + (type == BANK_STRING_NUL ? 1 : 5), type, 0);
  char* chars = VM_StrFirstChrPtr(bank);
  if (!chars) return bank;
  if (!text.empty()) std::memcpy(chars, text.data(), text.size());
  // A type 3 string ends at its first NUL, wherever the text has one.
  VM_StrRefreshLen(bank, static_cast<int32_t>(text.size()));
  return bank;
}

bool IsString(int32_t bank) {
  const int32_t type = VM_BankType(bank);
  return VM_BankPtr(bank) && type >= BANK_STRING && type <= BANK_STRING_NUL;
}

int64_t Length(int32_t bank) { return VM_StrLen(bank); }

void CheckInvariants(const Pool& pool) {
  for (int32_t bank : pool.banks) {
    if (!IsString(bank)) continue;
    const int32_t length = VM_StrLen(bank);
    const int32_t capacity = VM_StrBufferSize(bank);
    const char* chars = VM_StrFirstChrPtr(bank);
    if (!chars || length < 0 || length > capacity || chars[length] != '\0') std::abort();
    if (VM_BankType(bank) != BANK_STRING_NUL) {
      int32_t stored;
      std::memcpy(&stored, VM_StrPtr(bank), 4);
      if (stored != length) std::abort();
    }
  }
  const auto* plain = static_cast<const uint8_t*>(VM_BankPtr(pool.plain));
  if (VM_BankSize(pool.plain) != kPlainSize || VM_BankType(pool.plain) != BANK_PLAIN) std::abort();
  for (int32_t i = 0; i < kPlainSize; ++i)
    if (plain[i] != static_cast<uint8_t>(i * 7 + 1)) std::abort();
}

// A heap buffer of exactly n bytes (at least one), so that a write past what a
// call was allowed to write is caught.
struct Exact {
  std::vector<char> bytes;
  explicit Exact(int64_t n) : bytes(static_cast<size_t>(std::max<int64_t>(n, 1))) {}
  char* data() { return bytes.data(); }
};

// The characters a copy to memory may write for (bank, position, count).
int64_t CopyRoom(int32_t bank, int32_t position, int32_t count) {
  const int64_t length = Length(bank);
  if (position < 0 || position >= length || count <= 0) return 0;
  return std::min<int64_t>(count, length - position);
}

void Step(Script& s, Pool& pool, StringCacheEntry*& cache, int32_t& cacheCount) {
  const uint8_t op = s.Byte() % 56;
  const int32_t a = pool.Pick(s);
  const int32_t b = pool.Pick(s);
  const int32_t c = pool.Pick(s);
  switch (op) {
    case 0: {
      // Half of the time the freed number stays in the pool, naming nothing
      // (or, later, whatever bank is given that number next).
      int32_t& slot = pool.banks[s.Byte() % kPoolSize];
      VM_Free(slot);
      if (s.Byte() & 1) slot = MakeString(s);
      break;
    }
    case 1: {
      int32_t& slot = pool.banks[s.Byte() % kPoolSize];
      VM_Free(slot);
      slot = VM_NewQZStr(s.Size());
      break;
    }
    case 2: {
      std::vector<char> text = s.Text(40);
      text.push_back('\0');
      int32_t& slot = pool.banks[s.Byte() % kPoolSize];
      VM_Free(slot);
      slot = VM_NewStrFromPtr(text.data());
      break;
    }
    case 3: VM_StrRefreshLen(a, s.Number()); break;
    case 4: VM_NullStr(a); break;
    case 5: VM_ResizeStr(a, s.Byte() & 1 ? s.Size() : s.Number() % 4096); break;
    case 6: {
      // A count of 0 reads up to the terminator.
      std::vector<char> text = s.Text(60);
      const int32_t count = s.Byte() & 1 ? 0 : static_cast<int32_t>(text.size());
      text.push_back('\0');
      VM_PeekMemToStr(a, text.data(), count);
      break;
    }
    case 7: {
      // From inside a string: the source moves if the string is resized.
      char* chars = VM_StrFirstChrPtr(a);
      const int64_t length = Length(a);
      if (chars && length > 0) {
        const int32_t from = s.Byte() % length;
        VM_PeekMemToStr(a, chars + from, static_cast<int32_t>(std::min<int64_t>(s.Byte(), length - from)));
      }
      break;
    }
    case 8: {
      const int32_t limit = s.Number();
      int64_t n = Length(a);
      if (limit > 0 && limit < n) n = limit;
      Exact out(n + (limit == 0 ? 1 : 0));
      VM_PokeStrToMem(a, limit < 0 ? nullptr : out.data(), limit);
      break;
    }
    case 9:
    case 10: {
      const int32_t position = s.Number();
      const int32_t count = s.Number();
      Exact out(CopyRoom(a, position, count));
      (op == 9 ? VM_StrCopyChrsToPtr : VM_StrMoveChrsToPtr)(a, position, count, out.data());
      break;
    }
    case 11: VM_CopyStrToStr(a, b); break;
    case 12: VM_StrValL(a); break;
    case 13: VM_StrValF(a); break;
    case 14: VM_StrStringL(a, s.Raw()); break;
    case 15: {
      const int32_t bits = s.Raw();
      float value;
      std::memcpy(&value, &bits, 4);
      VM_StrStringF(a, value);
      break;
    }
    case 16: VM_StrDigitsL(a, s.Raw(), s.Number()); break;
    case 17: VM_StrBinL(a, s.Raw()); break;
    case 18: VM_StrHexL(a, s.Raw()); break;
    case 19: {
      Exact bin(34), hex(10);
      VM_StrBinPtrL(bin.data(), s.Raw());
      VM_StrHexPtrL(hex.data(), s.Raw());
      break;
    }
    case 20: VM_StrCHR(s.Number(), a); break;
    case 21: VM_StrAsc(a, s.Number()); break;
    case 22:
    case 23:
    case 24:
    case 25: {
      using Raw = void (*)(char*, int32_t);
      static const Raw kRaw[] = {VM_StrLowerPtr, VM_StrUpperPtr, VM_StrAutoCapsPtr, VM_StrFlipPtr};
      std::vector<char> text = s.Text(40);
      const int32_t count = s.Byte() & 1 ? static_cast<int32_t>(text.size()) : -static_cast<int32_t>(s.Byte());
      kRaw[op - 22](text.empty() ? nullptr : text.data(), count);
      break;
    }
    case 26: VM_StrLower(a, b); break;
    case 27: VM_StrUpper(a, b); break;
    case 28: VM_StrAutoCaps(a, b); break;
    case 29: VM_StrFlip(a, b); break;
    case 30: VM_StrLeft(a, b, s.Number()); break;
    case 31: VM_StrRight(a, b, s.Number()); break;
    case 32: VM_StrMid(a, b, s.Number(), s.Number()); break;
    case 33: VM_StrCutLeft(a, b, s.Number()); break;
    case 34: VM_StrCutRight(a, b, s.Number()); break;
    case 35: VM_StrTrimLeft(a, b, c); break;
    case 36: VM_StrTrimRight(a, b, c); break;
    case 37: VM_StrTrim(a, b, c); break;
    case 38: {
      const int32_t count = s.Number();
      if (Length(a) + Length(b) <= kMaxResult) VM_StrInsert(a, b, count, c);
      break;
    }
    case 39: {
      const int32_t times = s.Number();
      if (Length(a) * std::max(times, 0) <= kMaxResult) VM_StrMake(a, times, b);
      break;
    }
    case 40: {
      const int32_t counter = s.Number();
      const int32_t group = s.Number();
      if (Length(a) * (Length(b) + 1) <= kMaxResult) VM_StrPad(a, b, counter, group, c);
      break;
    }
    case 41: VM_StrInstring(a, b, s.Number(), s.Byte() % 3); break;
    case 42: VM_StrInstringOLD(a, b, s.Number(), s.Raw()); break;
    case 43: {
      const int32_t replacement = pool.Pick(s);
      const int32_t start = s.Number();
      const int32_t mode = s.Byte() % 3;
      const int32_t firstOnly = s.Byte() % 3;
      if (Length(a) * (Length(replacement) + 1) <= kMaxResult)
        VM_StrReplace(a, b, replacement, start, mode, firstOnly, c);
      break;
    }
    case 44: VM_StrFindNextDelimiter(a, b, s.Number()); break;
    case 45: VM_StrSplit(a, b); break;
    case 46: VM_StrSplit_FragStr(s.Number(), a); break;
    case 47: VM_StrSplit_FragValL(s.Number()); break;
    case 48: VM_StrSplit_FragValF(s.Number()); break;
    case 49:
      if (Length(b) + Length(c) <= kMaxResult) VM_AddStrings(a, b, c);
      break;
    case 50: {
      const int32_t made = VM_CombineStrs(a, b);
      if (made > 0) VM_Free(made);
      break;
    }
    case 51:
    case 52: {
      const int32_t made = op == 51 ? VM_CloneStr(a) : VM_CloneFileNameStr(a);
      if (made > 0) VM_Free(made);
      break;
    }
    case 53: {
      using Compare = int32_t (*)(int32_t, int32_t);
      static const Compare kCompare[] = {VM_StrCmpEqual, VM_StrCmpNotEqual, VM_StrCmpGrt,
                                         VM_StrCmpGrtE,  VM_StrCmpLow,      VM_StrCmpLowE};
      kCompare[s.Byte() % 6](a, b);
      break;
    }
    case 54:
      if (cache) StringCache_AllocString(&cache[s.Byte() % (cacheCount + 1)], s.Raw());
      break;
    case 55:
      if (cache) StringCache_FreeString(cache, s.Number());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::test::FreshLibrary(64);
  Script script{FuzzedDataProvider(data, size)};
  Pool pool;
  for (int32_t& bank : pool.banks) bank = MakeString(script);
  pool.plain = VM_Alloc(kPlainSize);
  for (int32_t i = 0; i < kPlainSize; ++i)
    static_cast<uint8_t*>(VM_BankPtr(pool.plain))[i] = static_cast<uint8_t>(i * 7 + 1);
  const int32_t requested = script.Byte() % 10 - 2;  // a negative count makes one entry
  int32_t cacheCount = std::max(requested, 0);
  StringCacheEntry* cache = Create_VM_StringCache(requested);

  for (int steps = 0; script.More() && steps < 400; ++steps) {
    Step(script, pool, cache, cacheCount);
    CheckInvariants(pool);
  }

  Destory_VM_StringCache(cache);
  for (int32_t bank : pool.banks) VM_Free(bank);
  VM_Free(pool.plain);
  return 0;
}
