/* QZ geometry: tile-map storage and line-segment intersection. */
#ifndef QZ_GEOMETRY_H
#define QZ_GEOMETRY_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* ---- Tile maps ---- */

/* The storage of a map bank (type 13). */
typedef struct MapRecord {
  uint8_t host[8];        /* zero at creation; the host's own words */
  int32_t levelCount;     /* highest level index: slots 0 to levelCount exist */
  int32_t levelTableBank; /* plain bank of levelCount + 1 int32 level bank numbers (0 = empty) */
} MapRecord;

QZ_ILP32_LAYOUT(sizeof(MapRecord) == 16);
QZ_ILP32_LAYOUT(offsetof(MapRecord, levelCount) == 8);
QZ_ILP32_LAYOUT(offsetof(MapRecord, levelTableBank) == 12);

/* The storage of a map level bank (type 14). */
typedef struct MapLevelRecord {
  int32_t levelStatus;  /* 1 once the level is made */
  uint8_t host4[4];     /* zero at creation */
  int32_t width;
  int32_t height;
  uint8_t host16[4];    /* zero at creation */
  int32_t tileBank;     /* plain bank of (width + 1) x (height + 1) int32 cells */
  uint8_t host24[4];    /* zero at creation */
} MapLevelRecord;

QZ_ILP32_LAYOUT(sizeof(MapLevelRecord) == 28);
QZ_ILP32_LAYOUT(offsetof(MapLevelRecord, width) == 8);
QZ_ILP32_LAYOUT(offsetof(MapLevelRecord, height) == 12);
QZ_ILP32_LAYOUT(offsetof(MapLevelRecord, tileBank) == 20);

/* Makes a map with empty level slots 0 to levels; returns its bank number
   (the allocator's failure result when no bank could be made, 0 when the storage
   of its level table could not be). */
QZ_API int32_t QZ_MapCreate(int32_t ignored, int32_t levels);
/* 1 when the map exists, else 0; releases nothing (the host frees the banks). */
QZ_API int32_t QZ_MapDelete(int32_t map);
/* Empties a level slot and, unless deleteOnly, makes a fresh level of zero cells in it (the
   slot stays empty when they cannot be had); returns 0. */
QZ_API int32_t QZ_MapCreateLevel(int32_t map, int32_t level, int32_t width, int32_t height,
                                 int32_t deleteOnly);
/* Releases a level and its cells and empties the slot; returns 0. */
QZ_API int32_t QZ_MapDeleteLevel(int32_t map, int32_t level);
/* The level's record, or null for an empty slot or a bad map or index. */
QZ_API MapLevelRecord* QZ_MapGetLevelPtr(int32_t map, int32_t level);
/* The highest level index, or 0. */
QZ_API int32_t QZ_MapGetLevels(int32_t map);
/* The level's width, or 0. */
QZ_API int32_t QZ_MapGetLevelWidth(int32_t map, int32_t level);
/* The level's height, or 0. */
QZ_API int32_t QZ_MapGetLevelHeight(int32_t map, int32_t level);

/* ---- Line intersection ---- */

/* A segment from (x1, y1) to (x2, y2). */
typedef struct LineRecord {
  float x1, y1, x2, y2;
} LineRecord;

QZ_ILP32_LAYOUT(sizeof(LineRecord) == 16);

typedef struct PointRecord {
  float x, y;
} PointRecord;

QZ_ILP32_LAYOUT(sizeof(PointRecord) == 8);

/* 1 when the segments meet (end points included), else 0; parallel,
   collinear and zero-length segments never meet. */
QZ_API int32_t Math_LinesHit(const LineRecord* a, const LineRecord* b);
/* As Math_LinesHit, and on 1 writes the meeting point to p (untouched on 0). */
QZ_API int32_t Math_LinesIntersect(const LineRecord* a, const LineRecord* b, PointRecord* p);

QZ_END_DECLS

#endif
