// The drawing primitives, effects and mesh functions on random arguments: a
// small software screen and images of every store, viewports the host writes
// anywhere, random mesh banks. Nothing may crash or touch memory it does not
// own (the sanitizers watch).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

#include "qz_geometry.h"
#include "qz_gfx.h"
#include "qz_memory.h"
#include "qz_platform.h"

#include "fuzz/fresh_library.h"

namespace {

// About six draws in seven (220 of 256) give -20 to 59, which straddles the edges of a screen at
// most 48 wide and images at most 24: a pick of 79 gives 59, 80 gives -20. The rest take the whole
// int32 range, to reach overflow in the callee's sums.
int32_t Coordinate(FuzzedDataProvider& in) {
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  if (pick < 220) return pick % 80 - 20;
  return in.ConsumeIntegral<int32_t>();
}

// Mostly -40 to just under 160 in steps of 1/256, so that end points fall between pixels;
// otherwise a finite float of any size.
float FloatCoordinate(FuzzedDataProvider& in) {
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  if (pick < 200) return float(int32_t(pick) - 40) + in.ConsumeIntegral<uint8_t>() / 256.0f;
  return in.ConsumeFloatingPoint<float>();
}

// A bank of random bytes, one of the record banks, or a number naming no bank.
int32_t Bank(FuzzedDataProvider& in, const std::vector<int32_t>& known) {
  // An empty list must fail this test, or the modulo would divide by zero. The other range runs
  // past both ends of the 64 slots the table is opened with, and may still hit a live bank.
  const uint8_t pick = in.ConsumeIntegral<uint8_t>();
  if (pick < 200 && !known.empty()) return known[pick % known.size()];
  return in.ConsumeIntegralInRange<int32_t>(-2, 70);
}

int32_t RandomBank(FuzzedDataProvider& in, int32_t maxBytes) {
  // Fewer bytes than asked for come back when the input runs short, so the bank is sized from what
  // arrived. The extra byte keeps the size above zero.
  const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<int32_t>(0, maxBytes));
  const int32_t bank = VM_Alloc(int32_t(bytes.size()) + 1);
  void* p = VM_BankPtr(bank);
  if (p && !bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return bank;
}

// A mesh whose counts and banks are random, its faces mostly naming real vertices.
int32_t RandomMesh(FuzzedDataProvider& in, std::vector<int32_t>& banks) {
  const int32_t mesh = VM_Alloc(int32_t(sizeof(MeshRecord)));
  auto* record = static_cast<MeshRecord*>(VM_BankPtr(mesh));
  const int32_t vertices = RandomBank(in, 24 * 8);
  const int32_t faces = VM_Alloc(int32_t(sizeof(MeshFace)) * 6);
  auto* face = static_cast<MeshFace*>(VM_BankPtr(faces));
  // Six faces are laid out, yet the count below may say 7 or any int32, and corners run from -1 to
  // 9, so both counts and indices can reach outside their banks.
  for (int32_t f = 0; face && f < 6; ++f) {
    face[f].kind = in.ConsumeIntegralInRange<int32_t>(2, 5);
    for (FaceCorner& c : face[f].corners) c.vertex = in.ConsumeIntegralInRange<int32_t>(-1, 9);
  }
  if (record) {
    record->vertexCount = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>() : in.ConsumeIntegralInRange<int32_t>(0, 9);
    record->vertexBank = in.ConsumeBool() ? vertices : Bank(in, banks);
    record->faceCount = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>() : in.ConsumeIntegralInRange<int32_t>(0, 7);
    record->faceBank = in.ConsumeBool() ? faces : Bank(in, banks);
    record->cullBackFaces = in.ConsumeBool();
  }
  // Later steps can then pass these banks as meshes, or use them as another mesh's vertices or
  // faces.
  banks.push_back(vertices);
  banks.push_back(faces);
  return mesh;
}

// A scale factor in 16ths, cut so that the side it gives stays within
// kMaxScaledSide: scaling to the largest images the library makes costs a run
// as much as thousands of others, and the cut keeps the small, fractional,
// zero and negative factors that find faults.
constexpr float kMaxScaledSide = 64;
float ScaleFactor(int32_t sixteenths, int32_t side, bool absolute) {
  // For a relative factor the limit shrinks with the side: at side 24 it is 64 / 24, about 2.67,
  // so 59 sixteenths (3.69) is cut to that. The max keeps a side of 0 or less out of the divisor.
  const float limit = absolute ? kMaxScaledSide : kMaxScaledSide / float(std::max(side, 1));
  return std::clamp(float(sixteenths) / 16, -limit, limit);
}

MeshCamera RandomCamera(FuzzedDataProvider& in) {
  MeshCamera c{};
  std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(sizeof c);
  if (!bytes.empty()) std::memcpy(&c, bytes.data(), bytes.size());
  // Drawn again because four random bytes would hardly ever land on a small number; -1 to 2 keeps
  // it near zero on both sides. The other fields keep whatever bits were copied, or zero where the
  // input ran out.
  c.projection = in.ConsumeIntegralInRange<int32_t>(-1, 2);
  return c;
}

void Run(FuzzedDataProvider& in, int32_t screen) {
  // This list stays fixed during the loop, so the number of a deleted image goes on being used by
  // later steps.
  std::vector<int32_t> surfaces{screen};
  for (int32_t flags : {0x1, 0x2, 0x4, 0x3}) {
    const int32_t w = in.ConsumeIntegralInRange<int32_t>(1, 24), h = in.ConsumeIntegralInRange<int32_t>(1, 24);
    const int32_t image = QZ_ImageCreate(screen, w, h, QZ_SurfaceDepth(screen), flags);
    if (image > 0) surfaces.push_back(image);
  }
  // Starting from the surfaces lets the mesh functions meet banks that hold another kind of
  // record.
  std::vector<int32_t> banks = surfaces;
  // Each step draws at least one byte while some remain, so the loop ends with the input.
  while (in.remaining_bytes() > 0) {
    const int32_t s = Bank(in, surfaces);
    const int32_t a = Coordinate(in), b = Coordinate(in), c = Coordinate(in), d = Coordinate(in);
    const int32_t colour = in.ConsumeIntegral<int32_t>(), mode = in.ConsumeIntegral<uint16_t>();
    switch (in.ConsumeIntegral<uint8_t>() % 24) {
      case 0: QZ_SetCurrentSurface(s); break;
      case 1: QZ_SurfaceSetViewport(s, a, b, c, d); break;
      case 2:
        // The host writes the viewport directly, anything at all.
        if (Viewport* v = QZ_GetViewportPtr(s)) *v = {a, b, int32_t(uint32_t(c) * 1000u), int32_t(uint32_t(d) * 1000u)};
        break;
      case 3:
        // The lock is left held: only case 4 unlocks, on a surface picked anew, so other calls run
        // on locked surfaces and unlocks come without a lock.
        QZ_LockSurface(s);
        QZ_FastDot_SetCurrentBuffer();
        QZ_Dot2(a, b, colour, mode);
        break;
      case 4: QZ_UnLockSurface(s); break;
      case 5:
        QZ_Dot(a, b, colour, mode);
        QZ_Point(c, d);
        break;
      case 6: QZ_PixelRunLength(a, b, colour, mode, c); break;
      case 7: QZ_Box(a, b, c, d, colour, mode & 0xFF); break;
      case 8: QZ_Cls(colour); break;
      case 9: QZ_ShadeBox(a, b, c, d, colour, mode, ~colour, a, 0, 0); break;
      // The remainder keeps its sign, so radii run from -199 to 199: negative ones still occur,
      // huge ones do not.
      case 10: QZ_Circle(a, b, c % 200, colour, mode); break;
      case 11: QZ_Ellipse(a, b, c % 200, d % 200, colour, mode); break;
      case 12:
        QZ_Line(FloatCoordinate(in), FloatCoordinate(in), FloatCoordinate(in), FloatCoordinate(in), colour, mode);
        break;
      // This repeats the spans of the last figure filled; before one is filled they are empty,
      // because FreshLibrary cleared them.
      case 13: QZ_DrawShape(a, b, colour, mode); break;
      case 14:
        QZ_ImageFade(s, a);
        QZ_ImageGreyScale(s);
        break;
      case 15:
        QZ_ImageMirror(s, a, b);
        QZ_ImageRGBMask(s, colour, mode);
        break;
      case 16:
        QZ_ImagePhongMap(s, a, b, c, colour, d);
        QZ_ImageLight(s, a, b, c, d);
        break;
      case 17: QZ_ImageBlur(s, in.ConsumeFloatingPoint<float>()); break;
      case 18: {
        const bool absolute = in.ConsumeBool();
        QZ_ImageScale(s, ScaleFactor(a, QZ_SurfaceWidth(s), absolute), ScaleFactor(b, QZ_SurfaceHeight(s), absolute),
                      absolute);
        break;
      }
      case 19: QZ_ImageScroll(s, a, b, mode & 1); break;
      case 20: {
        const int32_t mesh = RandomMesh(in, banks);
        const MeshCamera camera = RandomCamera(in);
        // The vertex index is a coordinate, so it can be negative or far past the count, and half
        // the calls pass no camera.
        VM_MeshProjectVertex(in.ConsumeBool() ? mesh : Bank(in, banks), in.ConsumeBool() ? &camera : nullptr, a);
        break;
      }
      case 21: {
        const int32_t mesh = RandomMesh(in, banks);
        const MeshCamera camera = RandomCamera(in);
        VM_MeshTranslateToVertexCache(in.ConsumeBool() ? mesh : Bank(in, banks), in.ConsumeBool() ? &camera : nullptr);
        break;
      }
      case 22:
        if (ImageType* t = QZ_GetImageTypePtr(s)) t->renderTo = in.ConsumeIntegralInRange<int32_t>(0, 5);
        break;
      case 23: QZ_ImageDelete(s); break;
    }
  }
  // Images already deleted in the loop are deleted a second time here. The screen is left to the
  // caller, which releases it through QzScreen_Release.
  for (int32_t image : surfaces) {
    if (image != screen) QZ_ImageDelete(image);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The result is fixed by the first call in the process, so if the raster library did not load,
  // every input returns here.
  if (!qz::test::FreshLibrary(64, QZ_FUZZ_VGFX_LIB)) return 0;
  FuzzedDataProvider in(data, size);
  const int32_t screen = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
  auto* record = static_cast<ScreenRecord*>(VM_BankPtr(screen));
  const int32_t format = in.ConsumeIntegralInRange<int32_t>(1, 4);
  const int32_t w = in.ConsumeIntegralInRange<int32_t>(1, 48), h = in.ConsumeIntegralInRange<int32_t>(1, 48);
  if (record && QzScreen_InitSoftware(record, format, w, h) == QZ_OK) {
    QZ_SetCurrentSurface(screen);
    Run(in, screen);
    // The record is looked up again, since the run has allocated and deleted banks meanwhile. It
    // must be released before the banks are freed, as it lives in one.
    QzScreen_Release(static_cast<ScreenRecord*>(VM_BankPtr(screen)));
  }
  // Cleared first, so that the current surface does not name a bank the next call frees.
  QZ_SetCurrentSurface(0);
  VM_FreeALLBanks();
  return 0;
}
