// qzrun's built-in bitmap font: 8 x 8 cells, drawn with the library's boxes.
#ifndef QZ_QZRUN_FONT_H
#define QZ_QZRUN_FONT_H

#include <cstdint>
#include <string_view>

namespace qz::qzrun {

constexpr int32_t kGlyphSize = 8;  // cell width and height before scaling

// Draws text on the current surface with its top left corner at (x, y), each
// font pixel a scale x scale filled box of colour. '\n' starts a new line at
// x; bytes outside 32..126 draw as '?'. A scale below 1 counts as 1.
void DrawText(int32_t x, int32_t y, std::string_view text, int32_t colour, int32_t scale);

}  // namespace qz::qzrun

#endif
