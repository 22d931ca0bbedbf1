// Projection of a 10000-vertex, 20000-face mesh through an orbit camera:
// the vertices alone, and vertices and faces into the triangle cache.
#include <cstring>
#include <random>

#include "qz_geometry.h"
#include "qz_memory.h"

#include "draw_scene.h"

namespace qz::bench {

namespace {

// One more face than vertex pair would suggest: the 99 x 99 cells yield 19602 triangles, so the
// count of 20000 makes MakeMesh repeat some cells.
constexpr int32_t kVertices = 10000, kFaces = 20000;

// A grid of 100 x 100 vertices in front of the camera, two triangles per cell.
int32_t MakeMesh() {
  // The banks hold whole arrays of records, so sizes are in bytes: count times record size.
  const int32_t vertexBank = VM_Alloc(kVertices * int32_t(sizeof(MeshVertex)));
  auto* v = static_cast<MeshVertex*>(VM_BankPtr(vertexBank));
  std::mt19937 random(3);
  for (int32_t i = 0; i < kVertices; ++i) {
    // x and y run from -50 to 49 and z from 100 to 149; vertex 250 gets x = 0 and y = -48.
    v[i] = {float(i % 100) - 50.0f, float(i / 100) - 50.0f, 100.0f + float(random() % 50), {}};
  }
  const int32_t faceBank = VM_Alloc(kFaces * int32_t(sizeof(MeshFace)));
  auto* f = static_cast<MeshFace*>(VM_BankPtr(faceBank));
  for (int32_t i = 0; i < kFaces; ++i) {
    // Two successive faces share a cell. The modulo keeps indices in range: face 19602 has i / 2 =
    // 9801 and starts again at cell 0. The last cell has a = 9898, so its far corner a + 101 is
    // 9999, the last vertex.
    const int32_t cell = (i / 2) % (99 * 99), x = cell % 99, y = cell / 99, a = y * 100 + x;
    // Both triangles share the diagonal from a + 1 to a + 100 and wind the same way.
    const int32_t corners[2][3] = {{a, a + 1, a + 100}, {a + 1, a + 101, a + 100}};
    f[i].kind = QZ_FACE_TRIANGLE;
    for (int c = 0; c < 3; ++c) f[i].corners[c].vertex = corners[i % 2][c];
  }
  // The record refers to its arrays by bank number, so the mesh number alone is enough for the
  // callers.
  const int32_t mesh = VM_Alloc(int32_t(sizeof(MeshRecord)));
  auto* m = static_cast<MeshRecord*>(VM_BankPtr(mesh));
  m->vertexCount = kVertices;
  m->vertexBank = vertexBank;
  m->faceCount = kFaces;
  m->faceBank = faceBank;
  return mesh;
}

MeshCamera Camera() {
  // Zeroes the fields not set below.
  MeshCamera c{};
  c.projection = QZ_CAMERA_ORBIT;
  c.angle1 = 10.0f;
  c.angle2 = 5.0f;
  c.angle3 = 15.0f;
  c.scaleX = c.scaleY = 400.0f;
  c.centreX = 320.0f;
  c.centreY = 240.0f;
  return c;
}

void Register() {
  benchmark::RegisterBenchmark("mesh-project/10000-vertices/qz", [](benchmark::State& s) {
    const int32_t screen = OpenScreen(4);
    const int32_t mesh = MakeMesh();
    const MeshCamera camera = Camera();
    for (auto _ : s) benchmark::DoNotOptimize(VM_MeshProjectVertex(mesh, &camera, 1));
    s.SetItemsProcessed(s.iterations() * kVertices);
    CloseScreen(screen);
  });
  benchmark::RegisterBenchmark("mesh-translate/20000-faces/qz", [](benchmark::State& s) {
    const int32_t screen = OpenScreen(4);
    const int32_t mesh = MakeMesh();
    const MeshCamera camera = Camera();
    int32_t written = 0;
    // Keeps the last pass's return value for the counter reported after the loop.
    for (auto _ : s) benchmark::DoNotOptimize(written = VM_MeshTranslateToVertexCache(mesh, &camera));
    s.SetItemsProcessed(s.iterations() * kVertices);
    s.counters["triangle_vertices"] = written;
    CloseScreen(screen);
  });
}

const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace qz::bench
