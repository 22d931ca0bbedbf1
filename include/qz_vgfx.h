/* QZ raster library (libQZ_VGFX.so): the pixel loops behind surfaces, images,
   blits, drawing and effects.

   Buffers. Drawing goes to the destination buffer; blits and textured figures
   read the source buffer; BlitFX may read the blend buffer. Each is a pixel
   pointer, a pitch in bytes (from one row to the next) and a format code
   (VGFX_FORMAT_*). Any other code draws nothing and reads 0. A null pointer
   draws nothing.

   Colours in and out are 0xRRGGBB (bits 24-31 ignored). A 16-bit format keeps
   each channel's top bits; reading back expands each channel by bit
   replication (5-bit r -> (r << 3) | (r >> 2)).

   Viewport. Everything is clipped to the destination viewport: a pixel is
   drawn when left <= x < right and top <= y < bottom. The viewport is the
   caller's statement of what the buffer holds; its left and top are taken
   as 0 when negative, since nothing lies before the first pixel. FastDot and
   FastPoint are clipped too: a stray coordinate never reaches outside it.

   Mode word. Bit 0: a blit skips source pixels equal to the mask colour.
   Bit 1: box, circle and ellipse are filled, otherwise outlined (an outline
   touches no pixel twice, so inks such as xor stay exact). Bits 4-15 (the
   mode AND 0xFFF0, shifted down by 4) select the ink (VGFX_INK_*) that
   combines the new colour s with the pixel d, channel by channel on 8-bit
   values; numbers without an ink replace. Mode 1 of a dot is thus a plain
   write. */
#ifndef QZ_VGFX_H
#define QZ_VGFX_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* Pixel format codes of a buffer. */
enum {
  VGFX_FORMAT_RGB565 = 1,       /* 16-bit 5-6-5 */
  VGFX_FORMAT_RGB555 = 2,       /* 16-bit 5-5-5, bit 15 unused */
  VGFX_FORMAT_RGB888 = 3,       /* 24-bit, bytes blue, green, red */
  VGFX_FORMAT_XRGB8888 = 4,     /* 32-bit 0x00RRGGBB: the top byte is ignored on read, written 0 */
  VGFX_FORMAT_XRGB8888_HOST = 5 /* the same 32-bit pixels under the code only hosts give */
};

/* Mode bits of blits and figures. */
enum { VGFX_MODE_MASKED = 0x1, VGFX_MODE_FILLED = 0x2 };

/* Ink numbers (bits 4-15 of a mode word). */
enum {
  VGFX_INK_REPLACE = 0x00,  /* s */
  VGFX_INK_BLEND = 0x10,    /* (s + d) / 2 */
  VGFX_INK_ADD = 0x20,      /* min(s + d, 255) */
  VGFX_INK_SUBTRACT = 0x30, /* max(d - s, 0) */
  VGFX_INK_AND = 0x40,      /* d & s */
  VGFX_INK_OR = 0x50,       /* d | s */
  VGFX_INK_XOR = 0x60       /* d ^ s */
};

/* Effect numbers of VGFX_BlitFX and VGFX_QuadFX (bits 4-15 of their mode). */
enum {
  VGFX_FX_COPY = 0x00,
  VGFX_FX_ALPHA = 0x10,
  VGFX_FX_ADD = 0x20,
  VGFX_FX_SUBTRACT = 0x30,
  VGFX_FX_TINT = 0x40,
  VGFX_FX_ALPHA_MAP = 0x50
};

/* Mirror bits: p3 of VGFX_BlitFX, axes of VGFX_MirrorRect. */
enum { VGFX_MIRROR_X = 0x1, VGFX_MIRROR_Y = 0x2 };

/* ---- Buffers and viewport ---- */

/* Sets the destination buffer. */
QZ_API void VGFX_SetBuffer(void* pixels, int32_t pitch, int32_t format);
/* Sets the source buffer of blits and textured figures. */
QZ_API void VGFX_SetSrcBuffer(void* pixels, int32_t pitch, int32_t format);
/* Sets the blend buffer of BlitFX effect 5. */
QZ_API void VGFX_SetSrcBlendBuffer(void* pixels, int32_t pitch, int32_t format);
/* Sets the destination clip; right and bottom are exclusive. */
QZ_API void VGFX_SetBufferViewPort(int32_t left, int32_t top, int32_t right, int32_t bottom);
/* How many times the four entries above were called since the library was
   loaded (wrapping): a caller that set them last and reads the same count
   again knows they still hold what it set. */
QZ_API int32_t VGFX_StateChanges(void);

/* ---- Pixels ---- */

/* Writes one pixel with the ink of mode (no other test than the viewport,
   which keeps it inside the buffer); returns 1 when drawn. */
QZ_API int32_t VGFX_FastDot(int32_t x, int32_t y, int32_t colour, int32_t mode);
/* Writes one pixel, replacing it. */
QZ_API int32_t VGFX_Dot(int32_t x, int32_t y, int32_t colour);
/* The colour at (x, y); 0 outside the viewport. */
QZ_API int32_t VGFX_Point(int32_t x, int32_t y);
/* The same as VGFX_Point (kept as a separate entry for the per-pixel callers). */
QZ_API int32_t VGFX_FastPoint(int32_t x, int32_t y);
/* Counts the run of pixels that starts at (x, y) and goes in one direction,
   up to the viewport's edge. colour: the colour compared (as stored, so
   16-bit formats compare the kept top bits). flags bits 0-1: direction,
   0 right, 1 left, 2 down, 3 up; bit 2: count pixels that differ from colour
   (the distance to the next pixel of that colour) instead of pixels equal to
   it. limit: at most this many (<= 0: no limit). 0 when (x, y) is outside. */
QZ_API int32_t VGFX_PixelRunLength(int32_t x, int32_t y, int32_t colour, int32_t flags, int32_t limit);
/* Reads the colours of row y, columns left .. right - 1 (cut to the viewport),
   into row[x] for each column x; returns the number of pixels read. */
QZ_API int32_t VGFX_PeekPixelStrip(int32_t left, int32_t right, int32_t y, int32_t* row);

/* ---- Figures ---- */

/* A box over left <= x < right, top <= y < bottom (ends in either order):
   filled with mode bit 1, else its one-pixel outline; ink in bits 4-15.
   Returns 1 when a pixel was drawn. */
QZ_API int32_t VGFX_Box(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour, int32_t mode);
/* A box over x1 <= x < x2, y1 <= y < y2 shaded between four corner colours:
   c1 at (x1, y1), c2 at (x2 - 1, y1), c3 at (x2 - 1, y2 - 1), c4 at
   (x1, y2 - 1), bilinear in between, each channel rounded to nearest.
   Reversed ends mirror the corners with them. */
QZ_API int32_t VGFX_ShadeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c1, int32_t c2, int32_t c3,
                             int32_t c4);
/* A circle of the pixels (x + dx, y + dy) with dx^2 + dy^2 < (radius + 1/2)^2;
   filled with mode bit 1, else its outline; ink in bits 4-15. A negative
   radius draws nothing. */
QZ_API int32_t VGFX_Circle(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t mode);
/* The same for an ellipse with half-axes rx + 1/2 across and ry + 1/2 down. */
QZ_API int32_t VGFX_Ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t colour, int32_t mode);
/* A line from (x1, y1) to (x2, y2), both ends drawn, each pixel once; ink in
   bits 4-15. Clipping keeps exactly the pixels of the whole line. */
QZ_API int32_t VGFX_WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode);
/* The same as VGFX_WriteLine. */
QZ_API int32_t VGFX_DrawModeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode);

/* ---- Polygons ----
   Vertices are pixel-corner coordinates: a pixel is covered when its centre
   (x + 1/2, y + 1/2) lies inside, a centre on a left or top edge counts, so
   figures that share an edge cover each pixel once. Quads are split into the
   triangles (1, 2, 3) and (1, 3, 4). Texture coordinates u, v name texels of
   the source buffer, interpolated at each pixel centre and rounded to the
   nearest texel, never beyond the range the vertices span (nor below 0).
   Gouraud colours interpolate per channel, rounded to nearest. Strips read
   count vertices of int32 fields: a triangle strip draws (i, i+1, i+2) for
   each i, a quad strip (2k, 2k+1, 2k+3, 2k+2) for each pair. */

/* A triangle of one colour; returns 1 when a pixel was drawn. */
QZ_API int32_t VGFX_Triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t colour);
/* A Gouraud triangle, colours c1 to c3 at the vertices; returns 1 when a pixel was drawn. */
QZ_API int32_t VGFX_TriangleG(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t c1,
                              int32_t c2, int32_t c3);
/* A textured triangle from the source buffer, as VGFX_TriangleFX with mode 0;
   returns 1 when a pixel was drawn. */
QZ_API int32_t VGFX_TriangleT(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                              int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3);
/* Textured with the ink of mode bits 4-15; mode bit 0 skips texels of colour 0. */
QZ_API int32_t VGFX_TriangleFX(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                               int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3, int32_t mode);
/* A quad of one colour; returns 1 when a pixel was drawn. */
QZ_API int32_t VGFX_Quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                         int32_t colour);
/* A Gouraud quad, colours c1 to c4 at the vertices; returns 1 when a pixel was drawn. */
QZ_API int32_t VGFX_QuadG(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                          int32_t y4, int32_t c1, int32_t c2, int32_t c3, int32_t c4);
/* A textured quad (affine per triangle) from the source buffer. mode: ink in
   bits 4-15, bit 0 skips texels equal to mask; reserved1 and reserved2 are
   not used. An image scaled to W x H takes corners (0, 0, 0, 0),
   (W, 0, w - 1, 0), (W, H, w - 1, h - 1), (0, H, 0, h - 1). */
QZ_API int32_t VGFX_QuadT(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                          int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3, int32_t x4, int32_t y4,
                          int32_t u4, int32_t v4, int32_t mode, int32_t mask, int32_t reserved1, int32_t reserved2);
/* A textured quad as VGFX_QuadT whose texels combine with the destination by
   the effects of VGFX_BlitFX: mode bit 0 skips texels equal to mask, bits
   4-15 the effect, p1 its amount, p2 the tint colour; the alpha map reads the
   blend buffer at the texel. p3 is not used. */
QZ_API int32_t VGFX_QuadFX(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2,
                           int32_t v2, int32_t x3, int32_t y3, int32_t u3, int32_t v3, int32_t x4, int32_t y4,
                           int32_t u4, int32_t v4, int32_t mode, int32_t mask, int32_t p1, int32_t p2, int32_t p3);
/* vertices: count records of int32 x, y. */
QZ_API int32_t VGFX_TriangleStrip(const int32_t* vertices, int32_t count, int32_t colour);
/* vertices: count records of int32 x, y, colour. */
QZ_API int32_t VGFX_TriangleStripG(const int32_t* vertices, int32_t count);
/* vertices: count records of int32 x, y, u, v. */
QZ_API int32_t VGFX_TriangleStripT(const int32_t* vertices, int32_t count);
/* vertices: count records of int32 x, y. */
QZ_API int32_t VGFX_QuadStrip(const int32_t* vertices, int32_t count, int32_t colour);
/* vertices: count records of int32 x, y, u, v. */
QZ_API int32_t VGFX_QuadStripT(const int32_t* vertices, int32_t count);

/* ---- Span shape buffer ----
   Every filled figure (filled box, circle and ellipse, and each polygon
   entry) records the spans it covered inside the viewport, replacing the
   previous record; a strip records all its triangles. A figure of more than
   1048576 spans (or one met by a lack of memory) is drawn and leaves no record. */

/* Draws the recorded shape again, moved by (dx, dy), in colour with the ink
   of mode bits 4-15 and clipped to the viewport; returns the spans drawn. The
   record itself is kept, so a shape can be stamped many times. */
QZ_API int32_t VGFX_Draw_Shape_Span_Buffer(int32_t dx, int32_t dy, int32_t colour, int32_t mode);

/* ---- Blits ---- */

/* Copies source pixels left <= x < right, top <= y < bottom to (x, y) in the
   destination, clipped to the viewport (and the source rectangle to x, y >= 0
   and to the source pitch). mode bit 0 skips source pixels equal to mask (as
   stored in the source format); bits 4-15 give the ink. Formats may differ.
   Returns 1 when a pixel was touched; 0, drawing nothing, also when a copy
   within one buffer cannot have the memory to set its source aside. */
QZ_API int32_t VGFX_Blit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, int32_t mask,
                         int32_t mode);
/* A blit with an effect. mode bit 0 skips source pixels equal to mask; mode
   bits 4-15 select the effect (VGFX_FX_*), with amount = p1 clamped to
   0 .. 255:
     copy       s
     alpha      (s * amount + d * (255 - amount)) / 255
     add        d + s * amount / 255 (saturating at 255)
     subtract   d - s * amount / 255 (saturating at 0)
     tint       (s * (255 - amount) + p2 * amount) / 255, p2 a colour
     alpha map  alpha whose amount per pixel is the green channel of the
                blend buffer at the source position (a copy with no blend
                buffer set)
     others     copy
   p3: VGFX_MIRROR_X mirrors the source left to right, VGFX_MIRROR_Y top to
   bottom. p4 is not used. Divisions round down. */
QZ_API int32_t VGFX_BlitFX(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, int32_t mode,
                           int32_t mask, int32_t p1, int32_t p2, int32_t p3, int32_t p4);

/* ---- Rectangle effects ----
   rect points to four int32 left, top, right, bottom, cut to the viewport;
   a null rect does nothing. Channels are 8-bit values; divisions round down. */

/* Scales every channel by level / 255 (level clamped to 0 .. 255). */
QZ_API void VGFX_FillRect_Fade(const int32_t* rect, int32_t level);
/* Replaces each pixel by its grey (77 r + 150 g + 29 b) / 256. */
QZ_API void VGFX_FillRect_GreyScale(const int32_t* rect);
/* Adds a highlight centred on (cx, cy): each channel gains
   colour * t^2 * intensity / 255 (saturating), t = 1 - d^2 / radius^2 for a
   pixel at distance d < radius, else 0; intensity clamped to 0 .. 255. */
QZ_API void VGFX_FillRect_PhongMap(const int32_t* rect, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                                   int32_t intensity);
/* Lights the rectangle from (cx, cy): each channel is scaled by
   L / 255, L = ambient + (255 - ambient) * (1 - d^2 / radius^2) inside the
   radius and ambient outside (ambient clamped to 0 .. 255). */
QZ_API void VGFX_FillRect_Light(const int32_t* rect, int32_t cx, int32_t cy, int32_t radius, int32_t ambient);
/* axes: VGFX_MIRROR_X mirrors left to right, VGFX_MIRROR_Y top to bottom.
   half 0 flips the whole rectangle; half 1 reflects its first half (left,
   top) onto the other. */
QZ_API void VGFX_MirrorRect(const int32_t* rect, int32_t axes, int32_t half);

/* ---- Random numbers ---- */

/* A pseudo-random integer in 0 .. range - 1; 0 when range <= 0. */
QZ_API int32_t QZ_Rnd(int32_t range);

QZ_END_DECLS

#endif
