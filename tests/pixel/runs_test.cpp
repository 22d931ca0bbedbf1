// The row kernels on every vector path this processor runs: fills, copies
// and keyed copies of every length around the vector widths and past the
// size where the string instructions take over, from every start alignment,
// against a pixel-by-pixel reference, with the bytes around them untouched.
#include "pixel/runs.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "pixel/vector_path.h"

namespace qz::pixel {
void PrintTo(const VectorPathEntry& e, std::ostream* os) { *os << e.name; }
}  // namespace qz::pixel

namespace {

using namespace qz::pixel;

// One rectangle: rows of w pixels, gap bytes between rows (pitch equal to
// the row when 0), starting offset bytes into its buffer.
struct Layout {
  int64_t w, h, gap, offset;
};

std::vector<Layout> Layouts(int bytes) {
  std::vector<Layout> all;
  for (int64_t w = 0; w <= 160; ++w) all.push_back({w, w % 3 + 1, w % 2 ? 0 : 8, w % 13});
  // Rows and areas past the string instructions' threshold, rows packed and
  // not, odd pixel counts, unaligned starts.
  const int64_t wide = 2 * kStringRowBytes / bytes + 1;
  const int64_t tall = kStringFillBytes / (wide * bytes) + 2;
  for (int64_t offset : {0, 1, 6}) {
    all.push_back({wide, tall, 0, offset});
    all.push_back({wide, tall, 24, offset});
  }
  return all;
}

// A buffer of noise around the rectangle: whatever a kernel writes outside
// it shows as a difference from the reference.
struct Frame {
  Layout at;
  int64_t pitch;
  std::vector<uint8_t> bytes;

  Frame(const Layout& l, int pixelBytes, uint32_t seed)
      : at(l), pitch(l.w * pixelBytes + l.gap), bytes(size_t(l.offset + pitch * l.h + 80)) {
    for (uint8_t& b : bytes) {
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
  }
  uint8_t* At(int64_t x, int64_t y, int pixelBytes) { return bytes.data() + at.offset + y * pitch + x * pixelBytes; }
};

std::string Where(const char* what, const Layout& l) {
  return std::string(what) + " w " + std::to_string(l.w) + " h " + std::to_string(l.h) + " gap " +
         std::to_string(l.gap) + " offset " + std::to_string(l.offset);
}

class RowKernels : public testing::TestWithParam<VectorPathEntry> {
 protected:
  void SetUp() override {
    if (!ForceVectorPath(GetParam().path)) GTEST_SKIP() << "processor lacks " << GetParam().name;
  }
  void TearDown() override { ForceVectorPath(ProcessorPath()); }

  template <class P>
  static void Fills() {
    const uint32_t v = P::Pack(0x7F3A19);
    for (const Layout& l : Layouts(P::bytes)) {
      Frame got(l, P::bytes, 1), want = got;
      FillRows<P>(got.At(0, 0, P::bytes), got.pitch, l.w, l.h, v);
      for (int64_t y = 0; y < l.h; ++y)
        for (int64_t x = 0; x < l.w; ++x) P::Store(want.At(x, y, P::bytes), v);
      ASSERT_TRUE(got.bytes == want.bytes) << Where("fill", l);
    }
  }

  // Source and destination share a layout; the source's noise has keyed
  // pixels (with and without the bits the format does not use) and pixels
  // that differ from the key only in bits that count.
  template <class P>
  static void Copies() {
    const uint32_t key = P::Pack(0xFF00FF);
    for (const Layout& l : Layouts(P::bytes)) {
      Frame src(l, P::bytes, 2);
      for (int64_t y = 0; y < l.h; ++y)
        for (int64_t x = 0; x < l.w; ++x) {
          uint8_t* p = src.At(x, y, P::bytes);
          const uint32_t noise = P::Load(p);
          if (noise % 3 == 0) P::Store(p, key | (noise & ~P::keyMask));
          if (noise % 7 == 1) P::Store(p, key ^ 1);
        }
      Frame copied(l, P::bytes, 3), keyed = copied, want = copied, wantKeyed = copied;
      CopyRows(copied.At(0, 0, P::bytes), copied.pitch, src.At(0, 0, P::bytes), src.pitch, size_t(l.w * P::bytes), l.h);
      KeyedRows<P>(keyed.At(0, 0, P::bytes), keyed.pitch, src.At(0, 0, P::bytes), src.pitch, l.w, l.h, key);
      for (int64_t y = 0; y < l.h; ++y)
        for (int64_t x = 0; x < l.w; ++x) {
          const uint32_t s = P::Load(src.At(x, y, P::bytes));
          P::Store(want.At(x, y, P::bytes), s);
          if ((s & P::keyMask) != key) P::Store(wantKeyed.At(x, y, P::bytes), s);
        }
      ASSERT_TRUE(copied.bytes == want.bytes) << Where("copy", l);
      ASSERT_TRUE(keyed.bytes == wantKeyed.bytes) << Where("keyed copy", l);
    }
  }
};

TEST_P(RowKernels, FillEveryLengthAndAlignment) {
  Fills<Rgb565>();
  Fills<Rgb888>();
  Fills<Xrgb8888>();
}

TEST_P(RowKernels, CopyAndKeyedCopyEveryLengthAndAlignment) {
  Copies<Rgb565>();
  Copies<Rgb555>();
  Copies<Rgb888>();
  Copies<Xrgb8888>();
}

INSTANTIATE_TEST_SUITE_P(Paths, RowKernels, testing::ValuesIn(kVectorPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// QZ_VGFX_VECTOR picks a path by name, never one wider than the processor's.
TEST(VectorPathChoice, NamedPathsUpToTheWidest) {
  const VectorPath widest = kVectorPaths[std::size(kVectorPaths) - 1].path;
  for (const VectorPathEntry& e : kVectorPaths) {
    EXPECT_EQ(PathNamed(e.name, widest), e.path) << e.name;
    EXPECT_EQ(PathNamed(e.name, VectorPath::kBase), VectorPath::kBase) << e.name;
  }
  EXPECT_EQ(PathNamed(nullptr, widest), widest);
  EXPECT_EQ(PathNamed("wider", widest), widest);
}

}  // namespace
