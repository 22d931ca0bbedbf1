/* QZ graphics: surfaces and the current surface, images, blits (gfx/).

   A surface is a bank of type 8, a screen (made and filled by the host; see
   QzScreen_Init in qz_platform.h for one on the software display), or of type
   9, an image (made by QZ_ImageCreate). Both records begin with blocks the host
   reads and writes directly: SurfaceSize, Viewport, LockBuffer, ImageType.
   A valid surface is a bank of type 8 or 9 that holds at least its record.

   renderTo names the store drawing goes to: 1 the video surface, 2 the FX
   buffer (a plain bank the raster library draws into), 4 the texture; for a
   screen 1 and 4 both mean its drawing surface. Any other value draws nothing.

   Every drawing operation draws onto the current surface inside the target
   bracket: the surface is locked unless it already is, the raster library is
   given its buffer and viewport, and whatever the operation locked is unlocked
   again. A lock the host holds survives drawing.

   Colours are 0xRRGGBB and go unchanged to the raster library and platform.
   Format codes are the raster library's (qz_vgfx.h): 1 5-6-5, 2 5-5-5,
   3 24-bit, 4 and 5 32-bit, 0 not recognised. */
#ifndef QZ_GFX_H
#define QZ_GFX_H

#include "qz_common.h"
#include "qz_platform.h"

QZ_BEGIN_DECLS

/* ---- Codes ---- */

/* Bank types of surfaces. */
enum { QZ_BANK_SCREEN = 8, QZ_BANK_IMAGE = 9 };

/* Stores of an image: creation flags, ImageType.kinds bits and renderTo values. */
enum {
  QZ_IMAGE_VIDEO = 0x1,          /* a video surface */
  QZ_IMAGE_FX = 0x2,             /* an FX buffer */
  QZ_IMAGE_TEXTURE = 0x4,        /* a texture on the screen's 3D device */
  QZ_IMAGE_SYSTEM_MEMORY = 0x100 /* with QZ_IMAGE_VIDEO: the surface in system memory */
};

/* Blit modes: bit 0 draws transparently (pixels of the mask colour are
   skipped); on software paths the whole mode goes to the raster library. */
enum { QZ_BLIT_OPAQUE = 0x0, QZ_BLIT_MASKED = 0x1 };

/* ---- Records ---- */

typedef struct SurfaceSize {
  int32_t width, height;
  int32_t depth; /* bits per pixel */
} SurfaceSize;

/* Drawing is allowed at left <= x < right, top <= y < bottom. */
typedef struct Viewport {
  int32_t left, top, right, bottom;
} Viewport;

typedef struct LockBuffer {
  int32_t locked; /* 0 or 1 */
  void* pixels;   /* the first pixel while locked; kept after unlocking */
  int32_t pitch;  /* bytes from one row to the next */
  int32_t format; /* format code; set by the host (screens) or creation (images) */
} LockBuffer;

typedef struct ImageType {
  int32_t kinds;    /* an image's creation flags */
  int32_t renderTo; /* QZ_IMAGE_VIDEO, QZ_IMAGE_FX or QZ_IMAGE_TEXTURE */
} ImageType;

typedef struct FXImage {
  int32_t hasFX;  /* 1 when the image has an FX buffer */
  int32_t fxBank; /* bank number of the FX buffer */
  uint8_t reserved[4];
  void* fxPixels; /* the FX bank's data */
  int32_t fxPitch;
  int32_t fxFormat;
} FXImage;

/* Bank type 8, made by the host; a bank may hold more after these fields. */
typedef struct ScreenRecord {
  uint8_t host0[4];
  SurfaceSize size;
  Viewport viewport;
  LockBuffer lock; /* its format is given to images made on this screen */
  uint8_t host1[16];
  ImageType type; /* renderTo 1 or 4 */
  QzDisplay* directDraw;
  uint8_t host2[4];
  QzSurface* surface; /* the drawing surface */
  uint8_t host3[8];
  QzDevice3D* device; /* the 3D device textures are made for; may be null */
} ScreenRecord;

/* Bank type 9, made by QZ_ImageCreate and the clones. */
typedef struct ImageRecord {
  int32_t inUse;
  SurfaceSize size;
  int32_t maskColour;
  int32_t screen; /* bank number of the screen it was made on */
  LockBuffer lock;
  uint8_t reserved0[16];
  ImageType type;
  QzDisplay* directDraw; /* the screen's, copied at creation */
  int32_t hasVideo;
  QzSurface* videoSurface;
  FXImage fx;
  uint8_t reserved1[16];
  int32_t hasTexture;
  QzSurface* texture;
  Viewport viewport;
} ImageRecord;

QZ_ILP32_LAYOUT(sizeof(SurfaceSize) == 12);
QZ_ILP32_LAYOUT(sizeof(Viewport) == 16);
QZ_ILP32_LAYOUT(sizeof(LockBuffer) == 16);
QZ_ILP32_LAYOUT(offsetof(LockBuffer, pixels) == 4);
QZ_ILP32_LAYOUT(offsetof(LockBuffer, pitch) == 8);
QZ_ILP32_LAYOUT(offsetof(LockBuffer, format) == 12);
QZ_ILP32_LAYOUT(sizeof(ImageType) == 8);
QZ_ILP32_LAYOUT(sizeof(FXImage) == 24);
QZ_ILP32_LAYOUT(offsetof(FXImage, fxBank) == 4);
QZ_ILP32_LAYOUT(offsetof(FXImage, fxPixels) == 12);
QZ_ILP32_LAYOUT(offsetof(FXImage, fxPitch) == 16);
QZ_ILP32_LAYOUT(offsetof(FXImage, fxFormat) == 20);
QZ_ILP32_LAYOUT(sizeof(ScreenRecord) == 96);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, size) == 4);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, viewport) == 16);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, lock) == 32);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, lock.format) == 44);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, type) == 64);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, type.renderTo) == 68);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, directDraw) == 72);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, surface) == 80);
QZ_ILP32_LAYOUT(offsetof(ScreenRecord, device) == 92);
QZ_ILP32_LAYOUT(sizeof(ImageRecord) == 140);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, size) == 4);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, maskColour) == 16);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, screen) == 20);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, lock) == 24);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, reserved0) == 40);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, type) == 56);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, directDraw) == 64);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, hasVideo) == 68);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, videoSurface) == 72);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, fx) == 76);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, reserved1) == 100);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, hasTexture) == 116);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, texture) == 120);
QZ_ILP32_LAYOUT(offsetof(ImageRecord, viewport) == 124);

/* ---- Surfaces and the current surface (gfx/) ---- */

/* 1 for a valid surface, else 0. */
QZ_API int32_t QZ_ValidSurface(int32_t surface);
/* The blocks of a screen or an image; null when the surface is not valid. */
QZ_API SurfaceSize* QZ_GetSurfaceSizePtr(int32_t surface);
QZ_API Viewport* QZ_GetViewportPtr(int32_t surface);
QZ_API LockBuffer* QZ_GetLockBufferPtr(int32_t surface);
QZ_API ImageType* QZ_GetImageTypePtr(int32_t surface);
/* The FXImage block of an image; null for anything else. */
QZ_API FXImage* QZ_GetFXImagePtr(int32_t surface);
/* The surface drawing goes to: a screen's; an image's video surface
   (renderTo 1) or texture (renderTo 4); else null. */
QZ_API QzSurface* QZ_GetGfxSurface(int32_t surface);
/* Width, height and depth; 0 when not valid. */
QZ_API int32_t QZ_SurfaceWidth(int32_t surface);
QZ_API int32_t QZ_SurfaceHeight(int32_t surface);
QZ_API int32_t QZ_SurfaceDepth(int32_t surface);
/* Makes a surface current (drawing goes there, clipped to its viewport; the
   raster library's clip is set to it, cut to the buffer it holds); anything
   not valid leaves no current surface. Returns 0. */
QZ_API int32_t QZ_SetCurrentSurface(int32_t surface);
/* The current surface; 0 for none. */
QZ_API int32_t QZ_GetCurrentSurface(void);
/* Sets the blend surface of QZ_ImageBltFX (0 when not valid); returns it. */
QZ_API int32_t QZ_SetCurrentBlitFXSurface(int32_t surface);
/* Locks the store of renderTo; 1 on success, 0 when not valid, already
   locked or refused. */
QZ_API int32_t QZ_LockSurface(int32_t surface);
/* Unlocks; 1 on success, 0 when not valid, not locked or refused. */
QZ_API int32_t QZ_UnLockSurface(int32_t surface);
/* The pixel pointer and the pitch, locking for the call when unlocked; 0 when
   it cannot be locked. */
QZ_API intptr_t QZ_SurfacePTR(int32_t surface);
QZ_API int32_t QZ_SurfacePitch(int32_t surface);
/* The format code while locked, else 0; never locks. */
QZ_API int32_t QZ_SurfaceFormat(int32_t surface);
/* Sets the viewport from two corners in either order, cut to the surface;
   its pointer, or null when not valid. The raster library's clip follows at
   the next drawing operation. */
QZ_API Viewport* QZ_SurfaceSetViewport(int32_t surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/* The viewport; null when not valid. */
QZ_API Viewport* QZ_SurfaceGetViewportPtr(int32_t surface);

/* ---- Images (gfx/) ---- */

/* Makes an image of width x height on a screen bank with the stores of flags
   (QZ_IMAGE_*); drawing goes to the texture, else the FX buffer, else the
   video surface. Mask colour 0, viewport the whole image, every store 0.
   Its bank number, or 0 on failure (nothing made is kept). */
QZ_API int32_t QZ_ImageCreate(int32_t screen, int32_t width, int32_t height, int32_t depth, int32_t flags);
/* Releases an image and its stores (its screen becomes current when it was);
   1, or 0 when it is not an image. */
QZ_API int32_t QZ_ImageDelete(int32_t image);
/* A new image with the same stores, pixels, mask colour and renderTo, whole
   viewport, unlocked; 0 when it cannot be made, -1 for a source that is not
   an image on an existing screen. */
QZ_API int32_t QZ_ImageClone(int32_t image);
/* A copy of the image's record with stores of its own holding the source's
   pixels, unlocked; 0 when the source is not usable or a store cannot be made. */
QZ_API int32_t QZ_ImageClone_ORIGINAL(int32_t image);
/* With from bit 0 and to bit 1: copies the video surface into the FX buffer.
   Returns 0. */
QZ_API int32_t QZ_ImageSync(int32_t image, int32_t from, int32_t to);
/* Turns an image into an FX-buffer image (kinds and renderTo 2), keeping the
   video surface's pixels; 1 on success, else 0. */
QZ_API int32_t QZ_ImagePrepareFX(int32_t image);
/* Sets the colour masked blits skip, also as the surfaces' colour key; 1, or 0
   when not an image. */
QZ_API int32_t QZ_ImageMaskColour(int32_t image, int32_t colour);
/* Mask colour, kinds and renderTo; 0 when not an image. */
QZ_API int32_t QZ_ImageGetMaskColour(int32_t image);
QZ_API int32_t QZ_ImageGetType(int32_t image);
QZ_API int32_t QZ_ImageGetRenderTo(int32_t image);
/* Makes drawing go to another store the image has (1, 2 or 4), unlocking it
   first; no pixels move. Returns 0. */
QZ_API int32_t QZ_ImageRenderTo(int32_t image, int32_t kind);
/* Non-zero: starts caching texture changes and returns the argument; 0 ends
   caching and returns 0 (no 3D scene is open without an attached device). */
QZ_API int32_t QZ_CacheTexturesChanges(int32_t enable);

/* ---- Blits (gfx/) ----
   Image blits draw onto the current surface, clipped to its viewport: a copy
   by the platform when both stores are platform surfaces, else by the raster
   library. They return 0 when nothing could be drawn (not an image, no
   current surface, wholly outside the viewport, surface not lockable), else 1. */

/* Draws an image with its top left corner at (x, y); mode QZ_BLIT_MASKED
   skips pixels of the mask colour. */
QZ_API int32_t QZ_ImageBlt(int32_t image, int32_t x, int32_t y, int32_t mode);
/* Draws the part rect (four int32: left, top, right, bottom; cut to the image)
   at (x, y). */
QZ_API int32_t QZ_ImageBltRect(int32_t image, const int32_t* rect, int32_t x, int32_t y, int32_t mode);
/* Draws an image through the raster library's effects (mode bits 4-15, p1 to
   p4, see VGFX_BlitFX), with the blend surface when it covers the image;
   without one the raster library keeps the blend buffer it had, unless that
   buffer's store has been released since. */
QZ_API int32_t QZ_ImageBltFX(int32_t image, int32_t x, int32_t y, int32_t mode, int32_t reserved, int32_t p1,
                             int32_t p2, int32_t p3, int32_t p4);
/* Draws across x down copies side by side, row by row. */
QZ_API void QZ_ImageBltGrid(int32_t image, int32_t x, int32_t y, int32_t across, int32_t down, int32_t mode);
/* Covers the current viewport with copies, one of them at (x, y). */
QZ_API void QZ_ImageBltTile(int32_t image, int32_t x, int32_t y, int32_t mode);
/* Copies the rectangle between (x1, y1) and (x2, y2) of src to (dx, dy) of
   dest, unscaled and cut to both; -1 names the current surface; mode 1 keys
   on platform surfaces. A raster-library copy leaves both surfaces unlocked. */
QZ_API void QZ_SurfaceCopyRect(int32_t src, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dest, int32_t dx,
                               int32_t dy, int32_t mode);

/* ---- Drawing (gfx/) ----
   Figures draw onto the current surface when its renderTo is 1, 2 or 4,
   inside the target bracket, and only when they can touch its viewport V;
   the raster library rasterises and clips them (qz_vgfx.h gives the meaning
   of the modes and inks). A filled box (mode QZ_BOX_FILLED) on a video surface
   or texture is the platform's colour fill instead: a lock held before it is
   released for the fill and taken again.

   Results. A figure returns the raster library's result for it (1 when a
   pixel was drawn; the span count for QZ_DrawShape), 1 for a platform fill
   that was made, and 0 when nothing was handed on: no current surface, not
   drawable, wholly outside V, or the surface could not be locked. With no
   current surface every operation here does nothing and returns 0, except
   the three fast calls, which work on the raster library's last buffer.

   The raster library's last buffer is forgotten when its own store is
   released, moved or resized (an image deleted or scaled, an FX bank freed
   or resized, a screen released); the fast calls then draw nothing until a
   buffer is handed over again. Effects and QZ_SurfaceCopyRect give it back
   as it was before them. */

/* Mode of a box that is filled (by the platform on a video surface or texture). */
enum { QZ_BOX_FILLED = 2 };

/* Fills the viewport with a colour: QZ_Box(V, colour, QZ_BOX_FILLED). */
QZ_API int32_t QZ_Cls(int32_t colour);
/* One pixel inside V; only the ink bits 4-15 of mode are kept (none: a plain
   write). */
QZ_API void QZ_Dot(int32_t x, int32_t y, int32_t colour, int32_t mode);
/* A pixel inside V, as QZ_Dot, drawn with neither lock nor buffer handed
   over: into the raster library's last buffer (see QZ_FastDot_SetCurrentBuffer). */
QZ_API void QZ_Dot2(int32_t x, int32_t y, int32_t colour, int32_t mode);
/* Hands a locked current surface's buffer to the raster library for the fast
   calls, with the current viewport as its clip: QZ_LockSurface, this, any
   number of fast calls, QZ_UnLockSurface. */
QZ_API void QZ_FastDot_SetCurrentBuffer(void);
/* One pixel into the raster library's last buffer, no test but its clip. */
QZ_API int32_t QZ_FastDot(int32_t x, int32_t y, int32_t colour, int32_t mode);
/* The colour at (x, y); 0 outside V or with no drawable current surface. */
QZ_API int32_t QZ_Point(int32_t x, int32_t y);
/* The colour at (x, y) of the raster library's last buffer. */
QZ_API int32_t QZ_FastPoint(int32_t x, int32_t y);
/* The raster library's run of pixels from (x, y) (VGFX_PixelRunLength); 0
   outside V. */
QZ_API int32_t QZ_PixelRunLength(int32_t x, int32_t y, int32_t colour, int32_t flags, int32_t limit);
/* A box over x1 <= x < x2, y1 <= y < y2 (corners in either order), cut to V. */
QZ_API int32_t QZ_Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t mode);
/* A box shaded from c1 at (x1, y1), c2 at (x2, y1), c3 at (x2, y2), c4 at
   (x1, y2), passed on uncut; the last two arguments are not used. */
QZ_API int32_t QZ_ShadeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t c1, int32_t c2, int32_t c3,
                           int32_t c4, int32_t reserved1, int32_t reserved2);
/* A circle of radius around (x, y), outlined or filled by mode (VGFX_Circle). */
QZ_API int32_t QZ_Circle(int32_t x, int32_t y, int32_t radius, int32_t colour, int32_t mode);
/* An ellipse of radii rx, ry around (x, y), outlined or filled by mode (VGFX_Ellipse). */
QZ_API int32_t QZ_Ellipse(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t colour, int32_t mode);
/* A line, clipped to V's last column and row: an endpoint outside moves to
   where the line crosses V's edge, rounded down; a segment inside is drawn
   at its endpoints truncated toward zero. A NaN endpoint draws nothing. */
QZ_API int32_t QZ_Line(float x1, float y1, float x2, float y2, int32_t colour, int32_t mode);
/* Draws the raster library's recorded span shape (VGFX_Draw_Shape_Span_Buffer:
   dx, dy, colour, mode). */
QZ_API int32_t QZ_DrawShape(int32_t dx, int32_t dy, int32_t colour, int32_t mode);

/* ---- Effects (gfx/) ----
   Whole-surface effects work inside the viewport of the surface named (a
   screen or an image), which is made current for the call; the former
   current surface is current again afterwards. A surface that is not valid,
   or whose renderTo is not 1, 2 or 4, changes nothing. The parameters go to
   the raster library's rectangle entries (qz_vgfx.h). */

/* Scales every channel by level / 255 (VGFX_FillRect_Fade). */
QZ_API void QZ_ImageFade(int32_t surface, int32_t level);
/* Turns every pixel to its grey (VGFX_FillRect_GreyScale). */
QZ_API void QZ_ImageGreyScale(int32_t surface);
/* Flips or reflects the picture along axes (VGFX_MirrorRect). */
QZ_API void QZ_ImageMirror(int32_t surface, int32_t axes, int32_t half);
/* A box of mode over the viewport (VGFX_Box). */
QZ_API void QZ_ImageRGBMask(int32_t surface, int32_t colour, int32_t mode);
/* A highlight centred on (cx, cy) (VGFX_FillRect_PhongMap). */
QZ_API void QZ_ImagePhongMap(int32_t surface, int32_t cx, int32_t cy, int32_t radius, int32_t colour,
                             int32_t intensity);
/* Lights the picture from (cx, cy) over an ambient level (VGFX_FillRect_Light). */
QZ_API void QZ_ImageLight(int32_t surface, int32_t cx, int32_t cy, int32_t radius, int32_t ambient);
/* A 3 x 3 box filter, wrapping around inside the viewport (cut to the
   surface): each channel is the sum of the nine, divided by strength
   (clamped to -255 .. 255), truncated and clamped to 0 .. 255. 9 gives the
   mean, less brightens, a negative strength gives black; 0 (or NaN), or no
   memory for the copy, changes nothing. */
QZ_API void QZ_ImageBlur(int32_t surface, float strength);
/* Resizes an image to its size times (sx, sy), truncated, or to
   (floor(sx), floor(sy)) when absolute is non-zero; each side at most 4000.
   The picture is stretched onto new stores of the new size, the viewport
   becomes the whole image and the mask colour is kept. 1 when done; 0, with
   the image unchanged, when a side would be below 1, the image is not usable
   or a new store cannot be made. */
QZ_API int32_t QZ_ImageScale(int32_t image, float sx, float sy, int32_t absolute);
/* Shifts the picture inside the image's viewport by (dx, dy), wrapping around;
   nothing unless both dx mod width and dy mod height are non-zero. */
QZ_API void QZ_ImageScroll(int32_t image, int32_t dx, int32_t dy, int32_t mode);

QZ_END_DECLS

#endif
