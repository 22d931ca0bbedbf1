/* QZ geometry: mesh projection, tile-map storage and line-segment intersection. */
#ifndef QZ_GEOMETRY_H
#define QZ_GEOMETRY_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* ---- Mesh projection (geometry/) ----
   A mesh is a bank holding a MeshRecord; its vertices and faces are arrays in
   two further banks. VM_MeshProjectVertex fills the library's projected-vertex
   cache (one record per vertex, indexed like the mesh's vertices);
   VM_MeshTranslateToVertexCache projects and then writes the visible faces as
   triangles, three TriangleVertex records each, into the triangle cache, whose
   records have the layout of a transformed-and-lit vertex.

   Both caches are fixed arrays that live as long as the library and are
   overwritten from record 0 by every call. What never fits is cut, never
   written past:
   - only the first QZ_MESH_VERTEX_CAPACITY vertices are projected, and no
     more vertices or faces are read than their banks hold;
   - a face whose corner names a vertex that was not projected by this call
     (negative, past vertexCount, past the cache or past the vertex bank) is
     skipped;
   - the walk stops at the first triangle that would not fit the triangle
     cache, so the count returned stays a multiple of 3.
   A vertex bank that does not exist projects nothing (and so no face is
   emitted). Banks are found by number; their type is not examined. */

/* Cache capacities, in records. */
enum { QZ_MESH_VERTEX_CAPACITY = 100000, QZ_MESH_TRIANGLE_VERTEX_CAPACITY = 300000 };

/* Face kinds; any other kind is skipped. */
enum { QZ_FACE_TRIANGLE = 3, QZ_FACE_QUAD = 4 };

/* Camera projection modes (MeshCamera.projection); any other mode puts every
   vertex on the screen centre at depth 0. */
enum {
  QZ_CAMERA_ROLL = 0, /* turns x and y by angle3 around the camera; depth z - cz */
  QZ_CAMERA_ORBIT = 1 /* the full view of the three angles: looks along +z, y up */
};

/* The data of a mesh bank (the host builds it; words 0, 1, 3, 6, 8 are its own). */
typedef struct MeshRecord {
  uint8_t host0[8];
  int32_t vertexCount; /* MeshVertex records in vertexBank */
  uint8_t host3[4];
  int32_t vertexBank;
  int32_t faceCount; /* MeshFace records in faceBank; nothing is done unless above 0 */
  uint8_t host6[4];
  int32_t faceBank;
  uint8_t host8[4];
  int32_t cullBackFaces; /* non-zero: drop faces whose screen corners turn clockwise */
} MeshRecord;

typedef struct MeshVertex {
  float x, y, z;
  uint32_t carried[3]; /* copied unchanged into the projected vertex */
} MeshVertex;

typedef struct FaceCorner {
  int32_t vertex; /* index into the vertex array and the projected-vertex cache */
  float tu, tv;   /* copied (as bits) into the triangle vertex */
  uint32_t color; /* copied into the triangle vertex */
  uint8_t reserved[4];
} FaceCorner;

typedef struct MeshFace {
  int32_t kind; /* QZ_FACE_TRIANGLE (corners 0-2) or QZ_FACE_QUAD */
  FaceCorner corners[4];
} MeshFace;

/* A camera, passed by pointer (null for none). */
typedef struct MeshCamera {
  uint8_t host0[4];
  float x, y, z;                /* position */
  float angle1, angle2, angle3; /* degrees */
  uint8_t host7[12];
  int32_t projection;     /* QZ_CAMERA_ROLL or QZ_CAMERA_ORBIT */
  int32_t rollFixed;      /* QZ_CAMERA_ROLL only: non-zero leaves x and y unturned */
  float scaleX, scaleY;   /* multiply x and y after the perspective divide */
  float centreX, centreY; /* added after the scale */
} MeshCamera;

/* A record of the projected-vertex cache. */
typedef struct ProjectedVertex {
  float sx, sy; /* screen position (x - cx, y - cy when not projecting) */
  float tx, ty; /* x - cx, y - cy: written only when not projecting */
  float depth;  /* camera-space depth (z - cz when not projecting) */
  uint32_t carried[3];
} ProjectedVertex;

/* A record of the triangle cache: a transformed-and-lit vertex. */
typedef struct TriangleVertex {
  float sx, sy;
  float sz;  /* the corner's depth, unscaled */
  float rhw; /* never written */
  uint32_t color;
  uint32_t specular; /* never written */
  float tu, tv;
} TriangleVertex;

QZ_ILP32_LAYOUT(sizeof(MeshRecord) == 40);
QZ_ILP32_LAYOUT(offsetof(MeshRecord, vertexCount) == 8);
QZ_ILP32_LAYOUT(offsetof(MeshRecord, vertexBank) == 16);
QZ_ILP32_LAYOUT(offsetof(MeshRecord, faceCount) == 20);
QZ_ILP32_LAYOUT(offsetof(MeshRecord, faceBank) == 28);
QZ_ILP32_LAYOUT(offsetof(MeshRecord, cullBackFaces) == 36);
QZ_ILP32_LAYOUT(sizeof(MeshVertex) == 24);
QZ_ILP32_LAYOUT(offsetof(MeshVertex, carried) == 12);
QZ_ILP32_LAYOUT(sizeof(FaceCorner) == 20);
QZ_ILP32_LAYOUT(offsetof(FaceCorner, color) == 12);
QZ_ILP32_LAYOUT(sizeof(MeshFace) == 84);
QZ_ILP32_LAYOUT(offsetof(MeshFace, corners) == 4);
QZ_ILP32_LAYOUT(sizeof(MeshCamera) == 64);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, x) == 4);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, angle1) == 16);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, angle3) == 24);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, projection) == 40);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, rollFixed) == 44);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, scaleX) == 48);
QZ_ILP32_LAYOUT(offsetof(MeshCamera, centreX) == 56);
QZ_ILP32_LAYOUT(sizeof(ProjectedVertex) == 32);
QZ_ILP32_LAYOUT(offsetof(ProjectedVertex, depth) == 16);
QZ_ILP32_LAYOUT(offsetof(ProjectedVertex, carried) == 20);
QZ_ILP32_LAYOUT(sizeof(TriangleVertex) == 32);
QZ_ILP32_LAYOUT(offsetof(TriangleVertex, color) == 16);
QZ_ILP32_LAYOUT(offsetof(TriangleVertex, tu) == 24);

/* Fills the projected-vertex cache with the mesh's vertices relative to the
   camera; with project non-zero also turned into the camera's view and
   divided by depth (a depth of exactly 0 is not divided). Without a camera
   the vertices are taken as they are (sx = x, sy = y, depth = z). Does
   nothing when the mesh's faceCount is not above 0. Returns 1. */
QZ_API int32_t VM_MeshProjectVertex(int32_t meshBank, const MeshCamera* camera, int32_t project);
/* Projects the mesh (through the camera when one is given) and writes its
   visible faces into the triangle cache: triangles with every depth in
   [1, 70000), quads (split into corners 0-1-2 and 0-2-3) with every depth at
   least 1; faces wholly beyond one side of the current viewport are dropped
   (with no current surface none is), and, with cullBackFaces, those that
   turn clockwise on the screen. Returns the records written (a multiple of
   3), 0 when the mesh or its face bank does not exist. */
QZ_API int32_t VM_MeshTranslateToVertexCache(int32_t meshBank, const MeshCamera* camera);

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
  int32_t levelStatus; /* 1 once the level is made */
  uint8_t host4[4];    /* zero at creation */
  int32_t width;
  int32_t height;
  uint8_t host16[4]; /* zero at creation */
  int32_t tileBank;  /* plain bank of (width + 1) x (height + 1) int32 cells */
  uint8_t host24[4]; /* zero at creation */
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
QZ_API int32_t QZ_MapCreateLevel(int32_t map, int32_t level, int32_t width, int32_t height, int32_t deleteOnly);
/* Releases a level and its cells and empties the slot (a slot naming a bank
   that is not a level releases nothing); returns 0. */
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
