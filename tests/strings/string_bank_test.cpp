// String banks: layouts, capacity growth, memory transfers, assignment.
#include "tests/strings/str_fixture.h"
#include "strings/string_bank.h"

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
  const int32_t banks[] = {Str("hello"), HostStr(BANK_STRING_HOST, "hello", 9),
                           HostStr(BANK_STRING_NUL, "hello", 9)};
  for (int32_t bank : banks) {
    SCOPED_TRACE(VM_BankType(bank));
    struct Case {
      int32_t position, count;
      const char* expect;
    } cases[] = {{1, 3, "ell#"}, {3, 10, "lo##"}, {5, 1, "####"}, {-1, 2, "####"}, {0, 0, "####"},
                 {0, -4, "####"}};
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

// Every user of a library scratch bank, run once more after its first use:
// the scratch banks are made once and kept, growing in place.
TEST(StringBankInternal, ScratchBanksAreKeptAcrossCalls) {
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "7,";
  const int32_t source = Str(many);
  const int32_t comma = Str(",");
  const int32_t seven = Str("7");
  const int32_t out = Str("");
  const int32_t name = Str("  a.txt ");
  auto useAll = [&] {
    VM_StrDigitsL(out, 42, 5);
    VM_StrReplace(source, seven, comma, 1, 0, 0, out);
    VM_StrSplit(source, comma);
    VM_StrSplit_FragValL(1999);
    VM_StrSplit_FragValF(0);
    VM_Free(VM_CloneFileNameStr(name));
  };
  useAll();
  const int32_t banks = VM_UsedBankQuantity();
  for (int round = 0; round < 3; ++round) useAll();
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  EXPECT_EQ(VM_StrSplit_FragValL(1999), 7);
}

}  // namespace
