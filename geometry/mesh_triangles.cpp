// Mesh faces into the triangle cache: depth, viewport and orientation tests,
// quads split in two.
#include <cmath>
#include <initializer_list>

#include "geometry/mesh_caches.h"
#include "gfx/current_surface.h"

namespace qz::geometry {

namespace {

TriangleVertex TriangleCache[QZ_MESH_TRIANGLE_VERTEX_CAPACITY];

constexpr float kNearDepth = 1.0f;
constexpr float kFarDepth = 70000.0f;

struct Bounds {
  float left, top, right, bottom;
};

// The viewport faces are tested against: the current surface's, or one that
// holds every point when there is no current surface.
Bounds FaceBounds() {
  if (const gfx::CurrentSurfaceState* c = gfx::CurrentTarget()) {
    const Viewport& v = *c->currentViewport;
    return {float(v.left), float(v.top), float(v.right), float(v.bottom)};
  }
  return {-INFINITY, -INFINITY, INFINITY, INFINITY};
}

// False when every corner lies beyond the same side; a corner on an edge is inside.
template <int N>
bool InView(const Bounds& b, const ProjectedVertex* const (&p)[N]) {
  bool right = true, left = true, below = true, above = true;
  for (const ProjectedVertex* v : p) {
    right = right && v->sx > b.right;
    left = left && v->sx < b.left;
    below = below && v->sy > b.bottom;
    above = above && v->sy < b.top;
  }
  return !(right || left || below || above);
}

bool TurnsClockwise(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  return (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy) > 0;
}

class TriangleWriter {
 public:
  // False (nothing written) when the triangle does not fit the cache.
  bool Emit(const MeshFace& face, int i0, int i1, int i2) {
    if (count_ > QZ_MESH_TRIANGLE_VERTEX_CAPACITY - 3) return false;
    for (int i : {i0, i1, i2}) {
      const FaceCorner& corner = face.corners[i];
      const ProjectedVertex& p = ProjectedVertices()[corner.vertex];
      TriangleVertex& t = TriangleCache[count_++];
      t.sx = p.sx;
      t.sy = p.sy;
      t.sz = p.depth;
      t.color = corner.color;
      t.tu = corner.tu;
      t.tv = corner.tv;
    }
    return true;
  }
  int32_t Count() const { return count_; }

 private:
  int32_t count_ = 0;
};

// Writes a face's triangles; false when the cache is full.
bool WriteFace(const MeshFace& face, int32_t projected, bool cull, const Bounds& bounds, TriangleWriter& out) {
  const int corners = face.kind == QZ_FACE_TRIANGLE ? 3 : face.kind == QZ_FACE_QUAD ? 4 : 0;
  const ProjectedVertex* p[4] = {};
  for (int i = 0; i < corners; ++i) {
    const int32_t vertex = face.corners[i].vertex;
    // Only vertices this call projected are read.
    if (vertex < 0 || vertex >= projected) return true;
    p[i] = &ProjectedVertices()[vertex];
    if (!(p[i]->depth >= kNearDepth)) return true;
    if (face.kind == QZ_FACE_TRIANGLE && !(p[i]->depth < kFarDepth)) return true;
  }
  if (corners == 0 || (cull && TurnsClockwise(*p[0], *p[1], *p[2]))) return true;
  const ProjectedVertex* const first[3] = {p[0], p[1], p[2]};
  if (!InView(bounds, first)) return true;
  if (!out.Emit(face, 0, 1, 2)) return false;
  if (face.kind == QZ_FACE_QUAD) {
    const ProjectedVertex* const second[3] = {p[0], p[2], p[3]};
    if (InView(bounds, second)) return out.Emit(face, 0, 2, 3);
  }
  return true;
}

}  // namespace

TriangleVertex* TriangleVertices() { return TriangleCache; }

}  // namespace qz::geometry

using namespace qz::geometry;

extern "C" {

QZ_API int32_t VM_MeshTranslateToVertexCache(int32_t meshBank, const MeshCamera* camera) {
  const MeshRecord* mesh = MeshOf(meshBank);
  if (!mesh || mesh->faceCount <= 0) return 0;
  const int32_t projected = ProjectMesh(*mesh, camera, camera != nullptr);
  const MeshFace* faces = nullptr;
  const int32_t faceCount = RecordsIn(mesh->faceBank, mesh->faceCount, &faces);
  const Bounds bounds = FaceBounds();
  const bool cull = mesh->cullBackFaces != 0;
  TriangleWriter out;
  for (int32_t f = 0; f < faceCount; ++f) {
    if (!WriteFace(faces[f], projected, cull, bounds, out)) break;
  }
  return out.Count();
}

}  // extern "C"
