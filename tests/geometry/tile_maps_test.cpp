// Tile maps: creation, levels, deletion, and sizes or banks that are refused.
#include <gtest/gtest.h>

#include "qz_geometry.h"
#include "qz_memory.h"

namespace {

class TileMaps : public ::testing::Test {
 protected:
  void SetUp() override { VM_OpenMemoryManager(16); }
  void TearDown() override {
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
  static const MapRecord* Record(int32_t map) { return static_cast<MapRecord*>(VM_BankPtr(map)); }
  // The bank number held in a level slot.
  static int32_t LevelBank(int32_t map, int32_t level) {
    return static_cast<const int32_t*>(VM_BankPtr(Record(map)->levelTableBank))[level];
  }
};

TEST_F(TileMaps, CreateMakesEmptySlots) {
  const int32_t map = QZ_MapCreate(99, 3);
  ASSERT_GT(map, 0);
  EXPECT_EQ(VM_BankType(map), BANK_MAP);
  EXPECT_EQ(VM_BankSize(map), 16);
  EXPECT_EQ(QZ_MapGetLevels(map), 3);
  const int32_t table = Record(map)->levelTableBank;
  EXPECT_EQ(VM_BankSize(table), 16);
  for (int32_t level = 0; level <= 3; ++level) {
    EXPECT_EQ(QZ_MapGetLevelPtr(map, level), nullptr);
    EXPECT_EQ(QZ_MapGetLevelWidth(map, level), 0);
  }
}

TEST_F(TileMaps, LevelIndexesUpToCountInclusive) {
  const int32_t map = QZ_MapCreate(0, 3);
  const int32_t before = VM_UsedBankQuantity();
  EXPECT_EQ(QZ_MapCreateLevel(map, 4, 10, 5, 0), 0);
  EXPECT_EQ(QZ_MapCreateLevel(map, -1, 10, 5, 0), 0);
  EXPECT_EQ(VM_UsedBankQuantity(), before);  // refused: nothing made

  EXPECT_EQ(QZ_MapCreateLevel(map, 3, 10, 5, 0), 0);
  const MapLevelRecord* level = QZ_MapGetLevelPtr(map, 3);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->levelStatus, 1);
  EXPECT_EQ(QZ_MapGetLevelWidth(map, 3), 10);
  EXPECT_EQ(QZ_MapGetLevelHeight(map, 3), 5);
  EXPECT_EQ(VM_BankSize(level->tileBank), 11 * 6 * 4);
  const int32_t slotBank = static_cast<int32_t*>(VM_BankPtr(Record(map)->levelTableBank))[3];
  EXPECT_EQ(VM_BankType(slotBank), BANK_MAP_LEVEL);
  EXPECT_EQ(VM_BankSize(slotBank), 28);
}

TEST_F(TileMaps, RecreatingFreesTheOldLevel) {
  const int32_t map = QZ_MapCreate(0, 1);
  QZ_MapCreateLevel(map, 1, 4, 4, 0);
  const int32_t withLevel = VM_UsedBankQuantity();
  QZ_MapCreateLevel(map, 1, 8, 2, 0);
  EXPECT_EQ(VM_UsedBankQuantity(), withLevel);  // old level and cells released
  EXPECT_EQ(QZ_MapGetLevelWidth(map, 1), 8);

  QZ_MapCreateLevel(map, 1, 8, 2, 1);  // delete only
  EXPECT_EQ(VM_UsedBankQuantity(), withLevel - 2);
  EXPECT_EQ(QZ_MapGetLevelPtr(map, 1), nullptr);

  QZ_MapCreateLevel(map, 0, 1, 1, 0);
  QZ_MapDeleteLevel(map, 0);
  EXPECT_EQ(VM_UsedBankQuantity(), withLevel - 2);
  EXPECT_EQ(QZ_MapGetLevelPtr(map, 0), nullptr);
}

TEST_F(TileMaps, AStaleLevelNumberReleasesNothingOfTheBankNowHoldingIt) {
  // The host frees a level itself; VM_Alloc hands its number out again to a
  // plain bank whose bytes 20 to 23 name another bank of the host's.
  const int32_t map = QZ_MapCreate(0, 1);
  for (const bool deleteOnly : {false, true}) {
    QZ_MapCreateLevel(map, 0, 2, 2, 0);
    const MapLevelRecord* level = QZ_MapGetLevelPtr(map, 0);
    ASSERT_NE(level, nullptr);
    const int32_t stale = LevelBank(map, 0);
    VM_Free(level->tileBank);
    VM_Free(stale);
    const int32_t plain = VM_Alloc(28);
    const int32_t other = VM_Alloc(4);
    ASSERT_EQ(plain, stale);
    VM_PokeInt(plain, 20, other);
    EXPECT_EQ(QZ_MapGetLevelPtr(map, 0), nullptr);
    EXPECT_EQ(QZ_MapGetLevelWidth(map, 0), 0);
    if (deleteOnly) {
      QZ_MapDeleteLevel(map, 0);
    } else {
      QZ_MapCreateLevel(map, 0, 3, 3, 0);
      EXPECT_EQ(QZ_MapGetLevelWidth(map, 0), 3);
    }
    EXPECT_EQ(VM_BankExist(plain), 1);
    EXPECT_EQ(VM_BankExist(other), 1);
    VM_Free(plain);
    VM_Free(other);
  }
}

TEST_F(TileMaps, DeleteOnlyAnswersWhetherTheMapExists) {
  const int32_t map = QZ_MapCreate(0, 0);
  QZ_MapCreateLevel(map, 0, 2, 2, 0);
  const int32_t banks = VM_UsedBankQuantity();
  EXPECT_EQ(QZ_MapDelete(map), 1);
  EXPECT_EQ(VM_UsedBankQuantity(), banks);
  EXPECT_EQ(VM_BankExist(map), 1);
  EXPECT_EQ(QZ_MapDelete(0), 0);
  EXPECT_EQ(QZ_MapDelete(-3), 0);
  EXPECT_EQ(QZ_MapDelete(1000), 0);
  EXPECT_EQ(QZ_MapDelete(VM_Alloc(4)), 1);  // the type is not examined, only the storage
}

TEST_F(TileMaps, NumbersThatNameNoMapOrLevelAnswerZero) {
  const int32_t map = QZ_MapCreate(0, 2);
  QZ_MapCreateLevel(map, 1, 3, 3, 0);
  const int32_t banks = VM_UsedBankQuantity();
  const struct {
    int32_t map, level;
  } cases[] = {{0, 0}, {-3, 1}, {1000, 1}, {map, -1}, {map, 3}, {map, INT32_MAX}, {map, INT32_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.map << "/" << c.level);
    EXPECT_EQ(QZ_MapGetLevelPtr(c.map, c.level), nullptr);
    EXPECT_EQ(QZ_MapGetLevelWidth(c.map, c.level), 0);
    EXPECT_EQ(QZ_MapGetLevelHeight(c.map, c.level), 0);
    EXPECT_EQ(QZ_MapCreateLevel(c.map, c.level, 2, 2, 0), 0);
    EXPECT_EQ(QZ_MapDeleteLevel(c.map, c.level), 0);
    EXPECT_EQ(VM_UsedBankQuantity(), banks);
  }
  for (int32_t bad : {0, -3, 1000}) EXPECT_EQ(QZ_MapGetLevels(bad), 0);
  EXPECT_EQ(QZ_MapGetLevelWidth(map, 1), 3);  // the real level is untouched
}

TEST_F(TileMaps, SizesBeyondAnInt32BankMakeNoStorage) {
  // Level counts and grid sizes whose byte count does not fit an int32 get no
  // bank (0) rather than a wrapped size; the records still hold what was passed.
  const int32_t wide = QZ_MapCreate(0, INT32_MAX);
  EXPECT_EQ(QZ_MapGetLevels(wide), INT32_MAX);
  EXPECT_EQ(Record(wide)->levelTableBank, 0);
  EXPECT_EQ(QZ_MapGetLevelPtr(wide, 0), nullptr);
  QZ_MapCreateLevel(wide, 0, 1, 1, 0);
  EXPECT_EQ(QZ_MapGetLevelPtr(wide, 0), nullptr);

  const int32_t map = QZ_MapCreate(0, 0);
  const struct {
    int32_t width, height, cellBytes;  // -1: no cell bank
  } cases[] = {
      {0, 0, 4}, {INT32_MAX, INT32_MAX, -1}, {INT32_MIN, INT32_MIN, -1}, {INT32_MAX, 0, -1}, {-2, 0, -1}, {-1, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    QZ_MapCreateLevel(map, 0, c.width, c.height, 0);
    const MapLevelRecord* level = QZ_MapGetLevelPtr(map, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->width, c.width);
    EXPECT_EQ(level->height, c.height);
    if (c.cellBytes < 0) {
      EXPECT_EQ(level->tileBank, 0);
    } else {
      EXPECT_EQ(VM_BankSize(level->tileBank), c.cellBytes);
    }
  }
}

TEST_F(TileMaps, BanksTooSmallForTheirRecordsAreRefused) {
  // A plain 4-byte bank passed as a map, and a map whose level count was
  // raised past its table: neither may be read beyond its storage.
  const int32_t small = VM_Alloc(4);
  EXPECT_EQ(QZ_MapGetLevels(small), 0);
  EXPECT_EQ(QZ_MapGetLevelPtr(small, 0), nullptr);
  const int32_t banks = VM_UsedBankQuantity();
  QZ_MapCreateLevel(small, 0, 1, 1, 0);
  EXPECT_EQ(VM_UsedBankQuantity(), banks);

  const int32_t map = QZ_MapCreate(0, 1);
  static_cast<MapRecord*>(VM_BankPtr(map))->levelCount = 50;
  QZ_MapCreateLevel(map, 50, 1, 1, 0);
  EXPECT_EQ(QZ_MapGetLevelPtr(map, 50), nullptr);
  QZ_MapCreateLevel(map, 1, 1, 1, 0);
  EXPECT_NE(QZ_MapGetLevelPtr(map, 1), nullptr);
}

}  // namespace
