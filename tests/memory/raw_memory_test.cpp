// Raw memory: zero-filled blocks, front-to-back copies, and peeks and pokes.
#include <cstring>
#include <gtest/gtest.h>

#include "qz_memory.h"

// These tests fix what callers may expect of the raw memory calls at their limits: zero and
// negative sizes, growing and shrinking, overlapping copies, and values wider than the slot they
// are stored in. The tests share no state, and the blocks that they allocate are given back before
// they end.
TEST(RawMemory, BlocksAreZeroedAndDistinct) {
  void* empty = QZ_AllocMem(0);
  void* other = QZ_AllocMem(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(empty, other);
  QZ_FreeMem(empty);
  QZ_FreeMem(other);
  QZ_FreeMem(nullptr);

  auto* block = static_cast<unsigned char*>(QZ_AllocMem(100));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_GE(QZ_MemSize(block), 100);
  QZ_FreeMem(block);
  EXPECT_EQ(QZ_AllocMem(-1), nullptr);
}

TEST(RawMemory, ResizeKeepsTheContents) {
  auto* block = static_cast<unsigned char*>(QZ_AllocMem(4));
  std::memcpy(block, "abcd", 4);
  // The contents must survive a move, so the result replaces the old pointer, which is not used
  // again after a successful resize.
  block = static_cast<unsigned char*>(QZ_ResizeMem(block, 4096));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
  EXPECT_GE(QZ_MemSize(block), 4096);
  block = static_cast<unsigned char*>(QZ_ResizeMem(block, 2));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "ab", 2), 0);
  // A refused resize leaves the old block valid.
  EXPECT_EQ(QZ_ResizeMem(block, -1), nullptr);
  EXPECT_EQ(block[1], 'b');
  QZ_FreeMem(block);
}

TEST(RawMemory, CopyIsFrontToBack) {
  // These counts cover no bytes, whole words and leftover bytes: 7 is one word and three bytes, 9
  // is two words and one byte.
  for (int32_t count : {0, 1, 3, 4, 7, 9}) {
    unsigned char source[16], destination[16] = {};
    for (int i = 0; i < 16; ++i) source[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(QZ_CopyMemory(source, destination, count), count);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(destination[i], i < count ? i + 1 : 0) << count << " " << i;
  }
  // Overlap with the destination above the source: a word at a time, then bytes.
  unsigned char buffer[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The first word puts 1, 2, 3, 4 at indexes 2 to 5. The last three bytes then read indexes 4, 5
  // and 6, which by now hold 3, 4 and 3.
  QZ_CopyMemory(buffer, buffer + 2, 7);
  const unsigned char expected[12] = {1, 2, 1, 2, 3, 4, 3, 4, 3, 10, 11, 12};
  EXPECT_EQ(std::memcmp(buffer, expected, 12), 0);
}

TEST(RawMemory, PeeksAndPokes) {
  alignas(4) unsigned char block[24] = {};
  EXPECT_EQ(QZ_PokeINT(block, -123456), -123456);
  EXPECT_EQ(QZ_PeekINT(block), -123456);
  EXPECT_EQ(QZp_PokeINT(block + 1, 77), 77);  // any address, aligned or not
  EXPECT_EQ(QZ_PeekINT(block + 1), 77);
  // Only the low 16 bits are stored: 70000 - 65536 = 4464.
  QZ_PokeWord(block, 70000);
  EXPECT_EQ(QZ_PeekWord(block), 4464);
  QZ_PokeWord(block, -1);
  EXPECT_EQ(QZ_PeekWord(block), 65535);
  QZ_PokeByte(block, -1);
  EXPECT_EQ(QZ_PeekByte(block), 255);
  QZ_PokeByte(block, 0x1234);
  EXPECT_EQ(QZ_PeekByte(block), 0x34);
  QZ_PokeIntRect(block + 4, 1, 2, 3, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(QZ_PeekINT(block + 4 + 4 * i), i + 1);
  EXPECT_EQ(block[20], 0);  // nothing past the rectangle
}
