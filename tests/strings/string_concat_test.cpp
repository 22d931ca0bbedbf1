// Concatenation, cloning, comparison and the string cache.
#include "tests/strings/str_fixture.h"

using namespace qz::test;

namespace {

TEST(StringConcat, AddStringsByWhichBanksCoincide) {
  const int32_t s = Str("ab");
  EXPECT_EQ(VM_AddStrings(s, s, s), 4);
  EXPECT_EQ(Text(s), "abab");

  const int32_t t = Str("x");
  const int32_t yz = Str("yz");
  EXPECT_EQ(VM_AddStrings(yz, t, yz), 3);
  EXPECT_EQ(Text(yz), "xyz");
  EXPECT_EQ(VM_StrBufferSize(yz), 3 + 16);  // as a freshly combined string

  const int32_t d = Str("head");
  EXPECT_EQ(VM_AddStrings(d, d, Str("-tail")), 9);
  EXPECT_EQ(Text(d), "head-tail");

  const int32_t other = Str("previous");
  struct Case {
    std::string a, b;
  } cases[] = {{"one", "two"}, {"", "two"}, {"one", ""}, {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(VM_AddStrings(other, Str(c.a), Str(c.b)), static_cast<int32_t>(c.a.size() + c.b.size()));
    EXPECT_EQ(Text(other), c.a + c.b);
  }
  // Not a string as operand reads empty; as destination, nothing happens.
  EXPECT_EQ(VM_AddStrings(other, Plain(), Str("z")), 1);
  EXPECT_EQ(VM_AddStrings(0, Str("a"), Str("b")), 0);
  const int32_t plain = Plain(4);
  EXPECT_EQ(VM_AddStrings(plain, Str("a"), Str("b")), 0);
  EXPECT_EQ(VM_BankSize(plain), 4);

  // Prepending gives the destination the storage of a combined string: type
  // 1, structure 0 and 16 spare characters, whatever it was; its number and
  // reference count stay.
  for (const int32_t type : {BANK_STRING, BANK_STRING_HOST, BANK_STRING_NUL}) {
    const int32_t tail = VM_TypedAlloc(4 + (type == BANK_STRING_NUL ? 1 : 5), type, 77);
    VM_PeekMemToStr(tail, "tail", 4);
    VM_IncBankRef(tail);
    const int32_t banks = VM_UsedBankQuantity();
    EXPECT_EQ(VM_AddStrings(tail, Str("head-"), tail), 9) << type;
    EXPECT_EQ(Text(tail), "head-tail");
    EXPECT_EQ(VM_BankType(tail), BANK_STRING);
    EXPECT_EQ(VM_BankStructure(tail), 0);
    EXPECT_EQ(VM_StrBufferSize(tail), 9 + 16);
    EXPECT_EQ(VM_BankRef(tail), 1);
    EXPECT_EQ(VM_UsedBankQuantity(), banks + 1);  // the head; the temporary is gone
  }
}

TEST(StringConcat, AddStringsGrowth) {
  struct Case {
    int32_t capacity, resultLength, capacityAfter;
  } cases[] = {
      {10, 10, 42},         // capacity <= n: n + 32
      {11, 10, 11},         // room enough
      {0, 100, 150},        // n + n / 2
      {0, 300000, 400000},  // the extra room stops at 100000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resultLength);
    const int32_t d = Str("", c.capacity);
    VM_AddStrings(d, Str(std::string(c.resultLength - 1, 'a')), Str("b"));
    EXPECT_EQ(VM_StrBufferSize(d), c.capacityAfter);
    EXPECT_EQ(VM_StrLen(d), c.resultLength);
  }
  // A long run of appends keeps its content.
  const int32_t d = Str("");
  const int32_t piece = Str("0123456789");
  for (int i = 0; i < 5000; ++i) VM_AddStrings(d, d, piece);
  EXPECT_EQ(VM_StrLen(d), 50000);
  EXPECT_EQ(Text(d).substr(49990), "0123456789");
}

// Every part length around the inline copy's word sizes, for each layout as
// destination and as part, with room (the tuned append) and without (growth);
// then the string appended to itself, and prepending, where the characters
// move within the destination.
TEST(StringConcat, AddStringsEachShortLength) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (int32_t k = 0; k <= 20; ++k) {
    const std::string part = letters.substr(0, static_cast<size_t>(k));
    for (int32_t destinationType : {BANK_STRING, BANK_STRING_HOST, BANK_STRING_NUL}) {
      for (int32_t partType : {BANK_STRING, BANK_STRING_HOST, BANK_STRING_NUL}) {
        for (int32_t room : {0, 40}) {
          SCOPED_TRACE(testing::Message() << k << " types " << destinationType << "+" << partType << " room " << room);
          const int32_t d = HostStr(destinationType, "<>", 2 + room);
          EXPECT_EQ(VM_AddStrings(d, d, HostStr(partType, part, k)), 2 + k);
          EXPECT_EQ(Text(d), "<>" + part);
          EXPECT_EQ(VM_StrFirstChrPtr(d)[2 + k], '\0');
          EXPECT_EQ(VM_StrBufferSize(d), room > 0 ? 2 + room : 2 + k + 32);
        }
      }
    }
    SCOPED_TRACE(k);
    const int32_t twice = Str(part, 2 * k + 1);
    EXPECT_EQ(VM_AddStrings(twice, twice, twice), 2 * k);
    EXPECT_EQ(Text(twice), part + part);
    const int32_t prepended = Str(part, 40);
    EXPECT_EQ(VM_AddStrings(prepended, Str("<>"), prepended), 2 + k);
    EXPECT_EQ(Text(prepended), "<>" + part);
  }
}

// A length field poked out of range, in the destination or in the part, is
// read within its bank on the append too.
TEST(StringConcat, AddStringsReadsPokedLengthsWithinTheBank) {
  const auto poked = [](const std::string& text, int32_t capacity, int32_t length) {
    const int32_t bank = Str(text, capacity);
    std::memcpy(VM_StrPtr(bank), &length, 4);
    return bank;
  };
  struct Case {
    int32_t destination, part;
    std::string result;
  } cases[] = {
      {poked("abc", 8, 1000), Str("xy"), std::string("abc\0\0\0\0\0xy", 10)},
      {poked("abc", 8, -7), Str("xy"), "xy"},
      {Str("ab", 20), poked("xyz", 3, 1000), "abxyz"},
      {Str("ab", 20), poked("xyz", 3, -7), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(VM_AddStrings(c.destination, c.destination, c.part), static_cast<int32_t>(c.result.size()));
    EXPECT_EQ(Text(c.destination), c.result);
  }
}

TEST(StringConcat, CombineAndClone) {
  EXPECT_EQ(VM_CombineStrs(Str(""), Plain()), 0);
  const int32_t c = VM_CombineStrs(Str("ab"), Str("x"));
  EXPECT_EQ(Text(c), "abx");
  EXPECT_EQ(VM_StrBufferSize(c), 19);
  EXPECT_EQ(VM_BankType(c), BANK_STRING);

  EXPECT_EQ(VM_CloneStr(0), 0);
  const int32_t hi = VM_CloneStr(HostStr(BANK_STRING_NUL, "hi", 8));
  EXPECT_EQ(Text(hi), "hi");
  EXPECT_EQ(VM_StrBufferSize(hi), 2);
  EXPECT_EQ(VM_BankType(hi), BANK_STRING);
  const int32_t fromPlain = VM_CloneStr(Plain());
  EXPECT_GT(fromPlain, 0);
  EXPECT_EQ(Text(fromPlain), "");

  EXPECT_EQ(VM_CloneFileNameStr(0), 0);
  const int32_t source = Str(" \tname  file.txt  ");
  const int32_t name = VM_CloneFileNameStr(source);
  EXPECT_EQ(Text(name), "name  file.txt");
  EXPECT_EQ(Text(source), " \tname  file.txt  ");
  EXPECT_EQ(Text(VM_CloneFileNameStr(Str("plain"))), "plain");
}

TEST(StringConcat, Comparisons) {
  const int32_t empty = Str("");
  struct Case {
    int32_t a, b;
    int order;  // -1 a before b, 0 equal, 1 after
  } cases[] = {
      {Str("abc"), Str("ab"), 1},
      {Str("abc"), empty, 1},
      {empty, Str(""), 0},
      {empty, Str("a"), -1},
      {Str("a"), Str("B"), 1},
      {Str("\xC8"), Str("z"), 1},
      {Str("abc"), Str("abd"), -1},
      {Str("same"), Str("same"), 0},
      {Plain(), empty, 0},
      {Str(std::string("a\0b", 3)), Str(std::string("a\0c", 3)), -1},
      {HostStr(BANK_STRING_NUL, "abc", 5), Str("abc"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.a) + " vs " + Text(c.b));
    EXPECT_EQ(VM_StrCmpEqual(c.a, c.b), c.order == 0);
    EXPECT_EQ(VM_StrCmpNotEqual(c.a, c.b), c.order != 0);
    EXPECT_EQ(VM_StrCmpGrt(c.a, c.b), c.order > 0);
    EXPECT_EQ(VM_StrCmpGrtE(c.a, c.b), c.order >= 0);
    EXPECT_EQ(VM_StrCmpLow(c.a, c.b), c.order < 0);
    EXPECT_EQ(VM_StrCmpLowE(c.a, c.b), c.order <= 0);
  }
}

TEST(StringCache, EntriesAndBuffers) {
  StringCacheEntry* cache = Create_VM_StringCache(0);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache[0].inUse, 0);
  EXPECT_EQ(StringCache_AllocString(&cache[0], 99), &cache[0]);
  EXPECT_EQ(cache[0].inUse, 1);
  ASSERT_NE(cache[0].buffer, nullptr);
  std::memset(cache[0].buffer, 'x', 128);
  StringCache_FreeString(cache, 0);
  EXPECT_EQ(cache[0].inUse, 0);
  EXPECT_EQ(cache[0].buffer, nullptr);
  StringCache_FreeString(cache, 1);  // past the block: nothing
  Destory_VM_StringCache(cache);

  StringCacheEntry* three = Create_VM_StringCache(3);
  for (int i = 0; i <= 3; ++i) StringCache_AllocString(&three[i], 0);
  StringCache_FreeString(three, 2);
  EXPECT_EQ(three[1].inUse, 1);
  EXPECT_NE(three[1].buffer, nullptr);
  EXPECT_EQ(three[3].inUse, 1);
  StringCache_FreeString(three, 2);  // already free: nothing
  EXPECT_EQ(three[2].inUse, 0);
  // Taking an entry that is in use again keeps one buffer, cleared.
  void* kept = three[1].buffer;
  static_cast<char*>(kept)[5] = 'q';
  StringCache_AllocString(&three[1], 0);
  EXPECT_EQ(three[1].buffer, kept);
  EXPECT_EQ(static_cast<char*>(kept)[5], '\0');
  // Destroying releases entries 0, 1 and 3 and the block (checked by the
  // leak checker of the sanitizer build).
  Destory_VM_StringCache(three);
  Destory_VM_StringCache(nullptr);
  StringCache_FreeString(nullptr, 0);
  EXPECT_EQ(StringCache_AllocString(nullptr, 0), nullptr);
}

TEST(StringCache, EntryLayout) { EXPECT_EQ(sizeof(StringCacheEntry), 16u); }

}  // namespace
