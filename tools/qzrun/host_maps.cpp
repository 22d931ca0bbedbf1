// qzrun's tile map and line opcodes: maps and levels made by the library,
// cells read and written through its level records, drawn with image blits.
#include <algorithm>

#include "qz_geometry.h"
#include "qz_gfx.h"
#include "qz_memory.h"

#include "tools/qzrun/display.h"
#include "tools/qzrun/machine.h"

namespace qz::qzrun {
namespace {

// Makes tile maps and their levels, reads and writes single cells, draws a level as tiles and
// tests whether two lines meet. MAP_NEW registers a map with Machine, MAP_LEVEL then makes its
// levels one at a time, and only after that can cells be used. MAP_SET, MAP_GET and MAP_DRAW reach
// the cells through LevelCells, which checks the map, the level number and that the level was
// made.
constexpr int32_t kMaxLevels = 255;
constexpr int64_t kMaxCells = int64_t{1} << 24;

int32_t Map(const Machine& m, size_t k) {
  const int32_t map = m.Int(k);
  if (!m.HasMap(map)) throw HostError{"map " + std::to_string(map) + " names no map of this program"};
  return map;
}

int32_t LevelIndex(const Machine& m, int32_t map, size_t k) {
  const int32_t level = m.Int(k);
  // The library's count is the number of the last level, so it is itself allowed: a map made with
  // 2 has levels 0, 1 and 2.
  if (level < 0 || level > QZ_MapGetLevels(map))
    throw HostError{"map " + std::to_string(map) + " has no level " + std::to_string(level) + " (0 to " +
                    std::to_string(QZ_MapGetLevels(map)) + ")"};
  return level;
}

// A level's cells: row y starts at y * (width + 1), as the library sizes them.
struct Cells {
  int32_t width, height;
  int32_t* cells;
  // Each row holds one more entry than the width: at width 10, cell (3, 2) is entry 2 * 11 + 3 =
  // 25. Nothing is checked here, so callers go through Inside or Wrap first.
  int32_t& At(int32_t x, int32_t y) const { return cells[static_cast<size_t>(y) * (width + 1) + x]; }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Takes the map from operand k and the level from operand k + 1. The result points into the
// level's own bank, so a write through At changes the map itself.
Cells LevelCells(const Machine& m, size_t k) {
  const int32_t map = Map(m, k);
  const int32_t level = LevelIndex(m, map, k + 1);
  const MapLevelRecord* record = QZ_MapGetLevelPtr(map, level);
  if (!record)
    throw HostError{"level " + std::to_string(level) + " of map " + std::to_string(map) + " is not made (MAP_LEVEL)"};
  return {record->width, record->height, static_cast<int32_t*>(VM_BankPtr(record->tileBank))};
}

int32_t Wrap(int64_t value, int32_t size) {
  // The remainder takes the sign of value, so negative ones are moved up by size: -1 in a level 10
  // wide gives column 9. The size must be at least 1, as MAP_LEVEL ensures.
  const int64_t r = value % size;
  return static_cast<int32_t>(r < 0 ? r + size : r);
}

// Cell (cx, cy) goes to (V.left + cx * w - scrollX, V.top + cy * h - scrollY),
// the level repeating in both directions; each cell the tile of that number,
// counted across the image's rows of tiles.
void DrawLevel(const Machine& m) {
  const Cells level = LevelCells(m, 0);
  const int32_t tiles = m.Image(2);
  const int32_t w = m.Int(3), h = m.Int(4);
  // Only whole tiles count, so an image 70 wide holds 4 tiles of 16. A tile size of 0 or less
  // gives 0 here without dividing and is refused below.
  const int32_t across = w > 0 ? QZ_SurfaceWidth(tiles) / w : 0, down = h > 0 ? QZ_SurfaceHeight(tiles) / h : 0;
  if (across < 1 || down < 1)
    throw HostError{"tiles of " + std::to_string(w) + " x " + std::to_string(h) + " do not fit image " +
                    std::to_string(tiles)};
  if (!QZ_GetCurrentSurface()) throw HostError{"there is no current surface (SURFACE chooses one)"};
  const Viewport v = *QZ_SurfaceGetViewportPtr(QZ_GetCurrentSurface());
  const int64_t scrollX = m.Int(5), scrollY = m.Int(6);
  // Rounds down for negative scrolls too, so the cell cut by the left edge is drawn: at scroll -5
  // and w 16 the first column is -(20 / 16) = -1, placed at -16 + 5 = -11.
  const int64_t firstX = scrollX >= 0 ? scrollX / w : -((-scrollX + w - 1) / w);
  const int64_t firstY = scrollY >= 0 ? scrollY / h : -((-scrollY + h - 1) / h);
  // Goes on while a cell starts before the bottom edge, so the last row may be cut by it. The
  // 64-bit sums keep extreme scroll values from overflowing.
  for (int64_t cy = firstY; (cy * h - scrollY) < v.bottom - v.top; ++cy) {
    for (int64_t cx = firstX; (cx * w - scrollX) < v.right - v.left; ++cx) {
      const int32_t tile = level.At(Wrap(cx, level.width), Wrap(cy, level.height));
      // Negative cells are empty, and numbers past the image's last whole tile are skipped as
      // well.
      if (tile < 0 || tile >= across * down) continue;
      // With 4 tiles across and tiles of 16 x 16, tile 7 starts at (7 % 4 * 16, 7 / 4 * 16) = (48,
      // 16).
      int32_t rect[4] = {tile % across * w, tile / across * h, 0, 0};
      rect[2] = rect[0] + w;
      rect[3] = rect[1] + h;
      QZ_ImageBltRect(tiles, rect, static_cast<int32_t>(v.left + cx * w - scrollX),
                      static_cast<int32_t>(v.top + cy * h - scrollY), QZ_BLIT_MASKED);
    }
  }
}

}  // namespace

Flow CarryMapNew(Machine& m) {
  const int32_t levels = m.Int(1);
  if (levels < 0 || levels > kMaxLevels)
    throw HostError{"a map's last level is 0 to " + std::to_string(kMaxLevels) + ", not " + std::to_string(levels)};
  const int32_t map = QZ_MapCreate(0, levels);
  if (map <= 0) throw HostError{"not enough memory for a map"};
  m.AddMap(map);
  m.Set(0, map);
  return Flow::Next;
}

Flow CarryMapLevel(Machine& m) {
  const int32_t map = Map(m, 0), level = LevelIndex(m, map, 1), w = m.Int(2), h = m.Int(3);
  // The limit counts the extra column and row: 4095 x 4095 needs 4096 * 4096 cells, exactly
  // kMaxCells, and passes, while 4096 x 4095 does not. Widening before the addition keeps the
  // product from overflowing.
  if (w < 1 || h < 1 || (int64_t{w} + 1) * (int64_t{h} + 1) > kMaxCells)
    throw HostError{"a level of " + std::to_string(w) + " x " + std::to_string(h) + " cells cannot be made"};
  QZ_MapCreateLevel(map, level, w, h, 0);
  const MapLevelRecord* record = QZ_MapGetLevelPtr(map, level);
  // The bank is checked along with the record because LevelCells later hands out its pointer
  // without a check.
  if (!record || !VM_BankPtr(record->tileBank)) throw HostError{"not enough memory for a map level"};
  return Flow::Next;
}

Flow CarryMapSet(Machine& m) {
  const Cells level = LevelCells(m, 0);
  const int32_t x = m.Int(2), y = m.Int(3);
  if (!level.Inside(x, y))
    throw HostError{"cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the level's " +
                    std::to_string(level.width) + " x " + std::to_string(level.height)};
  level.At(x, y) = m.Int(4);
  return Flow::Next;
}

Flow CarryMapGet(Machine& m) {
  const Cells level = LevelCells(m, 1);
  const int32_t x = m.Int(3), y = m.Int(4);
  // Reading outside the level is no error, unlike writing in MAP_SET. A cell that itself holds -1
  // gives the same answer.
  m.Set(0, level.Inside(x, y) ? level.At(x, y) : -1);
  return Flow::Next;
}

Flow CarryMapDraw(Machine& m) {
  m.GetDisplay().RequireScreen();
  DrawLevel(m);
  return Flow::Next;
}

Flow CarryLinesHit(Machine& m) {
  const LineRecord a{m.Float(1), m.Float(2), m.Float(3), m.Float(4)};
  const LineRecord b{m.Float(5), m.Float(6), m.Float(7), m.Float(8)};
  m.Set(0, Math_LinesHit(&a, &b));
  return Flow::Next;
}

}  // namespace qz::qzrun
