// Surfaces presented as PNG files, read back through libpng, and the failures reported.
#include <cstdio>
#include <png.h>
#include <string>

#include "tests/platform/platform_fixture.h"

using namespace qz::test;

namespace {

// Writes known raw pixels to a small surface of each display format, saves it as a PNG and
// compares what libpng decodes with the expected 8-bit colours. Values go in through WriteRaw, out
// through QzSurface_WritePng and back through ReadPng. When reading fails, ReadPng returns an
// empty vector and leaves width and height as they were, so the zeros set by the caller make the
// size checks fail too.
std::vector<uint8_t> ReadPng(const std::string& path, uint32_t* width, uint32_t* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Has to be set before PNG_IMAGE_SIZE, which depends on it: 3 x 2 pixels of 3 bytes make 18.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return rgb;
}

// Written pixels read back as 0xRRGGBB, 16-bit channels expanded by bit replication.
TEST(PngOutput, SurfacesReadBackAsTheirColours) {
  struct Case {
    int32_t code;
    std::vector<uint32_t> raw;
    std::vector<uint8_t> rgb;
  };
  // In the first pixel of RGB565, red 2 widens to 2 << 3 | 2 >> 2 = 16, green 13 to 52 and blue 10
  // to 80 | 2 = 82. The 0xAB in the unused top byte of XRGB8888 must not show up.
  const Case cases[] = {
      {VGFX_FORMAT_RGB565, {(2u << 11) | (13u << 5) | 10u, 0xFFFF, 0xF800}, {16, 52, 82, 255, 255, 255, 255, 0, 0}},
      {VGFX_FORMAT_RGB555, {(2u << 10) | (6u << 5) | 10u, 0x7FFF, 0x001F}, {16, 49, 82, 255, 255, 255, 0, 0, 255}},
      {VGFX_FORMAT_RGB888, {0x123456, 0xFFFFFF, 0x00FF00}, {0x12, 0x34, 0x56, 255, 255, 255, 0, 255, 0}},
      {VGFX_FORMAT_XRGB8888, {0xAB123456, 0xFFFFFF, 0x0000FF}, {0x12, 0x34, 0x56, 255, 255, 255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    DisplayPtr display(QzDisplay_CreateSoftware(c.code));
    SurfacePtr s = MakeSurface(display.get(), 3, 2);
    // The second row is the first one reversed, so an image flipped either way would not match.
    std::vector<uint32_t> raw = c.raw;
    raw.insert(raw.end(), c.raw.rbegin(), c.raw.rend());
    WriteRaw(s.get(), 3, raw);
    std::string path = ::testing::TempDir() + "qz_png_" + std::to_string(c.code) + ".png";
    ASSERT_EQ(QzSurface_WritePng(s.get(), path.c_str()), QZ_OK);
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb = ReadPng(path, &width, &height);
    std::remove(path.c_str());
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    std::vector<uint8_t> expected = c.rgb;
    // Reverses whole pixels, not bytes: the triples are appended last to first, each still in red,
    // green, blue order.
    for (int i = 2; i >= 0; --i) expected.insert(expected.end(), &c.rgb[i * 3], &c.rgb[i * 3 + 3]);
    EXPECT_EQ(rgb, expected) << c.code;
  }
}

TEST(PngOutput, FailuresAreReported) {
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888));
  SurfacePtr s = MakeSurface(display.get(), 2, 2);
  EXPECT_EQ(QzSurface_WritePng(s.get(), "/nonexistent-folder/x.png"), QZ_ERR_GENERIC);
  EXPECT_EQ(QzSurface_WritePng(s.get(), nullptr), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzSurface_WritePng(nullptr, "x.png"), QZ_ERR_INVALID_PARAMS);
  QzSurfaceVtbl table = *s->vtbl;
  QzSurface foreign{&table};
  EXPECT_EQ(QzSurface_WritePng(&foreign, "x.png"), QZ_ERR_INVALID_PARAMS);
}

}  // namespace
