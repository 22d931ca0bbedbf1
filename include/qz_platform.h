/* The platform services the QZ library runs on: a window service, software
   display objects (surfaces, a display, a 3D device) and a mouse device.
   Display and input objects are C structs whose first member points to a
   table of operations, so a host, the software display and a test's fake
   are interchangeable. Result codes: 0 success, negative failure. The software
   objects refuse a pointer to an object they did not make, or to one already
   released, with QZ_ERR_INVALID_OBJECT. */
#ifndef QZ_PLATFORM_H
#define QZ_PLATFORM_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* ---- Flags and result codes ---- */

#define QZ_OK                     0
#define QZ_ERR_GENERIC            ((int32_t)0x80004005)
#define QZ_ERR_UNSUPPORTED        ((int32_t)0x80004001)
#define QZ_ERR_INVALID_PARAMS     ((int32_t)0x80070057)
#define QZ_ERR_OUT_OF_MEMORY      ((int32_t)0x8007000E)
#define QZ_ERR_INVALID_OBJECT     ((int32_t)0x88760082)
#define QZ_ERR_INVALID_PIXEL_FORMAT ((int32_t)0x88760091)
#define QZ_ERR_INVALID_RECT       ((int32_t)0x88760096)
#define QZ_ERR_NO_COLOR_KEY       ((int32_t)0x887600D7)
#define QZ_ERR_SURFACE_BUSY       ((int32_t)0x887601AE)
#define QZ_ERR_NOT_LOCKED         ((int32_t)0x88760248)
#define QZ_ERR_NOT_ACQUIRED       ((int32_t)0x8007000C)
#define QZ_ERR_INPUT_LOST         ((int32_t)0x8007001E)

#define QZ_PF_ALPHAPIXELS     0x1u
#define QZ_PF_FOURCC          0x4u
#define QZ_PF_RGB             0x40u
#define QZ_PF_LUMINANCE       0x20000u
#define QZ_PF_BUMPLUMINANCE   0x40000u
#define QZ_PF_BUMPDUDV        0x80000u

#define QZ_SD_CAPS            0x1u
#define QZ_SD_HEIGHT          0x2u
#define QZ_SD_WIDTH           0x4u
#define QZ_SD_PIXELFORMAT     0x1000u
#define QZ_SD_CKSRCBLT        0x10000u
#define QZ_SD_TEXTURESTAGE    0x100000u

#define QZ_CAPS_SYSTEMMEMORY  0x800u
#define QZ_CAPS_TEXTURE       0x1000u
#define QZ_CAPS_VIDEOMEMORY   0x4000u

#define QZ_LOCK_WAIT          0x1u

#define QZ_BLT_ASYNC          0x200u
#define QZ_BLT_COLORFILL      0x400u
#define QZ_BLT_KEYSRC         0x8000u
#define QZ_BLT_WAIT           0x1000000u

#define QZ_BLTFAST_SRCCOLORKEY 0x1u
#define QZ_BLTFAST_WAIT       0x10u

#define QZ_CKEY_SRCBLT        0x8u


/* ---- Records ---- */

typedef struct QzRect { int32_t left, top, right, bottom; } QzRect;
typedef struct QzPixelFormat {           /* the pixel format fields the library reads */
  uint32_t flags;                        /* 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB,
                                            0x20000 luminance, 0x40000 bump luminance, 0x80000 bump du/dv */
  uint32_t fourCC, rgbBitCount, redMask, greenMask, blueMask, alphaMask;
} QzPixelFormat;
typedef struct QzSurfaceDesc {           /* what CreateSurface is given */
  uint32_t flags;                        /* 0x1 caps, 0x2 height, 0x4 width, 0x1000 pixel format,
                                            0x10000 source colour key, 0x100000 texture stage */
  uint32_t caps;                         /* 0x800 system memory, 0x1000 texture, 0x4000 video memory */
  int32_t width, height;
  QzPixelFormat format;
  uint32_t colorKeyLow, colorKeyHigh, textureStage;
} QzSurfaceDesc;
typedef struct QzLockedRect { void* pixels; int32_t pitch; QzPixelFormat format; } QzLockedRect;

QZ_ILP32_LAYOUT(sizeof(QzRect) == 16);
QZ_ILP32_LAYOUT(sizeof(QzPixelFormat) == 28);
QZ_ILP32_LAYOUT(sizeof(QzSurfaceDesc) == 56);
QZ_ILP32_LAYOUT(offsetof(QzSurfaceDesc, format) == 16);
QZ_ILP32_LAYOUT(offsetof(QzSurfaceDesc, colorKeyLow) == 44);
QZ_ILP32_LAYOUT(sizeof(QzLockedRect) == 36);

/* ---- Display objects ---- */

typedef struct QzSurface QzSurface;      /* a surface of pixels */
typedef struct QzSurfaceVtbl {
  uint32_t (*Release)(QzSurface* self);
  int32_t (*Lock)(QzSurface* self, QzLockedRect* out, uint32_t flags);          /* whole surface; 1 = wait */
  int32_t (*Unlock)(QzSurface* self);
  int32_t (*Blt)(QzSurface* self, const QzRect* dst, QzSurface* src, const QzRect* srcRect,
                 uint32_t flags, uint32_t fillColour);                          /* null rect = whole */
  int32_t (*BltFast)(QzSurface* self, int32_t x, int32_t y, QzSurface* src,
                     const QzRect* srcRect, uint32_t flags);
  int32_t (*SetColorKey)(QzSurface* self, uint32_t flags, uint32_t low, uint32_t high); /* 8 = source blit */
} QzSurfaceVtbl;
struct QzSurface { const QzSurfaceVtbl* vtbl; };

typedef struct QzDisplay QzDisplay;      /* makes surfaces */
typedef struct QzDisplayVtbl {
  uint32_t (*Release)(QzDisplay* self);
  int32_t (*CreateSurface)(QzDisplay* self, const QzSurfaceDesc* desc, QzSurface** out);
} QzDisplayVtbl;
struct QzDisplay { const QzDisplayVtbl* vtbl; };

typedef int32_t (*QzTextureFormatCallback)(const QzPixelFormat* format, void* context); /* 1 go on, 0 stop */
typedef struct QzDevice3D QzDevice3D;    /* offers texture formats */
typedef struct QzDevice3DVtbl {
  uint32_t (*Release)(QzDevice3D* self);
  int32_t (*EnumTextureFormats)(QzDevice3D* self, QzTextureFormatCallback callback, void* context);
} QzDevice3DVtbl;
struct QzDevice3D { const QzDevice3DVtbl* vtbl; };

typedef struct QzMouseDevice QzMouseDevice; /* relative mouse input */
typedef struct QzMouseDeviceVtbl {
  uint32_t (*Release)(QzMouseDevice* self);
  int32_t (*Acquire)(QzMouseDevice* self);
  int32_t (*GetDeviceState)(QzMouseDevice* self, uint32_t size, void* state); /* 16-byte mouse state */
} QzMouseDeviceVtbl;
struct QzMouseDevice { const QzMouseDeviceVtbl* vtbl; };

/* ---- Window service ---- */

typedef struct QzWindowPlacement {       /* 44 bytes */
  int32_t length, flags, showCmd, minX, minY, maxX, maxY;
  QzRect normal;                         /* the normal (restored) rectangle */
} QzWindowPlacement;

QZ_ILP32_LAYOUT(sizeof(QzWindowPlacement) == 44);
QZ_ILP32_LAYOUT(offsetof(QzWindowPlacement, normal) == 28);

/* Makes a window with a title and an outer rectangle; its handle (> 0), or 0. */
QZ_API int32_t QzWin_Create(const char* title, int32_t x, int32_t y, int32_t width, int32_t height);
/* Destroys a window; unknown handles are ignored. */
QZ_API void QzWin_Destroy(int32_t hwnd);
/* Moves and/or sizes a window (flags 1 keep size, 2 keep position, 4 keep order); nonzero on success. */
QZ_API int32_t QzWin_SetWindowPos(int32_t hwnd, int32_t insertAfter, int32_t x, int32_t y,
                                  int32_t cx, int32_t cy, uint32_t flags);
/* Fills a 44-byte placement; nonzero on success. */
QZ_API int32_t QzWin_GetWindowPlacement(int32_t hwnd, QzWindowPlacement* placement);
/* Applies a placement whose length is 44; nonzero on success. */
QZ_API int32_t QzWin_SetWindowPlacement(int32_t hwnd, const QzWindowPlacement* placement);
/* 16 / 17: width / height of the full-screen client area; 0 for other indices. */
QZ_API int32_t QzWin_GetSystemMetrics(int32_t index);
/* Copies the title into text (at most max bytes with the NUL); the characters copied. */
QZ_API int32_t QzWin_GetWindowTextA(int32_t hwnd, char* text, int32_t max);
/* Sets the title from NUL-terminated text; nonzero on success. */
QZ_API int32_t QzWin_SetWindowTextA(int32_t hwnd, const char* text);
/* -6: the instance handle of the window's module; 0 for other indices or no window. */
QZ_API int32_t QzWin_GetWindowLongA(int32_t hwnd, int32_t index);
/* Sets the full-screen client area that GetSystemMetrics 16 and 17 report. */
QZ_API void QzWin_SetScreenArea(int32_t cx, int32_t cy);

/* ---- Software display (for hosts) ---- */

/* Format codes of the software display: VGFX_FORMAT_RGB565 to VGFX_FORMAT_XRGB8888 of qz_vgfx.h. */
/* Fills the pixel format of a format code; QZ_OK, or QZ_ERR_INVALID_PARAMS for another code. */
QZ_API int32_t QzPixelFormat_FromCode(int32_t formatCode, QzPixelFormat* out);
/* Makes a software display whose surfaces default to a format code; null for another code. */
QZ_API QzDisplay* QzDisplay_CreateSoftware(int32_t formatCode);
/* Makes a display's screen surface (video memory, the display's format). */
QZ_API int32_t QzDisplay_CreateScreen(QzDisplay* display, int32_t width, int32_t height, QzSurface** out);
/* Makes a 3D device that offers luminance, alpha, 32-bit RGB, 5-6-5 and 5-5-5 textures, in that order. */
QZ_API QzDevice3D* QzDevice3D_CreateSoftware(void);
/* Writes a software surface to an 8-bit RGB PNG file; QZ_OK or a failure code. */
QZ_API int32_t QzSurface_WritePng(QzSurface* surface, const char* path);

/* ---- Software screens (for hosts) ----
   A screen is a bank of type 8 that the host makes and fills (ScreenRecord,
   qz_gfx.h). On the software display:
     int32_t screen = VM_TypedAlloc(sizeof(ScreenRecord), QZ_BANK_SCREEN, 0);
     QzScreen_InitSoftware((ScreenRecord*)VM_BankPtr(screen), 4, 640, 480);
     ... draw, QzSurface_WritePng(record->surface, "frame.png") ...
     QzScreen_Release((ScreenRecord*)VM_BankPtr(screen)); VM_Free(screen); */

struct ScreenRecord;
/* Fills a screen record with a new software display, its screen surface of
   width x height in a format code (1 to 4) and a 3D device: the size (depth
   16, 24 or 32), the whole screen as viewport, unlocked with the format
   code, renderTo 1. Host bytes are left alone. QZ_OK, or a failure code with
   the record unchanged. */
QZ_API int32_t QzScreen_InitSoftware(struct ScreenRecord* record, int32_t formatCode, int32_t width,
                                     int32_t height);
/* Releases the objects a record names (display, surface, 3D device) and
   clears those fields; images made on the screen must be deleted first. */
QZ_API void QzScreen_Release(struct ScreenRecord* record);

/* ---- Software mouse (for hosts) ---- */

/* Makes a mouse device, not yet acquired. */
QZ_API QzMouseDevice* QzMouse_CreateSoftware(void);
/* Adds relative movement that the next state read reports. */
QZ_API void QzMouse_Move(QzMouseDevice* mouse, int32_t dx, int32_t dy, int32_t dz);
/* Sets the pressed buttons: bit k is button k (0 to 3). */
QZ_API void QzMouse_SetButtons(QzMouseDevice* mouse, uint32_t buttons);
/* Makes the device lose its input, as when another program takes it. */
QZ_API void QzMouse_LoseInput(QzMouseDevice* mouse);

QZ_END_DECLS

#endif
