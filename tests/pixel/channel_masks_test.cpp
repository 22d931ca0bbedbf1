// Channel masks to format codes, exact and lenient.
#include "pixel/channel_masks.h"

#include <gtest/gtest.h>

namespace qz::pixel {
namespace {

// Checks the lookup from channel masks to a format code in both directions of use: masks taken
// from a known code, and masks given by hand. Codes that share a format lead back to the first
// code in its list, so the round trip is compared with that one and not with the code it started
// from.
TEST(ChannelMasks, EveryCodeIsFoundAgainFromItsMasks) {
  for (int32_t code = 1; code < kFormatCodeEnd; ++code) {
    int32_t first = 0;
    WithFormat(code, [&](auto f) { first = decltype(f)::codes[0]; });
    for (MaskMatch match : {MaskMatch::kExact, MaskMatch::kLenient}) {
      EXPECT_EQ(CodeOfMasks(MasksOf(code), match), first) << code;
    }
  }
}

TEST(ChannelMasks, ExactMatchesOnlyTheFormatsOwnMasksLenientTheDepth) {
  struct Case {
    const char* name;
    ChannelMasks masks;
    int32_t exact, lenient;
  };
  // The first four rows have red and blue swapped, so an exact match gives 0. The two 16-bit ones
  // differ in green, six bits in 0x7E0 and five in 0x3E0.
  const Case cases[] = {
      {"32-bit blue first", {32, 0xFF, 0xFF00, 0xFF0000}, 0, VGFX_FORMAT_XRGB8888},
      {"24-bit blue first", {24, 0xFF, 0xFF00, 0xFF0000}, 0, VGFX_FORMAT_RGB888},
      {"16-bit 5-6-5 blue first", {16, 0x1F, 0x7E0, 0xF800}, 0, VGFX_FORMAT_RGB565},
      {"16-bit 5-5-5 blue first", {16, 0x1F, 0x3E0, 0x7C00}, 0, VGFX_FORMAT_RGB555},
      {"16-bit 4-4-4", {16, 0xF00, 0xF0, 0xF}, 0, 0},
      {"8-bit", {8, 0xE0, 0x1C, 0x3}, 0, 0},
      {"no depth", {0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOfMasks(c.masks, MaskMatch::kExact), c.exact) << c.name;
    EXPECT_EQ(CodeOfMasks(c.masks, MaskMatch::kLenient), c.lenient) << c.name;
  }
}

}  // namespace
}  // namespace qz::pixel
