// Faces into the triangle cache: the depth, viewport and orientation tests,
// quads, and faces that would read or write outside the caches.
#include "mesh_fixture.h"

namespace qz::test {
namespace {

// Screen-space vertices, as a mesh without a camera takes them.
MeshVertex At(float x, float y, float depth) { return {x, y, depth, {}}; }

TEST_F(MeshTest, TrianglesAreWrittenWithTheirCorners) {
  SetVertices({At(10, 10, 5), At(50, 10, 5), At(10, 50, 5)});
  SetFaces({Face(0, 1, 2)});
  ASSERT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), 3);
  const TriangleVertex& t = Triangle(1);
  EXPECT_EQ(t.sx, 50.0f);
  EXPECT_EQ(t.sy, 10.0f);
  EXPECT_EQ(t.sz, 5.0f);
  EXPECT_EQ(t.tu, 1.0f);
  EXPECT_EQ(t.tv, 0.5f);
  EXPECT_EQ(t.color, 0xAA000001u);
  EXPECT_EQ(t.rhw, 0.0f);
  EXPECT_EQ(t.specular, 0u);
  Mesh().cullBackFaces = 1;  // orientation value 1600: dropped
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), 0);
}

TEST_F(MeshTest, FacesAreAcceptedOrDropped) {
  const struct {
    const char* name;
    std::vector<MeshVertex> vertices;
    MeshFace face;
    int32_t cull;
    int32_t count;
  } kCases[] = {
      {"one corner too near", {At(1, 1, 0.5f), At(5, 1, 5), At(1, 5, 5)}, Face(0, 1, 2), 0, 0},
      {"triangle at the far limit", {At(1, 1, 70000), At(5, 1, 70000), At(1, 5, 70000)}, Face(0, 1, 2), 0, 0},
      {"quad at the far limit",
       {At(1, 1, 70000), At(5, 1, 70000), At(5, 5, 70000), At(1, 5, 70000)},
       Face(0, 1, 2, 3),
       0,
       6},
      {"clockwise on the screen", {At(0, 0, 5), At(10, 0, 5), At(0, 10, 5)}, Face(0, 1, 2), 1, 0},
      {"anticlockwise", {At(0, 0, 5), At(0, 10, 5), At(10, 0, 5)}, Face(0, 1, 2), 1, 3},
      {"one corner in the viewport", {At(-50, -50, 5), At(5, 5, 5), At(-50, 5, 5)}, Face(0, 1, 2), 0, 3},
      {"all left of it", {At(-5, 5, 5), At(-1, 5, 5), At(-3, 9, 5)}, Face(0, 1, 2), 0, 0},
      {"corner on the right edge", {At(640, 5, 5), At(700, 5, 5), At(700, 9, 5)}, Face(0, 1, 2), 0, 3},
      {"quad, second half outside",
       {At(700, 0, 5), At(10, 5, 5), At(700, 10, 5), At(710, 5, 5)},
       Face(0, 1, 2, 3),
       0,
       3},
      {"quad, first half outside",
       {At(700, 0, 5), At(700, 10, 5), At(700, 20, 5), At(10, 10, 5)},
       Face(0, 1, 2, 3),
       0,
       0},
      {"unknown kind",
       {At(1, 1, 5), At(5, 1, 5), At(1, 5, 5)},
       [] {
         MeshFace f = Face(0, 1, 2);
         f.kind = 5;
         return f;
       }(),
       0,
       0},
      {"corner past the vertices", {At(1, 1, 5), At(5, 1, 5), At(1, 5, 5)}, Face(0, 1, 3), 0, 0},
      {"negative corner", {At(1, 1, 5), At(5, 1, 5), At(1, 5, 5)}, Face(0, -1, 2), 0, 0},
  };
  for (const auto& c : kCases) {
    SetVertices(c.vertices);
    SetFaces({c.face});
    Mesh().cullBackFaces = c.cull;
    EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), c.count) << c.name;
  }
}

TEST_F(MeshTest, QuadsSplitIntoTwoTriangles) {
  SetVertices({At(0, 0, 2), At(10, 0, 2), At(10, 10, 2), At(0, 10, 2)});
  SetFaces({Face(0, 1, 2, 3)});
  ASSERT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), 6);
  const float kX[] = {0, 10, 10, 0, 10, 0};
  const float kTu[] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Triangle(i).sx, kX[i]) << i;
    EXPECT_EQ(Triangle(i).tu, kTu[i]) << i;
  }
}

TEST_F(MeshTest, ThroughACameraAndTheViewportOfTheCurrentSurface) {
  // Orbit camera at the origin: (1, 1, 10) lands on (330, 230).
  MeshCamera camera{};
  camera.projection = QZ_CAMERA_ORBIT;
  camera.scaleX = camera.scaleY = 100.0f;
  camera.centreX = 320.0f;
  camera.centreY = 240.0f;
  SetVertices({At(1, 1, 10), At(1, -1, 10), At(-1, -1, 10)});
  SetFaces({Face(0, 1, 2)});
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, &camera), 3);
  EXPECT_NEAR(Triangle(0).sx, 330.0f, 1e-3);
  EXPECT_NEAR(Triangle(0).sy, 230.0f, 1e-3);
  QZ_SurfaceSetViewport(screen_, 0, 0, 300, 480);  // the face lies right of it
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, &camera), 0);
  // Without a current surface no face is dropped for the viewport.
  QZ_SetCurrentSurface(0);
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, &camera), 3);
}

TEST_F(MeshTest, BadMeshesWriteNothing) {
  SetVertices({At(1, 1, 5), At(5, 1, 5), At(1, 5, 5)});
  SetFaces({Face(0, 1, 2)});
  EXPECT_EQ(VM_MeshTranslateToVertexCache(0, nullptr), 0);
  Mesh().faceBank = 63;
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), 0);
  SetFaces({});
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), 0);
  SetFaces({Face(0, 1, 2)});
  Mesh().faceCount = 1000;  // more than the face bank holds
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), 3);
  const int32_t small = VM_Alloc(8);  // too small for a mesh record
  EXPECT_EQ(VM_MeshTranslateToVertexCache(small, nullptr), 0);
}

TEST_F(MeshTest, TheTriangleCacheIsNeverOverrun) {
  SetVertices({At(0, 0, 2), At(0, 10, 2), At(10, 0, 2), At(10, 10, 2)});
  // Quads of two triangles each: one more than the cache holds.
  const int32_t quads = QZ_MESH_TRIANGLE_VERTEX_CAPACITY / 6 + 1;
  SetFaces(std::vector<MeshFace>(size_t(quads), Face(0, 1, 3, 2)));
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), QZ_MESH_TRIANGLE_VERTEX_CAPACITY);
  // A triangle first leaves room for one triangle of the last quad only.
  std::vector<MeshFace> faces(size_t(quads), Face(0, 1, 3, 2));
  faces[0] = Face(0, 1, 2);
  SetFaces(faces);
  EXPECT_EQ(VM_MeshTranslateToVertexCache(mesh_, nullptr), QZ_MESH_TRIANGLE_VERTEX_CAPACITY);
}

}  // namespace
}  // namespace qz::test
