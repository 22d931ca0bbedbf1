// Vertex projection against values worked out by hand.
#include <cmath>

#include "mesh_fixture.h"

namespace qz::test {
namespace {

// Puts one or two vertices in a mesh, projects them with or without a camera, and reads the
// results from the shared projected-vertex cache. That cache outlives a call, so tests that expect
// no write first plant a known value in it. The camera built here scales by 100 around (320, 240),
// from which the expected screen positions follow.
MeshCamera Camera(float x, float y, float z, int32_t projection) {
  MeshCamera c{};
  c.x = x;
  c.y = y;
  c.z = z;
  c.projection = projection;
  c.scaleX = c.scaleY = 100.0f;
  c.centreX = 320.0f;
  c.centreY = 240.0f;
  return c;
}

TEST_F(MeshTest, WithoutProjectionVerticesMoveByTheCamera) {
  SetVertices({{11, 22, 33, {7, 8, 9}}});
  // A mesh without faces projects nothing, so even a single vertex needs one.
  SetFaces({Face(0, 0, 0)});
  const MeshCamera camera = Camera(10, 20, 30, QZ_CAMERA_ORBIT);
  // With 0 as the last argument the camera position is subtracted and nothing is scaled or
  // divided: 11 - 10 gives 1.
  EXPECT_EQ(VM_MeshProjectVertex(mesh_, &camera, 0), 1);
  const ProjectedVertex& p = Projected(0);
  EXPECT_EQ(p.sx, 1.0f);
  EXPECT_EQ(p.tx, 1.0f);
  EXPECT_EQ(p.sy, 2.0f);
  EXPECT_EQ(p.ty, 2.0f);
  EXPECT_EQ(p.depth, 3.0f);
  EXPECT_EQ(p.carried[0], 7u);
  EXPECT_EQ(p.carried[2], 9u);
}

// Orbit mode flips y, roll mode does not. Orbit takes (1, 1, 10) to 320 + 100 * 1 / 10 = 330 and
// 240 - 10 = 230; roll at depth 0 skips the division and gives 420 and 340.
TEST_F(MeshTest, ProjectionByModeAndAngle) {
  const struct {
    const char* name;
    int32_t projection, rollFixed;
    float a1, a2, a3;
    MeshVertex vertex;
    float sx, sy, depth;
  } kCases[] = {
      {"orbit looking along +z", QZ_CAMERA_ORBIT, 0, 0, 0, 0, {1, 1, 10, {}}, 330, 230, 10},
      {"roll, depth 0 not divided", QZ_CAMERA_ROLL, 0, 0, 0, 0, {1, 1, 0, {}}, 420, 340, 0},
      {"orbit, angles wrapped", QZ_CAMERA_ORBIT, 0, 720, 360, -360, {1, 1, 10, {}}, 330, 230, 10},
      {"orbit turned by angle3 90", QZ_CAMERA_ORBIT, 0, 0, 0, 90, {1, 0, 10, {}}, 320, 250, 10},
      {"roll 90", QZ_CAMERA_ROLL, 0, 0, 0, 90, {2, 0, 4, {}}, 320, 290, 4},
      {"roll fixed: unturned", QZ_CAMERA_ROLL, 1, 0, 0, 90, {2, 0, 4, {}}, 370, 240, 4},
      {"unknown mode: the centre", 7, 0, 0, 0, 0, {5, 5, 5, {}}, 320, 240, 0},
  };
  for (const auto& c : kCases) {
    SetVertices({c.vertex});
    SetFaces({Face(0, 0, 0)});
    MeshCamera camera = Camera(0, 0, 0, c.projection);
    camera.rollFixed = c.rollFixed;
    camera.angle1 = c.a1;
    camera.angle2 = c.a2;
    camera.angle3 = c.a3;
    EXPECT_EQ(VM_MeshProjectVertex(mesh_, &camera, 1), 1);
    const ProjectedVertex& p = Projected(0);
    EXPECT_NEAR(p.sx, c.sx, 1e-3) << c.name;
    EXPECT_NEAR(p.sy, c.sy, 1e-3) << c.name;
    EXPECT_NEAR(p.depth, c.depth, 1e-5) << c.name;
  }
}

TEST_F(MeshTest, ProjectionWithoutACameraTakesVerticesAsTheyAre) {
  SetVertices({{10, 20, 5, {}}});
  SetFaces({Face(0, 0, 0)});
  VM_MeshProjectVertex(mesh_, nullptr, 1);
  EXPECT_EQ(Projected(0).sx, 10.0f);
  EXPECT_EQ(Projected(0).sy, 20.0f);
  EXPECT_EQ(Projected(0).depth, 5.0f);
}

TEST_F(MeshTest, NothingIsProjectedForNoFacesOrNoVertexBank) {
  // Clears what an earlier projection may have left; the vertex has z 33, so a write would show as
  // a nonzero depth.
  geometry::ProjectedVertices()[0] = {};
  SetVertices({{11, 22, 33, {}}});
  SetFaces({});
  EXPECT_EQ(VM_MeshProjectVertex(mesh_, nullptr, 0), 1);
  EXPECT_EQ(Projected(0).depth, 0.0f);
  SetFaces({Face(0, 0, 0)});
  Mesh().vertexBank = 63;  // names no bank
  EXPECT_EQ(VM_MeshProjectVertex(mesh_, nullptr, 0), 1);
  EXPECT_EQ(Projected(0).depth, 0.0f);
  EXPECT_EQ(VM_MeshProjectVertex(0, nullptr, 0), 1);
  EXPECT_EQ(VM_MeshProjectVertex(-5, nullptr, 0), 1);
}

TEST_F(MeshTest, VertexCountIsCutToTheBankAndTheCache) {
  SetVertices({{1, 0, 0, {}}, {2, 0, 0, {}}});
  SetFaces({Face(0, 1, 1)});
  // Slot 2 is just past the two real vertices, so losing the 99 would mean projection ran beyond
  // the bank.
  geometry::ProjectedVertices()[2].sx = 99;
  Mesh().vertexCount = 1000000;  // more than the bank and the cache hold
  EXPECT_EQ(VM_MeshProjectVertex(mesh_, nullptr, 0), 1);
  EXPECT_EQ(Projected(1).sx, 2.0f);
  EXPECT_EQ(Projected(2).sx, 99.0f);
}

TEST(WrapAngleTest, Values) {
  EXPECT_EQ(geometry::WrapAngle(-90.0f), 270.0f);
  EXPECT_EQ(geometry::WrapAngle(720.0f), 0.0f);
  EXPECT_EQ(geometry::WrapAngle(359.5f), 359.5f);
  // Adding 360 to so small a negative rounds to 360 in a float, so the result can be 360 itself.
  EXPECT_EQ(geometry::WrapAngle(-1e-9f), 360.0f);
}

}  // namespace
}  // namespace qz::test
