// Tile-map storage: a map bank owns a table of level slots, each level bank
// owns its grid of int32 cells. The host reads and writes cells itself.
#include "qz_geometry.h"
#include "qz_memory.h"

namespace qz::geometry {

namespace {

// A bank's storage when it holds at least size bytes, else null: a bank
// number from the host may name something smaller than the record read.
void* BankRoom(int32_t bank, int64_t size) {
  void* storage = VM_BankPtr(bank);
  return storage && VM_BankSize(bank) >= size ? storage : nullptr;
}

MapRecord* Map(int32_t map) { return map > 0 ? static_cast<MapRecord*>(BankRoom(map, sizeof(MapRecord))) : nullptr; }

// The slot of a level inside the map's level table, or null when the map, the
// index or the table is not usable. Fetched afresh after any allocation.
int32_t* LevelSlot(int32_t map, int32_t level) {
  const MapRecord* record = Map(map);
  if (!record || level < 0 || level > record->levelCount) return nullptr;
  auto* table = static_cast<int32_t*>(BankRoom(record->levelTableBank, (int64_t{level} + 1) * 4));
  return table ? table + level : nullptr;
}

// A level bank's record, or null. Only a bank of the level type is a level:
// a slot may still name a level the host freed, whose number now holds
// another bank, and nothing of that bank is read or released.
MapLevelRecord* Level(int32_t bank) {
  if (bank <= 0 || VM_BankType(bank) != BANK_MAP_LEVEL) return nullptr;
  return static_cast<MapLevelRecord*>(BankRoom(bank, sizeof(MapLevelRecord)));
}

// A plain bank of rows x columns int32 cells (each factor an int32 plus 1, so
// the product fits an int64); a count that is negative or too big for an int32
// bank size makes no bank (0).
int32_t AllocCells(int64_t rows, int64_t columns) {
  const int64_t count = rows * columns;
  return count >= 0 && count <= INT32_MAX / 4 ? VM_Alloc(static_cast<int32_t>(count * 4)) : 0;
}

}  // namespace

}  // namespace qz::geometry

using namespace qz::geometry;

extern "C" {

QZ_API int32_t QZ_MapCreate(int32_t, int32_t levels) {
  const int32_t map = VM_TypedAlloc(sizeof(MapRecord), BANK_MAP, 0);
  if (map <= 0 || !Map(map)) return map;
  const int32_t table = AllocCells(int64_t{levels} + 1, 1);
  // A table whose storage cannot be had (a size out of reach makes none, 0)
  // would leave no map: both go, and no bank is named.
  if (table != 0 && !VM_BankPtr(table)) {
    VM_Free(table);
    VM_Free(map);
    return 0;
  }
  MapRecord* record = Map(map);
  record->levelCount = levels;
  record->levelTableBank = table;
  return map;
}

// Only answers whether the map has storage; its banks stay for the host to free.
QZ_API int32_t QZ_MapDelete(int32_t map) { return map > 0 && VM_BankPtr(map) ? 1 : 0; }

QZ_API int32_t QZ_MapDeleteLevel(int32_t map, int32_t level) {
  int32_t* slot = LevelSlot(map, level);
  if (!slot || *slot == 0) return 0;
  const int32_t bank = *slot;
  if (const MapLevelRecord* record = Level(bank)) {
    if (record->tileBank != 0) VM_Free(record->tileBank);
    VM_Free(bank);
  }
  if ((slot = LevelSlot(map, level))) *slot = 0;
  return 0;
}

QZ_API int32_t QZ_MapCreateLevel(int32_t map, int32_t level, int32_t width, int32_t height, int32_t deleteOnly) {
  const int32_t* slot = LevelSlot(map, level);
  if (!slot) return 0;
  if (*slot != 0) QZ_MapDeleteLevel(map, level);
  if (deleteOnly != 0) return 0;
  const int32_t bank = VM_TypedAlloc(sizeof(MapLevelRecord), BANK_MAP_LEVEL, 0);
  if (bank <= 0 || !Level(bank)) return 0;
  const int32_t tiles = AllocCells(int64_t{width} + 1, int64_t{height} + 1);
  // A level whose cells cannot be had is not made; the slot stays empty.
  if (tiles != 0 && !VM_BankPtr(tiles)) {
    VM_Free(tiles);
    VM_Free(bank);
    return 0;
  }
  MapLevelRecord* record = Level(bank);
  record->levelStatus = 1;
  record->width = width;
  record->height = height;
  record->tileBank = tiles;
  if (int32_t* fresh = LevelSlot(map, level)) *fresh = bank;
  return 0;
}

QZ_API MapLevelRecord* QZ_MapGetLevelPtr(int32_t map, int32_t level) {
  const int32_t* slot = LevelSlot(map, level);
  return slot ? Level(*slot) : nullptr;
}

QZ_API int32_t QZ_MapGetLevels(int32_t map) {
  const MapRecord* record = Map(map);
  return record ? record->levelCount : 0;
}

QZ_API int32_t QZ_MapGetLevelWidth(int32_t map, int32_t level) {
  const MapLevelRecord* record = QZ_MapGetLevelPtr(map, level);
  return record ? record->width : 0;
}

QZ_API int32_t QZ_MapGetLevelHeight(int32_t map, int32_t level) {
  const MapLevelRecord* record = QZ_MapGetLevelPtr(map, level);
  return record ? record->height : 0;
}

}  // extern "C"
