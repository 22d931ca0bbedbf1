// Mesh vertex projection into the projected-vertex cache.
#include <cmath>
#include <cstring>

#include "geometry/mesh_caches.h"
#include "memory/bank_table.h"

namespace qz::geometry {

namespace {

// One buffer serves the whole module. Each projection overwrites it from record 0, and records
// past the count ProjectMesh returns keep what an earlier call left, so a reader must stop at that
// count.
ProjectedVertex ProjectedCache[QZ_MESH_VERTEX_CAPACITY];

constexpr double kRadiansPerDegree = 3.1415926535 / 180.0;

struct Turn {
  float sine, cosine;
};

Turn TurnOf(float degrees) {
  const double radians = double(degrees) * kRadiansPerDegree;
  return {float(std::sin(radians)), float(std::cos(radians))};
}

// What a camera contributes; all zero without one.
struct CameraValues {
  // With zeros here Untransformed subtracts nothing and copies the positions. The zero turns are
  // no identity rotation, so they must not reach Projected, which runs only with a camera.
  float cx = 0, cy = 0, cz = 0;
  Turn alpha{0, 0}, beta{0, 0}, gamma{0, 0};
  float scaleX = 0, scaleY = 0, centreX = 0, centreY = 0;
};

CameraValues ValuesOf(const MeshCamera* camera) {
  CameraValues v;
  if (!camera) return v;
  v.cx = camera->x;
  v.cy = camera->y;
  v.cz = camera->z;
  v.alpha = TurnOf(WrapAngle(camera->angle1));
  // Taking 180 minus the angle makes angle2 = 0 look along +z: beta is then about sine 0, cosine
  // -1, and with the other angles 0 the orbit branch gives px = dx and depth = v.z - c.cz.
  v.beta = TurnOf(WrapAngle(180.0f - camera->angle2));
  v.gamma = TurnOf(WrapAngle(camera->angle3));
  v.scaleX = camera->scaleX;
  v.scaleY = camera->scaleY;
  v.centreX = camera->centreX;
  v.centreY = camera->centreY;
  return v;
}

void Untransformed(const MeshVertex* vertices, int32_t n, const CameraValues& c) {
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& v = vertices[i];
    ProjectedVertex& p = ProjectedCache[i];
    // This is the only path that sets tx and ty; after the others they still hold values from an
    // earlier call.
    p.sx = p.tx = v.x - c.cx;
    p.sy = p.ty = v.y - c.cy;
    p.depth = v.z - c.cz;
    std::memcpy(p.carried, v.carried, sizeof p.carried);
  }
}

// Writes the screen position of a camera-space point; tx and ty are kept.
inline void Place(ProjectedVertex& p, const MeshVertex& v, const CameraValues& c, float px, float py, float depth) {
  // Exactly zero depth skips the division. With scaleX 100, px 2 and centreX 50, depth 4 gives 100
  // and depth 0 gives 250. Negative depths do divide, which mirrors the point; WriteFace later
  // drops faces with a corner nearer than 1.
  if (depth == 0.0f) {
    p.sx = c.scaleX * px + c.centreX;
    p.sy = c.scaleY * py + c.centreY;
  } else {
    p.sx = c.scaleX * px / depth + c.centreX;
    p.sy = c.scaleY * py / depth + c.centreY;
  }
  p.depth = depth;
  std::memcpy(p.carried, v.carried, sizeof p.carried);
}

void Projected(const MeshVertex* vertices, int32_t n, const MeshCamera& camera, const CameraValues& c) {
  switch (camera.projection) {
    // Only x and y turn, about the camera position, and depth is the plain z distance. At 90
    // degrees the offset (1, 0) becomes about (0, 1).
    case QZ_CAMERA_ROLL: {
      // A fixed roll is the unturned view, not a collapse onto the centre.
      const Turn r = camera.rollFixed == 0 ? TurnOf(camera.angle3) : Turn{0.0f, 1.0f};
      for (int32_t i = 0; i < n; ++i) {
        const MeshVertex& v = vertices[i];
        const float dx = v.x - c.cx, dy = v.y - c.cy;
        Place(ProjectedCache[i], v, c, r.cosine * dx - r.sine * dy, r.sine * dx + r.cosine * dy, v.z - c.cz);
      }
      return;
    }
    case QZ_CAMERA_ORBIT:
      for (int32_t i = 0; i < n; ++i) {
        const MeshVertex& v = vertices[i];
        // y and z are taken as camera minus vertex, x as vertex minus camera, so a larger v.y
        // gives a smaller py when nothing is turned.
        const float dx = v.x - c.cx, ny = c.cy - v.y, nz = c.cz - v.z;
        // The turns build on each other, gamma first, then beta, then alpha; reordering them
        // changes the view.
        const float t1 = c.gamma.cosine * dx - c.gamma.sine * ny;
        const float t2 = c.gamma.sine * dx + c.gamma.cosine * ny;
        const float u = c.beta.sine * t1 + c.beta.cosine * nz;
        const float px = c.beta.sine * nz - c.beta.cosine * t1;
        const float depth = c.alpha.cosine * u + c.alpha.sine * t2;
        const float py = c.alpha.cosine * t2 - c.alpha.sine * u;
        Place(ProjectedCache[i], v, c, px, py, depth);
      }
      return;
    default:
      // An unknown mode leaves every point where the first one starts: the
      // screen centre at depth 0.
      for (int32_t i = 0; i < n; ++i) Place(ProjectedCache[i], vertices[i], c, 0.0f, 0.0f, 0.0f);
      return;
  }
}

// Without a camera a projection takes the vertices as they are.
void AsTheyAre(const MeshVertex* vertices, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& v = vertices[i];
    ProjectedVertex& p = ProjectedCache[i];
    p.sx = v.x;
    p.sy = v.y;
    p.depth = v.z;
    std::memcpy(p.carried, v.carried, sizeof p.carried);
  }
}

}  // namespace

ProjectedVertex* ProjectedVertices() { return ProjectedCache; }

float WrapAngle(float degrees) {
  double r = std::fmod(double(degrees), 360.0);
  // fmod keeps the sign of its argument, so -90 stays -90 and becomes 270 here. NaN fails the test
  // and is returned as NaN.
  if (r < 0) r += 360.0;
  return float(r);
}

const MeshRecord* MeshOf(int32_t bank) {
  const memory::BankEntry* row = memory::BankRow(bank);
  return row && row->size >= int32_t(sizeof(MeshRecord)) ? static_cast<const MeshRecord*>(row->data) : nullptr;
}

int32_t ProjectMesh(const MeshRecord& mesh, const MeshCamera* camera, bool project) {
  if (mesh.faceCount <= 0) return 0;
  const MeshVertex* vertices = nullptr;
  // The cap keeps writes inside the cache; RecordsIn then lowers the count to the whole records
  // the bank holds, and turns a negative count into 0.
  const int32_t count = mesh.vertexCount < QZ_MESH_VERTEX_CAPACITY ? mesh.vertexCount : QZ_MESH_VERTEX_CAPACITY;
  const int32_t n = RecordsIn(mesh.vertexBank, count, &vertices);
  if (n <= 0) return 0;
  const CameraValues c = ValuesOf(camera);
  // Without projection a camera contributes only its position; its angles, scale and centre go
  // unused.
  if (!project) {
    Untransformed(vertices, n, c);
  } else if (camera) {
    Projected(vertices, n, *camera, c);
  } else {
    AsTheyAre(vertices, n);
  }
  return n;
}

}  // namespace qz::geometry

using namespace qz::geometry;

extern "C" {

// The result is 1 even when the bank holds no mesh or no vertex was written.
QZ_API int32_t VM_MeshProjectVertex(int32_t meshBank, const MeshCamera* camera, int32_t project) {
  if (const MeshRecord* mesh = MeshOf(meshBank)) ProjectMesh(*mesh, camera, project != 0);
  return 1;
}

}  // extern "C"
