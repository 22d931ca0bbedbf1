// String banks: layouts, capacity growth, memory transfers, assignment.
#include "strings/string_bank.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "tests/strings/str_fixture.h"

using namespace qz::strings;
using namespace qz::test;

namespace {

TEST(StringBank, NewStringsAndTheirLayout) {
  const int32_t a = VM_NewQZStr(-5);
  EXPECT_EQ(VM_BankSize(a), 5);
  EXPECT_EQ(VM_StrLen(a), 0);
  EXPECT_EQ(VM_StrBufferSize(a), 0);
  EXPECT_EQ(VM_BankType(a), BANK_STRING);

  const int32_t before = VM_UsedBankQuantity();
  EXPECT_EQ(VM_NewStrFromPtr(""), 0);
  EXPECT_EQ(VM_NewStrFromPtr(nullptr), 0);
  EXPECT_EQ(VM_UsedBankQuantity(), before);

  const int32_t b = VM_NewStrFromPtr("abc");
  EXPECT_EQ(Text(b), "abc");
  EXPECT_EQ(VM_StrBufferSize(b), 3);
  EXPECT_EQ(VM_StrFirstChrPtr(b)[3], '\0');
  EXPECT_EQ(static_cast<char*>(VM_StrPtr(b)) + 4, VM_StrFirstChrPtr(b));
  EXPECT_EQ(VM_StrLenNullTerm("hello"), 5);
  EXPECT_EQ(VM_StrLenNullTerm(nullptr), 0);
}

TEST(StringBank, HostTypesAreMeasuredByTheirLayouts) {
  const int32_t t2 = HostStr(BANK_STRING_HOST, "two", 10);
  EXPECT_EQ(VM_StrLen(t2), 3);
  EXPECT_EQ(VM_StrBufferSize(t2), 10);

  const int32_t t3 = VM_TypedAlloc(21, BANK_STRING_NUL, 0);
  EXPECT_EQ(VM_StrBufferSize(t3), 20);
  EXPECT_EQ(VM_StrPtr(t3), VM_StrFirstChrPtr(t3));
  std::memcpy(VM_StrFirstChrPtr(t3), "abcdef", 6);
  EXPECT_EQ(VM_StrLen(t3), 6);
  // Only the terminator is written: the bytes after it stay.
  EXPECT_EQ(VM_StrRefreshLen(t3, 2), 2);
  EXPECT_EQ(VM_StrLen(t3), 2);
  EXPECT_EQ(std::string(VM_StrFirstChrPtr(t3) + 3, 3), "def");

  // Type 1 keeps bytes 0 among its characters.
  const int32_t t1 = Str(std::string("a\0b", 3));
  EXPECT_EQ(VM_StrLen(t1), 3);
}

TEST(StringBank, BanksThatAreNotStrings) {
  const int32_t plain = Plain(12);
  std::memset(VM_BankPtr(plain), 'x', 12);
  const int32_t tooSmall = VM_TypedAlloc(3, BANK_STRING, 0);
  for (int32_t bank : {0, plain, tooSmall, PastTable(), -3}) {
    SCOPED_TRACE(bank);
    EXPECT_EQ(VM_StrLen(bank), 0);
    EXPECT_EQ(VM_StrFirstChrPtr(bank), nullptr);
    EXPECT_EQ(VM_StrPtr(bank), nullptr);
    VM_StrRefreshLen(bank, 4);
    VM_NullStr(bank);
    VM_ResizeStr(bank, 40);
    EXPECT_EQ(VM_PeekMemToStr(bank, "abc", 3), 0);
    EXPECT_EQ(VM_CopyStrToStr(bank, Str("abc")), 0);
  }
  EXPECT_EQ(VM_StrBufferSize(plain), 12);
  EXPECT_EQ(VM_BankSize(plain), 12);
  EXPECT_EQ(std::string(static_cast<char*>(VM_BankPtr(plain)), 12), std::string(12, 'x'));
  EXPECT_EQ(VM_StrBufferSize(PastTable()), 0);
  EXPECT_EQ(VM_BankSize(tooSmall), 3);
}

TEST(StringBank, OutOfRangeLengthsStayInsideTheBank) {
  const int32_t s = Str("abc", 8);
  int32_t huge = 1000;
  std::memcpy(VM_StrPtr(s), &huge, 4);
  EXPECT_EQ(VM_StrLen(s), 8);
  int32_t negative = -7;
  std::memcpy(VM_StrPtr(s), &negative, 4);
  EXPECT_EQ(VM_StrLen(s), 0);
  EXPECT_EQ(VM_StrRefreshLen(s, 50), 8);
  EXPECT_EQ(VM_StrRefreshLen(s, -1), 0);
}

TEST(StringBank, PeekMemToStrGrowsWhenTheCountReachesTheCapacity) {
  const int32_t s = Str("", 10);
  EXPECT_EQ(VM_PeekMemToStr(s, "123456789", 9), 9);
  EXPECT_EQ(VM_StrBufferSize(s), 10);
  EXPECT_EQ(VM_PeekMemToStr(s, "0123456789", 10), 10);
  EXPECT_EQ(VM_StrBufferSize(s), 26);
  EXPECT_EQ(Text(s), "0123456789");
  EXPECT_EQ(VM_PeekMemToStr(s, "whole text", 0), 10);
  EXPECT_EQ(Text(s), "whole text");
  EXPECT_EQ(VM_PeekMemToStr(s, nullptr, 3), 0);
  EXPECT_EQ(VM_PeekMemToStr(s, "xy", -1), 0);
  EXPECT_EQ(Text(s), "whole text");
}

TEST(StringBank, PeekMemToStrFromTheStringItself) {
  const int32_t s = Str("abcdefgh", 8);
  // The source moves with the resize; the characters must arrive all the same.
  EXPECT_EQ(VM_PeekMemToStr(s, VM_StrFirstChrPtr(s) + 2, 6), 6);
  EXPECT_EQ(Text(s), "cdefgh");
}

TEST(StringBank, PokeStrToMemLimits) {
  const int32_t s = Str("hello");
  struct Case {
    int32_t limit;
    const char* expect;  // the 7 bytes after the call, from a '#'-filled buffer
  } cases[] = {{3, "hel####"}, {0, "hello\0#"}, {9, "hello##"}, {5, "hello##"}, {-1, "#######"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    char out[7];
    std::memset(out, '#', sizeof out);
    VM_PokeStrToMem(s, out, c.limit);
    EXPECT_EQ(std::string(out, 7), std::string(c.expect, 7));
  }
  char out[2] = {'#', '#'};
  VM_PokeStrToMem(0, out, 0);
  VM_PokeStrToMem(s, nullptr, 0);
  EXPECT_EQ(out[0], '#');
}

TEST(StringBank, CopyChrsToPtrClampsAndReadsEveryLayout) {
  const int32_t banks[] = {Str("hello"), HostStr(BANK_STRING_HOST, "hello", 9), HostStr(BANK_STRING_NUL, "hello", 9)};
  for (int32_t bank : banks) {
    SCOPED_TRACE(VM_BankType(bank));
    struct Case {
      int32_t position, count;
      const char* expect;
    } cases[] = {{1, 3, "ell#"}, {3, 10, "lo##"}, {5, 1, "####"}, {-1, 2, "####"}, {0, 0, "####"}, {0, -4, "####"}};
    for (const Case& c : cases) {
      char out[4];
      std::memset(out, '#', sizeof out);
      VM_StrCopyChrsToPtr(bank, c.position, c.count, out);
      EXPECT_EQ(std::string(out, 4), c.expect) << c.position << "," << c.count;
      std::memset(out, '#', sizeof out);
      VM_StrMoveChrsToPtr(bank, c.position, c.count, out);
      EXPECT_EQ(std::string(out, 4), c.expect) << c.position << "," << c.count;
    }
  }
}

TEST(StringBank, CopyStrToStrGrowthAndAliasing) {
  const std::string forty(40, 'q');
  const int32_t src = Str(forty);
  const int32_t roomy = Str("", 40);
  EXPECT_EQ(VM_CopyStrToStr(roomy, src), 40);
  EXPECT_EQ(VM_StrBufferSize(roomy), 40);
  const int32_t tight = Str("", 39);
  EXPECT_EQ(VM_CopyStrToStr(tight, src), 40);
  EXPECT_EQ(VM_StrBufferSize(tight), 56);
  EXPECT_EQ(Text(tight), forty);

  const int32_t same = Str("same");
  EXPECT_EQ(VM_CopyStrToStr(same, same), 4);
  EXPECT_EQ(Text(same), "same");

  // Between layouts, and from a bank that is not a string (the empty string).
  const int32_t t3 = HostStr(BANK_STRING_NUL, "", 4);
  EXPECT_EQ(VM_CopyStrToStr(t3, Str("type3 grows")), 11);
  EXPECT_EQ(Text(t3), "type3 grows");
  EXPECT_EQ(VM_BankSize(t3), 11 + 16 + 1);
  EXPECT_EQ(VM_CopyStrToStr(same, Plain()), 0);
  EXPECT_EQ(Text(same), "");
}

TEST(StringBank, ResizeStrKeepsCharactersWhenGrowingAndCutsWhenShrinking) {
  for (int32_t type : {BANK_STRING, BANK_STRING_HOST, BANK_STRING_NUL}) {
    SCOPED_TRACE(type);
    const int32_t s = HostStr(type, "abcdef", 6);
    // A reader fills the room past the length before setting it.
    VM_ResizeStr(s, 20);
    EXPECT_EQ(VM_StrBufferSize(s), 20);
    EXPECT_EQ(Text(s), "abcdef");
    std::memcpy(VM_StrFirstChrPtr(s) + 6, "gh", 2);
    VM_ResizeStr(s, 30);
    EXPECT_EQ(std::string(VM_StrFirstChrPtr(s), 8), "abcdefgh");
    EXPECT_EQ(std::string(VM_StrFirstChrPtr(s) + 8, 23), std::string(23, '\0'));
    if (type != BANK_STRING_NUL) {
      EXPECT_EQ(VM_StrLen(s), 6);
    }

    VM_ResizeStr(s, 3);
    EXPECT_EQ(VM_StrBufferSize(s), 3);
    EXPECT_EQ(VM_StrLen(s), 3);
    EXPECT_EQ(Text(s), "abc");
    EXPECT_EQ(VM_StrFirstChrPtr(s)[3], '\0');
    VM_ResizeStr(s, -4);
    EXPECT_EQ(VM_StrBufferSize(s), 0);
    EXPECT_EQ(VM_StrLen(s), 0);
  }
}

TEST(StringBankInternal, RoomLengthAndView) {
  const int32_t s = Str("abc", 4);
  EXPECT_EQ(StrCapacity(s), 4);
  EXPECT_EQ(StrCapacity(Plain()), -1);
  EXPECT_NE(StrReserve(s, 3), nullptr);
  EXPECT_EQ(VM_StrBufferSize(s), 4);
  EXPECT_NE(StrReserve(s, 4), nullptr);
  EXPECT_EQ(VM_StrBufferSize(s), 20);
  EXPECT_EQ(VM_StrLen(s), 3);
  EXPECT_NE(StrEnsureCapacity(s, 1024), nullptr);
  EXPECT_EQ(VM_StrBufferSize(s), 1024);
  EXPECT_NE(StrEnsureCapacity(s, 10), nullptr);
  EXPECT_EQ(VM_StrBufferSize(s), 1024);
  EXPECT_EQ(StrEnsureCapacity(Plain(), 10), nullptr);
  EXPECT_EQ(StrSetLength(s, 2000), 1024);
  EXPECT_EQ(StrSetLength(s, 2), 2);
  const StrChars view = StrView(s);
  EXPECT_EQ(std::string(view.chars, view.length), "ab");
  EXPECT_EQ(StrView(0).chars, nullptr);
}

TEST(StringBankInternal, ScratchStrIsMadeOnceAndKept) {
  const int32_t scratch = ScratchStr(1024);
  ASSERT_GT(scratch, 0);
  EXPECT_EQ(VM_BankType(scratch), BANK_STRING);
  EXPECT_EQ(ScratchStr(128), scratch);
  VM_ResizeStr(scratch, 5000);
  EXPECT_EQ(ScratchStr(1024), scratch);
  // Released by someone else: a new one is made rather than writing to a dead number.
  VM_Free(scratch);
  const int32_t again = ScratchStr(1024);
  EXPECT_GT(again, 0);
  EXPECT_EQ(VM_BankType(again), BANK_STRING);
}

}  // namespace

namespace {

// Host strings for every user of a library scratch bank, and one call of each user.
struct ScratchUsers {
  int32_t source, comma, seven, out, name;

  ScratchUsers() {
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "7,";
    source = Str(many);
    comma = Str(",");
    seven = Str("7");
    out = Str("");
    name = Str("  a.txt ");
  }
  std::vector<int32_t> Banks() const { return {source, comma, seven, out, name}; }
  // Afterwards out holds the replacement, 4000 commas, and the last split is
  // of source by comma.
  void UseAll() const {
    VM_StrDigitsL(out, 42, 5);
    VM_StrReplace(source, seven, comma, 1, 0, 0, out);
    VM_StrSplit(source, comma);
    VM_StrSplit_FragValL(1999);
    VM_StrSplit_FragValF(0);
    VM_Free(VM_CloneFileNameStr(name));
  }
};

// Every user of a library scratch bank, run once more after its first use:
// the scratch banks are made once and kept, growing in place.
TEST(StringBankInternal, ScratchBanksAreKeptAcrossCalls) {
  const ScratchUsers users;
  users.UseAll();
  const int32_t banks = VM_UsedBankQuantity();
  for (int round = 0; round < 3; ++round) users.UseAll();
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  EXPECT_EQ(VM_StrSplit_FragValL(1999), 7);
}

// The host banks a test made, with their contents, to be checked later.
struct HostBanks {
  std::map<int32_t, std::vector<unsigned char>> contents;

  void Keep(int32_t bank) {
    const auto* p = static_cast<const unsigned char*>(VM_BankPtr(bank));
    contents[bank].assign(p, p + VM_BankSize(bank));
  }
  void ExpectUnchanged() const {
    for (const auto& [bank, bytes] : contents) {
      const auto* p = static_cast<const unsigned char*>(VM_BankPtr(bank));
      ASSERT_NE(p, nullptr) << bank;
      EXPECT_EQ(std::vector<unsigned char>(p, p + VM_BankSize(bank)), bytes) << bank;
    }
  }
};

// A host that frees every bank, or shuts the library down and opens it again,
// between levels of its game: the library's scratch banks go with the rest,
// fragments of the last split read as missing, and the next use makes new
// scratch banks instead of writing into host banks that got their numbers.
struct Release {
  const char* name;
  std::function<void(const std::vector<int32_t>& own)> run;
  friend void PrintTo(const Release& r, std::ostream* os) { *os << r.name; }
};

class ScratchBanksAfterRelease : public ::testing::TestWithParam<Release> {};

TEST_P(ScratchBanksAfterRelease, AreMadeAgainAndNeverTakeAHostBank) {
  // A fresh table: banks left by earlier tests would hide which numbers are the library's.
  VM_FreeALLBanks();
  VM_CloseMemoryManager();
  VM_OpenMemoryManager(64);
  const ScratchUsers users;
  const std::vector<int32_t> own = users.Banks();
  users.UseAll();
  // Every other bank is the library's: note its type and size.
  std::map<int32_t, std::pair<int32_t, int32_t>> library;
  for (int32_t n = 1; n < VM_MMCacheSize(); ++n) {
    if (VM_BankExist(n) && std::find(own.begin(), own.end(), n) == own.end())
      library[n] = {VM_BankType(n), VM_BankSize(n)};
  }
  ASSERT_GE(library.size(), 4u);

  GetParam().run(own);
  EXPECT_EQ(VM_StrSplit_FragValL(1999), 0);
  EXPECT_EQ(VM_StrSplit_FragValF(0), 0.0f);

  // The host takes every number the library had, with a bank of the same
  // type and size (a freed number is handed out again first).
  HostBanks host;
  const int32_t slots = VM_MMCacheSize();
  for (size_t taken = 0; taken < library.size();) {
    const int32_t bank = VM_Alloc(8);
    ASSERT_GT(bank, 0);
    ASSERT_LT(bank, slots);
    if (const auto it = library.find(bank); it != library.end()) {
      VM_Free(bank);
      ASSERT_EQ(VM_TypedAlloc(it->second.second, it->second.first, 0), bank);
      ++taken;
    }
    if (VM_BankType(bank) == BANK_STRING) {
      VM_PeekMemToStr(bank, "host", 4);
    } else {
      VM_ClearBank(bank, 0xA5);
    }
    host.Keep(bank);
  }
  const ScratchUsers again;
  for (int32_t bank : again.Banks())
    if (bank != again.out) host.Keep(bank);
  EXPECT_EQ(VM_StrSplit_FragStr(0, again.out), 0);
  EXPECT_EQ(VM_StrDigitsL(again.out, 42, 5), 5);
  EXPECT_EQ(Text(again.out), "00042");
  const int32_t clone = VM_CloneFileNameStr(again.name);
  EXPECT_EQ(Text(clone), "a.txt");
  VM_Free(clone);
  again.UseAll();
  EXPECT_EQ(Text(again.out), std::string(4000, ','));
  EXPECT_EQ(VM_StrSplit_FragValL(1999), 7);
  EXPECT_EQ(VM_StrSplit_FragValF(0), 7.0f);
  host.ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(HostReleases, ScratchBanksAfterRelease,
                         ::testing::Values(Release{"FreeAllBanks",
                                                   [](const std::vector<int32_t>&) { VM_FreeALLBanks(); }},
                                           Release{"Restart",
                                                   [](const std::vector<int32_t>& own) {
                                                     for (int32_t bank : own) VM_Free(bank);
                                                     VM_CloseMemoryManager();
                                                     VM_OpenMemoryManager(64);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The destination may be the scratch string itself: the number written
// through the scratch can move it, and the destination is looked up after.
TEST(StringBankInternal, DigitsIntoTheScratchStringItself) {
  VM_FreeALLBanks();
  const int32_t d = Str("");
  VM_StrDigitsL(d, 1, 1);
  int32_t scratch = 0;
  for (int32_t n = 1; n < VM_MMCacheSize(); ++n)
    if (n != d && VM_BankExist(n)) scratch = n;
  ASSERT_GT(scratch, 0);
  VM_ResizeStr(scratch, 10);  // room for the digits, not for the number's own text
  EXPECT_EQ(VM_StrDigitsL(scratch, 12345, 8), 8);
  EXPECT_EQ(Text(scratch), "00012345");
}

}  // namespace
