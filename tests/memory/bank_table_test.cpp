// The bank table: start-up, numbering and growth, reference counts, the
// queries, resizing, the storage kept for picture banks, and shut-down.
#include <algorithm>
#include <cstring>
#include <sys/resource.h>

#include "tests/memory/bank_fixture.h"
#include "tests/sanitizer.h"

using namespace qz::memory;
using namespace qz::test;

namespace {

struct Query {
  const char* name;
  int64_t (*read)(int32_t bank);
};

const Query kQueries[] = {
    {"exist", [](int32_t b) -> int64_t { return VM_BankExist(b); }},
    {"ptr", [](int32_t b) -> int64_t { return VM_BankPtr(b) != nullptr; }},
    {"size", [](int32_t b) -> int64_t { return VM_BankSize(b); }},
    {"type", [](int32_t b) -> int64_t { return VM_BankType(b); }},
    {"structure", [](int32_t b) -> int64_t { return VM_BankStructure(b); }},
    {"ref", [](int32_t b) -> int64_t { return VM_BankRef(b); }},
};

}  // namespace

TEST_F(BankTest, NumbersAreHandedOutInOrderAndReused) {
  EXPECT_EQ(VM_MMCacheSize(), 100);
  EXPECT_EQ(VM_Alloc(8), 1);
  EXPECT_EQ(VM_Alloc(8), 2);
  EXPECT_EQ(VM_Alloc(8), 3);
  VM_Free(2);
  EXPECT_EQ(VM_Alloc(8), 2);
  EXPECT_EQ(VM_UsedBankQuantity(), 3);
}

TEST_F(BankTest, FullTableGrowsByTenThousand) {
  for (int32_t n = 1; n <= 99; ++n) ASSERT_EQ(VM_Alloc(n), n);
  const void* kept = VM_BankPtr(42);
  EXPECT_EQ(VM_Alloc(4), 100);
  EXPECT_EQ(VM_MMCacheSize(), 10100);
  EXPECT_EQ(VM_Alloc(4), 101);
  // Growth moves no bank: same numbers, rows and storage.
  EXPECT_EQ(VM_BankPtr(42), kept);
  EXPECT_EQ(VM_BankSize(42), 42);
  EXPECT_EQ(VM_UsedBankQuantity(), 101);
}

TEST(BankTable, OneSlotTableGrowsOnFirstAllocation) {
  VM_OpenMemoryManager(1);
  EXPECT_EQ(VM_MMCacheSize(), 1);
  EXPECT_EQ(VM_Alloc(4), 1);
  EXPECT_EQ(VM_MMCacheSize(), 10001);
  VM_FreeALLBanks();
  VM_CloseMemoryManager();
}

TEST_F(BankTest, NewBanksAreZeroedAndKeepTheLow16BitsOfTheirCodes) {
  const int32_t empty = VM_Alloc(0);
  EXPECT_EQ(VM_BankExist(empty), 1);
  EXPECT_EQ(VM_BankSize(empty), 0);
  EXPECT_NE(VM_BankPtr(empty), nullptr);

  const int32_t bank = VM_TypedAlloc(64, 40000, -2);
  EXPECT_EQ(VM_BankType(bank), -25536);
  EXPECT_EQ(VM_BankStructure(bank), -2);
  EXPECT_EQ(VM_BankRef(bank), 0);
  EXPECT_EQ(Bytes(bank), std::vector<unsigned char>(64, 0));
  EXPECT_EQ(VM_BankType(VM_TypedAlloc(1, 70000, 0)), 4464);
  EXPECT_EQ(VM_TypedAlloc(-1, 0, 0), -1);
}

TEST_F(BankTest, EveryQueryOnANumberThatNamesNoBankIsZero) {
  const int32_t freed = VM_Alloc(4);
  VM_Free(freed);
  for (int32_t bank : {0, -1, VM_MMCacheSize(), freed, INT32_MIN, INT32_MAX}) {
    for (const Query& q : kQueries) EXPECT_EQ(q.read(bank), 0) << q.name << " of " << bank;
    // ...and the operations on such numbers change nothing.
    VM_Resize(bank, 16);
    VM_IncBankRef(bank);
    VM_DecBankRef(bank);
    VM_Free(bank);
    EXPECT_EQ(VM_BankExist(bank), 0);
  }
  EXPECT_EQ(VM_UsedBankQuantity(), 0);
}

TEST_F(BankTest, ReferenceCounts) {
  const int32_t twice = VM_Alloc(4);
  VM_IncBankRef(twice);
  VM_IncBankRef(twice);
  VM_Free(twice);
  EXPECT_EQ(VM_BankRef(twice), 1);
  VM_Free(twice);
  EXPECT_EQ(VM_BankExist(twice), 0);

  // Lowering a count never releases; the next free still does.
  const int32_t lowered = VM_Alloc(4);
  VM_DecBankRef(lowered);
  VM_DecBankRef(lowered);
  EXPECT_EQ(VM_BankRef(lowered), -2);
  EXPECT_EQ(VM_BankExist(lowered), 1);
  VM_Free(lowered);
  EXPECT_EQ(VM_BankExist(lowered), 0);
}

TEST_F(BankTest, FreeAllBanksDropsOneReferenceEach) {
  const int32_t plain = VM_Alloc(4);
  const int32_t held = VM_Alloc(4);
  for (int i = 0; i < 3; ++i) VM_IncBankRef(held);
  VM_FreeALLBanks();
  EXPECT_EQ(VM_BankExist(plain), 0);
  EXPECT_EQ(VM_BankRef(held), 2);
  EXPECT_EQ(VM_UsedBankQuantity(), 1);
}

TEST_F(BankTest, FreeFromPtr) {
  const int32_t bank = VM_Alloc(4);
  int32_t local = 0;
  EXPECT_EQ(VM_FreeFromPtr(nullptr), 0);  // the empty slots hold no storage to match
  EXPECT_EQ(VM_FreeFromPtr(&local), 0);
  EXPECT_EQ(VM_FreeFromPtr(VM_BankPtr(bank)), 1);
  EXPECT_EQ(VM_BankExist(bank), 0);
}

TEST_F(BankTest, ResizeKeepsTheLeadingBytesAndZeroesTheRest) {
  const int32_t bank = VM_TypedAlloc(16, 5, 7);
  for (int32_t i = 0; i < 16; ++i) VM_PokeByte(bank, i, i + 1);
  VM_IncBankRef(bank);

  const void* before = VM_BankPtr(bank);
  VM_Resize(bank, 16);
  VM_Resize(bank, -1);
  EXPECT_EQ(VM_BankPtr(bank), before);
  EXPECT_EQ(VM_BankSize(bank), 16);

  VM_Resize(bank, 6);
  EXPECT_EQ(Bytes(bank), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
  VM_Resize(bank, 12);  // the bytes dropped before come back as zeros
  EXPECT_EQ(Bytes(bank), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
  // Eight zero bytes lie beyond the size.
  const auto* data = static_cast<const unsigned char*>(VM_BankPtr(bank));
  for (int i = 12; i < 20; ++i) EXPECT_EQ(data[i], 0) << i;
  EXPECT_EQ(VM_BankType(bank), 5);
  EXPECT_EQ(VM_BankStructure(bank), 7);
  EXPECT_EQ(VM_BankRef(bank), 1);
}

// The library's big picture banks: the storage a release keeps goes, zeroed,
// to the next bank asking for about its size, and to no other bank.
TEST_F(BankTest, StorageKeptByAReleaseGoesToTheNextBankOfItsSizeThatAsks) {
  constexpr int32_t kBig = 3 << 20;
  const int32_t first = AllocReusingStorage(kBig);
  void* storage = VM_BankPtr(first);
  ASSERT_NE(storage, nullptr);
  std::memset(storage, 0x5A, kBig);
  VM_IncBankRef(first);
  VM_IncBankRef(first);
  FreeKeepingStorage(first);  // still referenced: the bank stays
  EXPECT_EQ(VM_BankPtr(first), storage);
  FreeKeepingStorage(first);
  EXPECT_EQ(VM_BankExist(first), 0);
  EXPECT_TRUE(AllocatorMirrorsRows());

  const int32_t plain = VM_Alloc(kBig);
  EXPECT_NE(VM_BankPtr(plain), storage);
  const int32_t again = AllocReusingStorage(kBig - 100);
  EXPECT_EQ(VM_BankPtr(again), storage);
  EXPECT_EQ(VM_BankSize(again), kBig - 100);
  EXPECT_EQ(VM_BankRef(again), 0);
  EXPECT_EQ(VM_BankType(again), 0);
  const std::vector<unsigned char> bytes = Bytes(again);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; }));
  EXPECT_NE(VM_BankPtr(AllocReusingStorage(kBig)), storage);
}

TEST_F(BankTest, SecondStartUpReleasesTheOldTable) {
  const int32_t bank = VM_Alloc(8);
  void* storage = VM_BankPtr(bank);
  VM_OpenMemoryManager(50);
  EXPECT_EQ(VM_MMCacheSize(), 50);
  EXPECT_EQ(VM_UsedBankQuantity(), 0);
  EXPECT_EQ(VM_Alloc(8), 1);
  QZ_FreeMem(storage);  // bank storage outlives the table, as at shut-down
}

TEST(BankTable, ShutDownLeavesNoTableButKeepsTheStorage) {
  EXPECT_EQ(VM_Alloc(4), -1);  // before start-up
  VM_OpenMemoryManager(10);
  const int32_t bank = VM_Alloc(4);
  void* storage = VM_BankPtr(bank);
  VM_CloseMemoryManager();
  EXPECT_EQ(VM_MMCacheSize(), 0);
  EXPECT_EQ(VM_TypedAlloc(4, 0, 0), -1);
  EXPECT_EQ(VM_UsedBankQuantity(), 0);
  EXPECT_EQ(VM_FreeFromPtr(storage), 0);
  for (const Query& q : kQueries) EXPECT_EQ(q.read(bank), 0) << q.name;
  VM_FreeALLBanks();
  VM_CloseMemoryManager();  // a second shut-down is harmless
  QZ_FreeMem(storage);      // still the caller's to release
}

// Storage that cannot be had: the address space is capped in a child process.
TEST(BankTableDeathTest, StorageThatCannotBeHad) {
#ifdef QZ_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's allocator aborts instead of failing";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        VM_OpenMemoryManager(4);
        const int32_t first = VM_Alloc(64);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = 1u << 30;  // far below what follows, far above what is used
        setrlimit(RLIMIT_AS, &limit);
        const int32_t huge = INT32_MAX - 64;
        const int32_t failed = VM_Alloc(huge);
        VM_Resize(first, huge);
        const bool ok = failed == 2 && !VM_BankExist(failed) && VM_BankSize(first) == 64 && VM_BankExist(first) &&
                        LinkList_ItemStatus(BankTable.allocator, failed) == 1 &&  // taken until the next growth
                        VM_Alloc(8) == 3 && VM_Alloc(8) == 2 && VM_MMCacheSize() == 10004;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}
