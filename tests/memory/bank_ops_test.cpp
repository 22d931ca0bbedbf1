// Bank contents: fills, byte copies with their clipping, clones, swaps,
// peeks and pokes, and stored bank references.
#include <bit>

#include "tests/memory/bank_fixture.h"

using namespace qz::test;

using ByteList = std::vector<unsigned char>;

TEST_F(BankTest, FillsCoverTheHalfOpenRangeInEitherOrder) {
  const int32_t bank = VM_Alloc(12);
  // Bounds run high to low here: offsets 4 to 9 are set, while 10 and 11 stay zero because the
  // higher bound is left out.
  VM_FillBank(bank, 10, 4, 255);
  EXPECT_EQ(Bytes(bank), (ByteList{0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0}));
  // Equal bounds make an empty range, so the 7 must not turn up below. A fill stores the low byte
  // of its value: 0x1234 leaves 0x34 at offsets 0 and 1.
  VM_FillBank(bank, 4, 4, 7);
  VM_FillBank(bank, 0, 2, 0x1234);
  EXPECT_EQ(Bytes(bank), (ByteList{0x34, 0x34, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0}));
  // 257 is 256 + 1, so its low byte sets all twelve bytes to 1.
  VM_ClearBank(bank, 257);
  EXPECT_EQ(Bytes(bank), ByteList(12, 1));
  VM_FillBank(bank, 12, 0, 9);  // the whole bank
  EXPECT_EQ(Bytes(bank), ByteList(12, 9));
}

// A fill that reaches outside the bank is dropped whole, not clipped as VM_CopyBankBytes clips its
// source: -1..4 on 8 bytes leaves even offsets 0 to 3 alone.
TEST_F(BankTest, FillsOutsideTheBankAreRefused) {
  const int32_t bank = Counting(8);
  const ByteList before = Bytes(bank);
  struct Range {
    int32_t from, to;
  };
  // 9 is one past the largest bound an 8-byte bank takes, tried in both orders. The INT32_MIN to
  // INT32_MAX pair has a length that doesn't fit in 32 bits, so a check must not rest on a plain
  // subtraction of the bounds.
  for (const Range r : {Range{-1, 4}, Range{4, 9}, Range{9, 4}, Range{INT32_MIN, INT32_MAX}, Range{8, 9}}) {
    VM_FillBank(bank, r.from, r.to, 0);
    EXPECT_EQ(Bytes(bank), before) << r.from << ".." << r.to;
  }
  // Slot 0, a negative number and the first number past the table have no bytes to compare; the
  // calls only have to return.
  VM_FillBank(0, 0, 4, 1);
  VM_ClearBank(-1, 1);
  VM_ClearBank(VM_MMCacheSize(), 1);
}

// The result is the number of bytes copied, 0 when a valid request leaves nothing to copy, or -1
// when it is refused. Each case gets a fresh zeroed destination of 16 bytes, so a stray write
// shows up as well as a wrong count.
TEST_F(BankTest, CopyClipsToTheSourceAndCutsToTheRoomLeft) {
  const int32_t source = Counting(10);  // bytes 1..10
  struct Case {
    int32_t from, to, at;
    int32_t result;
    int32_t firstAt;  // where source byte 0 lands (when copied)
  };
  // Clipping the front of the source moves the destination by the same amount. In the first row
  // -3..20 becomes 0..10 and offset 0 becomes 3, so ten bytes land at 3 to 12. In the row with -8
  // the offset becomes 9 + 8 = 17, past the 16 bytes, and the copy is refused.
  const Case cases[] = {
      {-3, 20, 0, 10, 3},  // clipped at both ends; bytes keep their places
      {20, -3, 0, 10, 3},  // either order
      {0, 10, 2, 10, 2},
      {2, 5, 0, 3, -2},    // bytes 2..4 to offsets 0..2
      {0, 10, 12, 4, 12},  // cut to the 4 bytes of room left
      {11, 20, 0, -1, 0},  // starts beyond the source
      {-5, -1, 0, -1, 0},  // ends before it
      {10, 20, 0, 0, 0},   // nothing left, a valid destination
      {0, 4, 16, -1, 0},   // destination offset at the end, even for little
      {0, 4, -1, -1, 0},
      {-8, 4, 9, -1, 0},  // the clip pushes the offset past the end
      {INT32_MIN, INT32_MAX, INT32_MAX, -1, 0},
  };
  for (const Case& c : cases) {
    const int32_t destination = VM_Alloc(16);
    EXPECT_EQ(VM_CopyBankBytes(source, c.from, c.to, destination, c.at), c.result)
        << c.from << ".." << c.to << " at " << c.at;
    // Rebuilds the destination from the case alone. Source offset n holds n + 1 and lands at n +
    // firstAt: for 2..5 at 0, offsets 2 to 4 put 3, 4, 5 at 0 to 2. A result of -1 counts as no
    // bytes, which leaves all zeros.
    ByteList expected(16, 0);
    for (int32_t i = 0; i < std::max(c.result, 0); ++i) {
      const int32_t from = std::max(std::min(c.from, c.to), 0) + i;
      expected[from + c.firstAt] = static_cast<unsigned char>(from + 1);
    }
    EXPECT_EQ(Bytes(destination), expected) << c.from << ".." << c.to << " at " << c.at;
    VM_Free(destination);
  }
}

TEST_F(BankTest, CopyBetweenSlotsWithoutStorage) {
  const int32_t source = Counting(4);
  const int32_t destination = VM_Alloc(8);
  // Slot 50 lies inside the table but has no storage, which is not the same as a number outside
  // it: as a source it counts as an empty bank, whereas outside numbers give -1 in either role.
  const int32_t emptySlot = 50;
  EXPECT_EQ(VM_CopyBankBytes(emptySlot, 0, 4, destination, 0), 0);  // a source of size 0
  EXPECT_EQ(VM_CopyBankBytes(source, 0, 4, emptySlot, 0), -1);      // no room at all
  for (int32_t outside : {-1, VM_MMCacheSize()}) {
    EXPECT_EQ(VM_CopyBankBytes(outside, 0, 4, destination, 0), -1);
    EXPECT_EQ(VM_CopyBankBytes(source, 0, 4, outside, 0), -1);
  }
  EXPECT_EQ(Bytes(destination), ByteList(8, 0));
}

TEST_F(BankTest, CopyWithinOneBankRunsFrontToBack) {
  unsigned char expected[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The ranges overlap by seven bytes, so the order of copying decides the outcome. The expected
  // bytes come from the same overlapping QZ_CopyMemory on a plain array, which ties the bank copy
  // to that routine's behaviour.
  QZ_CopyMemory(expected, expected + 2, 9);
  const int32_t bank = Counting(12);
  EXPECT_EQ(VM_CopyBankBytes(bank, 0, 9, bank, 2), 9);
  EXPECT_EQ(Bytes(bank), ByteList(expected, expected + 12));
}

TEST_F(BankTest, CloneIsAPlainCopy) {
  const int32_t text = VM_TypedAlloc(6, BANK_STRING, 3);
  VM_PokeInt(text, 0, 1);
  VM_PokeByte(text, 4, 'A');
  // The clone takes the bytes and size into storage of its own but drops the type and structure
  // codes, so a cloned string bank is no longer marked as one.
  const int32_t clone = VM_CloneBank(text);
  EXPECT_GT(clone, text);
  EXPECT_EQ(VM_BankType(clone), BANK_PLAIN);
  EXPECT_EQ(VM_BankStructure(clone), 0);
  EXPECT_EQ(Bytes(clone), Bytes(text));
  EXPECT_NE(VM_BankPtr(clone), VM_BankPtr(text));

  // Cloning slot 0 makes nothing and returns 0, while another number without a bank, inside the
  // table or not, yields a new bank of size 0.
  EXPECT_EQ(VM_CloneBank(0), 0);
  for (int32_t none : {77, -5}) {
    const int32_t empty = VM_CloneBank(none);
    EXPECT_EQ(VM_BankExist(empty), 1);
    EXPECT_EQ(VM_BankSize(empty), 0);
  }
}

// Three slots are 0, 1 and 2, so the two banks fill the table and the clone has to grow it by
// 10000 before taking number 3. The source bytes must still be readable after that growth.
TEST(BankOps, CloneThatGrowsTheTable) {
  VM_OpenMemoryManager(3);
  VM_Alloc(1);
  const int32_t source = VM_Alloc(5);
  VM_FillBank(source, 0, 5, 0xAB);
  const int32_t clone = VM_CloneBank(source);
  EXPECT_EQ(clone, 3);
  EXPECT_EQ(VM_MMCacheSize(), 10003);
  EXPECT_EQ(VM_PeekByte(clone, 4), 0xAB);
  // Banks go first, because closing the table does not release their storage.
  VM_FreeALLBanks();
  VM_CloseMemoryManager();
}

TEST_F(BankTest, SwapExchangesContentsNotCounts) {
  const int32_t a = VM_TypedAlloc(4, 1, 11);
  const int32_t b = VM_TypedAlloc(8, 9, 22);
  VM_IncBankRef(a);
  void* storageA = VM_BankPtr(a);
  // Type, structure, size and storage change places, but a reference count belongs to the number
  // that holders have stored, so it stays put.
  VM_SwapBankPtrs(a, b);
  EXPECT_EQ(VM_BankType(a), 9);
  EXPECT_EQ(VM_BankStructure(a), 22);
  EXPECT_EQ(VM_BankSize(a), 8);
  EXPECT_EQ(VM_BankPtr(b), storageA);
  EXPECT_EQ(VM_BankRef(a), 1);
  EXPECT_EQ(VM_BankRef(b), 0);
  VM_SwapBankPtrs(a, a);
  EXPECT_EQ(VM_BankType(a), 9);
}

TEST_F(BankTest, SwapWithAnEmptySlotMovesTheBankThere) {
  const int32_t bank = Counting(4);
  VM_IncBankRef(bank);
  const int32_t slot = 60;
  VM_SwapBankPtrs(bank, slot);
  // The swap must also update the slot allocator: 60 becomes taken and the old number free, or a
  // later allocation could hand out a slot in use.
  EXPECT_TRUE(AllocatorMirrorsRows());
  EXPECT_EQ(Bytes(slot), (ByteList{1, 2, 3, 4}));
  EXPECT_EQ(VM_BankRef(slot), 0);  // the count stayed with the number
  EXPECT_EQ(VM_BankExist(bank), 0);
  EXPECT_EQ(VM_BankRef(bank), 0);
  EXPECT_EQ(VM_Alloc(4), bank);  // the emptied number is free again
  // Both slots hold a bank now, so this is an ordinary exchange that brings bytes 1 to 4 back.
  VM_SwapBankPtrs(slot, bank);
  EXPECT_TRUE(AllocatorMirrorsRows());
  EXPECT_EQ(Bytes(bank), (ByteList{1, 2, 3, 4}));
}

TEST_F(BankTest, SwapsThroughAnEmptySlotLeaveTheCountWithTheNumber) {
  const int32_t bank = Counting(4);
  for (int i = 0; i < 3; ++i) VM_IncBankRef(bank);
  const int32_t slot = 60;
  VM_SwapBankPtrs(bank, slot);
  VM_SwapBankPtrs(bank, slot);
  EXPECT_TRUE(AllocatorMirrorsRows());
  // The count of 3 outlives the time its number had no storage. Had it been lost, the free below
  // would release the bank under two remaining holders.
  EXPECT_EQ(VM_BankRef(bank), 3);
  VM_Free(bank);  // one of the three holders lets go: the bank stays
  EXPECT_EQ(Bytes(bank), (ByteList{1, 2, 3, 4}));
  EXPECT_EQ(VM_BankRef(bank), 2);
}

TEST_F(BankTest, SwapRefusesSlotZeroAndNumbersOutsideTheTable) {
  const int32_t bank = Counting(4);
  for (int32_t other : {0, -1, VM_MMCacheSize()}) {
    VM_SwapBankPtrs(bank, other);
    VM_SwapBankPtrs(other, bank);
    EXPECT_EQ(Bytes(bank), (ByteList{1, 2, 3, 4})) << other;
  }
  EXPECT_EQ(VM_BankExist(0), 0);
}

TEST_F(BankTest, PeeksAndPokesAreLittleEndianAndSized) {
  const int32_t bank = VM_Alloc(8);
  VM_PokeWord(bank, 0, 0xFFFF);
  EXPECT_EQ(VM_PeekWord(bank, 0), 65535);
  EXPECT_EQ(VM_PeekByte(bank, 1), 255);
  // 300 - 256 = 44 is stored, and byte 1 keeps the 255 from the word before it.
  VM_PokeByte(bank, 0, 300);
  EXPECT_EQ(VM_PeekByte(bank, 0), 44);
  // 70000 - 65536 = 4464, which is 0x1170, so the bytes are 0x70 then 0x11. Words and bytes read
  // back unsigned.
  VM_PokeWord(bank, 2, 70000);
  EXPECT_EQ(VM_PeekWord(bank, 2), 4464);
  VM_PokeInt(bank, 4, 0x01020304);
  EXPECT_EQ(Bytes(bank), (ByteList{44, 255, 0x70, 0x11, 4, 3, 2, 1}));
  EXPECT_EQ(VM_PeekInt(bank, 4), 0x01020304);
  VM_PokeInt(bank, 0, -2);
  EXPECT_EQ(VM_PeekInt(bank, 0), -2);
  VM_PokeFloat(bank, 4, -1.5f);
  EXPECT_EQ(VM_PeekFloat(bank, 4), -1.5f);
  EXPECT_EQ(VM_PeekInt(bank, 4), static_cast<int32_t>(0xBFC00000));
}

TEST_F(BankTest, PeeksAndPokesOutsideTheBankAreRefused) {
  const int32_t bank = Counting(8);
  const ByteList before = Bytes(bank);
  struct Access {
    int32_t width;
    int32_t (*peek)(int32_t, int32_t);
    void (*poke)(int32_t, int32_t, int32_t);
  };
  // The float pair passes its bits through int32_t, so one loop can check all four widths and
  // kinds of access.
  const Access accesses[] = {
      {1, VM_PeekByte, VM_PokeByte},
      {2, VM_PeekWord, VM_PokeWord},
      {4, VM_PeekInt, VM_PokeInt},
      {4, [](int32_t b, int32_t o) { return std::bit_cast<int32_t>(VM_PeekFloat(b, o)); },
       [](int32_t b, int32_t o, int32_t v) { VM_PokeFloat(b, o, std::bit_cast<float>(v)); }},
  };
  for (const Access& a : accesses) {
    EXPECT_NE(a.peek(bank, 8 - a.width), 0) << a.width;  // the last one that fits
    // For width 4 in 8 bytes, offset 4 is the last that fits and 5 the first refused. INT32_MAX is
    // there because offset plus width would overflow.
    for (int32_t offset : {-1, 8 - a.width + 1, 8, INT32_MAX, INT32_MIN}) {
      EXPECT_EQ(a.peek(bank, offset), 0) << a.width << " at " << offset;
      a.poke(bank, offset, 99);
    }
    for (int32_t none : {0, -1, VM_MMCacheSize(), 50}) {
      EXPECT_EQ(a.peek(none, 0), 0);
      a.poke(none, 0, 99);
    }
  }
  EXPECT_EQ(Bytes(bank), before);
}

TEST_F(BankTest, PokeBankRefStoresTheNumberAndRaisesItsCount) {
  const int32_t holder = VM_Alloc(8);
  const int32_t target = VM_Alloc(4);
  VM_PokeBankRef(holder, 4, target);
  EXPECT_EQ(VM_PeekInt(holder, 4), target);
  EXPECT_EQ(VM_BankRef(target), 1);
  // Overwriting a stored reference lowers nothing.
  VM_PokeBankRef(holder, 4, holder);
  EXPECT_EQ(VM_PeekInt(holder, 4), holder);
  EXPECT_EQ(VM_BankRef(target), 1);
  EXPECT_EQ(VM_BankRef(holder), 1);
  for (int32_t none : {0, -1, 50}) {
    // The 7 goes in first so that the zero read back proves a write: a target that names no bank
    // is stored as 0, not skipped.
    VM_PokeInt(holder, 0, 7);
    VM_PokeBankRef(holder, 0, none);
    EXPECT_EQ(VM_PeekInt(holder, 0), 0) << none;
  }
  // A store outside the holder writes nothing and raises nothing.
  VM_PokeBankRef(holder, 5, target);
  VM_PokeBankRef(50, 0, target);
  EXPECT_EQ(VM_BankRef(target), 1);
  // Offset 5 needs bytes 5 to 8 of an 8-byte bank, so that store was refused and the earlier
  // reference is intact.
  EXPECT_EQ(VM_PeekInt(holder, 4), holder);
}
