// A mesh in banks for the projection tests: vertices and faces the test
// sets, and a current screen whose viewport the faces are tested against.
#ifndef QZ_TESTS_GEOMETRY_MESH_FIXTURE_H
#define QZ_TESTS_GEOMETRY_MESH_FIXTURE_H

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "qz_geometry.h"
#include "qz_gfx.h"
#include "qz_memory.h"

#include "geometry/mesh_caches.h"

namespace qz::test {

class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VM_OpenMemoryManager(64);
    mesh_ = VM_Alloc(int32_t(sizeof(MeshRecord)));
    // A screen record is all the viewport test needs: no pixels are drawn.
    screen_ = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
    ScreenRecord* s = static_cast<ScreenRecord*>(VM_BankPtr(screen_));
    s->size = {640, 480, 32};
    s->viewport = {0, 0, 640, 480};
    QZ_SetCurrentSurface(screen_);
  }
  void TearDown() override {
    while (VM_UsedBankQuantity() > 0) VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }

  MeshRecord& Mesh() const { return *static_cast<MeshRecord*>(VM_BankPtr(mesh_)); }

  void SetVertices(const std::vector<MeshVertex>& vertices) {
    const int32_t bank = VM_Alloc(int32_t(vertices.size() * sizeof(MeshVertex)));
    if (!vertices.empty()) std::memcpy(VM_BankPtr(bank), vertices.data(), vertices.size() * sizeof(MeshVertex));
    Mesh().vertexBank = bank;
    Mesh().vertexCount = int32_t(vertices.size());
  }
  void SetFaces(const std::vector<MeshFace>& faces) {
    const int32_t bank = VM_Alloc(int32_t(faces.size() * sizeof(MeshFace)));
    if (!faces.empty()) std::memcpy(VM_BankPtr(bank), faces.data(), faces.size() * sizeof(MeshFace));
    Mesh().faceBank = bank;
    Mesh().faceCount = int32_t(faces.size());
  }

  // A face over vertices a, b, c (and d for a quad); corner i carries tu = i.
  static MeshFace Face(int32_t a, int32_t b, int32_t c, int32_t d = -1) {
    MeshFace f{};
    f.kind = d < 0 ? QZ_FACE_TRIANGLE : QZ_FACE_QUAD;
    const int32_t v[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) f.corners[i] = {v[i], float(i), 0.5f, 0xAA000000u + uint32_t(i), {}};
    return f;
  }

  static const ProjectedVertex& Projected(int32_t i) { return geometry::ProjectedVertices()[i]; }
  static const TriangleVertex& Triangle(int32_t i) { return geometry::TriangleVertices()[i]; }

  int32_t mesh_ = 0, screen_ = 0;
};

}  // namespace qz::test

#endif
