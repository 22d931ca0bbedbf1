// The two module-wide mesh caches and the projection step they share; the
// accessors are internal (tests read the caches through them).
#ifndef QZ_GEOMETRY_MESH_CACHES_H
#define QZ_GEOMETRY_MESH_CACHES_H

#include <cstdint>

#include "qz_geometry.h"

#include "memory/bank_table.h"

namespace qz::geometry {

// The projected-vertex cache (QZ_MESH_VERTEX_CAPACITY records).
ProjectedVertex* ProjectedVertices();
// The triangle cache (QZ_MESH_TRIANGLE_VERTEX_CAPACITY records).
TriangleVertex* TriangleVertices();

// Projects a mesh into the projected-vertex cache; returns how many vertices
// this call wrote (records 0 to the result - 1), 0 when it wrote none.
int32_t ProjectMesh(const MeshRecord& mesh, const MeshCamera* camera, bool project);

// The records of type T a bank holds, at most count; 0 when it does not exist.
template <class T>
int32_t RecordsIn(int32_t bank, int32_t count, const T** out) {
  const memory::BankEntry* row = memory::BankRow(bank);
  if (!row || count <= 0) return 0;
  *out = static_cast<const T*>(row->data);
  const int32_t fit = row->size / int32_t(sizeof(T));
  return count < fit ? count : fit;
}

// The mesh record of a bank that exists and holds one; null otherwise.
const MeshRecord* MeshOf(int32_t bank);

// The angle in [0, 360): the remainder in double precision, plus 360 when
// negative (a tiny negative angle thus becomes 360.0f).
float WrapAngle(float degrees);

}  // namespace qz::geometry

#endif
