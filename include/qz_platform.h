/* The platform services the QZ library runs on: a window service, software
   display objects (surfaces, a display, a 3D device), a mouse device and a
   keyboard. Headless by default; a host may choose the SDL2 back end, which
   makes the windows real, feeds mice and keyboards from their events and
   shows surfaces in them (see "Back ends").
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

#define QZ_OK                       0
#define QZ_ERR_GENERIC              ((int32_t)0x80004005)
#define QZ_ERR_UNSUPPORTED          ((int32_t)0x80004001)
#define QZ_ERR_INVALID_PARAMS       ((int32_t)0x80070057)
#define QZ_ERR_OUT_OF_MEMORY        ((int32_t)0x8007000E)
#define QZ_ERR_INVALID_OBJECT       ((int32_t)0x88760082)
#define QZ_ERR_INVALID_PIXEL_FORMAT ((int32_t)0x88760091)
#define QZ_ERR_INVALID_RECT         ((int32_t)0x88760096)
#define QZ_ERR_NO_COLOR_KEY         ((int32_t)0x887600D7)
#define QZ_ERR_SURFACE_BUSY         ((int32_t)0x887601AE)
#define QZ_ERR_NOT_LOCKED           ((int32_t)0x88760248)
#define QZ_ERR_NOT_ACQUIRED         ((int32_t)0x8007000C)
#define QZ_ERR_INPUT_LOST           ((int32_t)0x8007001E)

#define QZ_PF_ALPHAPIXELS   0x1u
#define QZ_PF_FOURCC        0x4u
#define QZ_PF_RGB           0x40u
#define QZ_PF_LUMINANCE     0x20000u
#define QZ_PF_BUMPLUMINANCE 0x40000u
#define QZ_PF_BUMPDUDV      0x80000u

#define QZ_SD_CAPS         0x1u
#define QZ_SD_HEIGHT       0x2u
#define QZ_SD_WIDTH        0x4u
#define QZ_SD_PIXELFORMAT  0x1000u
#define QZ_SD_CKSRCBLT     0x10000u
#define QZ_SD_TEXTURESTAGE 0x100000u

#define QZ_CAPS_SYSTEMMEMORY 0x800u
#define QZ_CAPS_TEXTURE      0x1000u
#define QZ_CAPS_VIDEOMEMORY  0x4000u

#define QZ_LOCK_WAIT 0x1u

#define QZ_BLT_ASYNC     0x200u
#define QZ_BLT_COLORFILL 0x400u
#define QZ_BLT_KEYSRC    0x8000u
#define QZ_BLT_WAIT      0x1000000u

#define QZ_BLTFAST_SRCCOLORKEY 0x1u
#define QZ_BLTFAST_WAIT        0x10u

#define QZ_CKEY_SRCBLT 0x8u

/* ---- Records ---- */

typedef struct QzRect {
  int32_t left, top, right, bottom;
} QzRect;
typedef struct QzPixelFormat { /* the pixel format fields the library reads */
  uint32_t flags;              /* 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB,
                                  0x20000 luminance, 0x40000 bump luminance, 0x80000 bump du/dv */
  uint32_t fourCC, rgbBitCount, redMask, greenMask, blueMask, alphaMask;
} QzPixelFormat;
typedef struct QzSurfaceDesc { /* what CreateSurface is given */
  uint32_t flags;              /* 0x1 caps, 0x2 height, 0x4 width, 0x1000 pixel format,
                                  0x10000 source colour key, 0x100000 texture stage */
  uint32_t caps;               /* 0x800 system memory, 0x1000 texture, 0x4000 video memory */
  int32_t width, height;
  QzPixelFormat format;
  uint32_t colorKeyLow, colorKeyHigh, textureStage;
} QzSurfaceDesc;
typedef struct QzLockedRect {
  void* pixels;
  int32_t pitch;
  QzPixelFormat format;
} QzLockedRect;

QZ_ILP32_LAYOUT(sizeof(QzRect) == 16);
QZ_ILP32_LAYOUT(sizeof(QzPixelFormat) == 28);
QZ_ILP32_LAYOUT(sizeof(QzSurfaceDesc) == 56);
QZ_ILP32_LAYOUT(offsetof(QzSurfaceDesc, format) == 16);
QZ_ILP32_LAYOUT(offsetof(QzSurfaceDesc, colorKeyLow) == 44);
QZ_ILP32_LAYOUT(sizeof(QzLockedRect) == 36);

/* ---- Display objects ---- */

typedef struct QzSurface QzSurface; /* a surface of pixels */
typedef struct QzSurfaceVtbl {
  uint32_t (*Release)(QzSurface* self);
  int32_t (*Lock)(QzSurface* self, QzLockedRect* out, uint32_t flags); /* whole surface; 1 = wait */
  int32_t (*Unlock)(QzSurface* self);
  int32_t (*Blt)(QzSurface* self, const QzRect* dst, QzSurface* src, const QzRect* srcRect, uint32_t flags,
                 uint32_t fillColour); /* null rect = whole */
  int32_t (*BltFast)(QzSurface* self, int32_t x, int32_t y, QzSurface* src, const QzRect* srcRect, uint32_t flags);
  int32_t (*SetColorKey)(QzSurface* self, uint32_t flags, uint32_t low, uint32_t high); /* 8 = source blit */
} QzSurfaceVtbl;
struct QzSurface {
  const QzSurfaceVtbl* vtbl;
};

typedef struct QzDisplay QzDisplay; /* makes surfaces */
typedef struct QzDisplayVtbl {
  uint32_t (*Release)(QzDisplay* self);
  int32_t (*CreateSurface)(QzDisplay* self, const QzSurfaceDesc* desc, QzSurface** out);
} QzDisplayVtbl;
struct QzDisplay {
  const QzDisplayVtbl* vtbl;
};

typedef int32_t (*QzTextureFormatCallback)(const QzPixelFormat* format, void* context); /* 1 go on, 0 stop */
typedef struct QzDevice3D QzDevice3D;                                                   /* offers texture formats */
typedef struct QzDevice3DVtbl {
  uint32_t (*Release)(QzDevice3D* self);
  int32_t (*EnumTextureFormats)(QzDevice3D* self, QzTextureFormatCallback callback, void* context);
} QzDevice3DVtbl;
struct QzDevice3D {
  const QzDevice3DVtbl* vtbl;
};

typedef struct QzMouseDevice QzMouseDevice; /* relative mouse input */
typedef struct QzMouseDeviceVtbl {
  uint32_t (*Release)(QzMouseDevice* self);
  int32_t (*Acquire)(QzMouseDevice* self);
  int32_t (*GetDeviceState)(QzMouseDevice* self, uint32_t size, void* state); /* 16-byte mouse state */
} QzMouseDeviceVtbl;
struct QzMouseDevice {
  const QzMouseDeviceVtbl* vtbl;
};

typedef struct QzKeyboardDevice QzKeyboardDevice; /* key states by scan code */
typedef struct QzKeyboardDeviceVtbl {
  uint32_t (*Release)(QzKeyboardDevice* self);
  int32_t (*GetDeviceState)(QzKeyboardDevice* self, uint32_t size, void* state); /* 256 bytes, 0x80 = down */
} QzKeyboardDeviceVtbl;
struct QzKeyboardDevice {
  const QzKeyboardDeviceVtbl* vtbl;
};

/* ---- Window service ---- */

typedef struct QzWindowPlacement { /* 44 bytes */
  int32_t length, flags, showCmd, minX, minY, maxX, maxY;
  QzRect normal; /* the normal (restored) rectangle */
} QzWindowPlacement;

QZ_ILP32_LAYOUT(sizeof(QzWindowPlacement) == 44);
QZ_ILP32_LAYOUT(offsetof(QzWindowPlacement, normal) == 28);

/* Flags of QzWin_SetWindowPos. */
typedef enum QzWindowPosFlag {
  QZ_WINPOS_KEEP_SIZE = 0x1,
  QZ_WINPOS_KEEP_POSITION = 0x2,
  QZ_WINPOS_KEEP_ORDER = 0x4
} QzWindowPosFlag;

/* Indices of QzWin_GetSystemMetrics. */
typedef enum QzSystemMetric { QZ_METRIC_FULLSCREEN_WIDTH = 16, QZ_METRIC_FULLSCREEN_HEIGHT = 17 } QzSystemMetric;

/* Makes a window with a title and an outer rectangle; its handle (> 0), or 0. */
QZ_API int32_t QzWin_Create(const char* title, int32_t x, int32_t y, int32_t width, int32_t height);
/* Destroys a window; unknown handles are ignored. */
QZ_API void QzWin_Destroy(int32_t hwnd);
/* Moves and/or sizes a window (flags: QzWindowPosFlag bits); nonzero on success. */
QZ_API int32_t QzWin_SetWindowPos(int32_t hwnd, int32_t insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                  uint32_t flags);
/* Fills a 44-byte placement; nonzero on success. */
QZ_API int32_t QzWin_GetWindowPlacement(int32_t hwnd, QzWindowPlacement* placement);
/* Applies a placement whose length is 44; nonzero on success. */
QZ_API int32_t QzWin_SetWindowPlacement(int32_t hwnd, const QzWindowPlacement* placement);
/* QZ_METRIC_FULLSCREEN_WIDTH / _HEIGHT: the full-screen client area; 0 for other indices. */
QZ_API int32_t QzWin_GetSystemMetrics(int32_t index);
/* Copies the title into text (at most max bytes with the NUL); the characters copied. */
QZ_API int32_t QzWin_GetWindowTextA(int32_t hwnd, char* text, int32_t max);
/* Sets the title from NUL-terminated text; nonzero on success. */
QZ_API int32_t QzWin_SetWindowTextA(int32_t hwnd, const char* text);
/* -6: the instance handle of the window's module; 0 for other indices or no window. */
QZ_API int32_t QzWin_GetWindowLongA(int32_t hwnd, int32_t index);
/* Sets the full-screen client area that GetSystemMetrics 16 and 17 report
   headless (1024 x 738 at start); the SDL back end reports the display's usable area. */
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
   width x height in a format code (1 to 4) and a 3D device that offers the
   screen's own format as its first texture format: the size (depth 16, 24
   or 32), the whole screen as viewport, unlocked with the format code,
   renderTo 1. Host bytes are left alone. QZ_OK, or a failure code with
   the record unchanged. */
QZ_API int32_t QzScreen_InitSoftware(struct ScreenRecord* record, int32_t formatCode, int32_t width, int32_t height);
/* Releases the objects a record names (display, surface, 3D device) and
   clears those fields; images made on the screen must be deleted first. */
QZ_API void QzScreen_Release(struct ScreenRecord* record);

/* ---- Software mouse (for hosts) ---- */

/* Makes a mouse device, not yet acquired. On the SDL back end the window
   events pumped by QzWin_PumpEvents feed it too. */
QZ_API QzMouseDevice* QzMouse_CreateSoftware(void);
/* Adds relative movement that the next state read reports. */
QZ_API void QzMouse_Move(QzMouseDevice* mouse, int32_t dx, int32_t dy, int32_t dz);
/* Sets the pressed buttons: bit k is button k (0 to 3). */
QZ_API void QzMouse_SetButtons(QzMouseDevice* mouse, uint32_t buttons);
/* Makes the device lose its input, as when another program takes it. */
QZ_API void QzMouse_LoseInput(QzMouseDevice* mouse);

/* ---- Keyboard (for hosts) ---- */

/* Scan codes: the index of a key in a keyboard state (the set-1 codes of PC keyboards). */
typedef enum QzScanCode {
  QZ_KEY_ESCAPE = 0x01,
  QZ_KEY_1 = 0x02,
  QZ_KEY_2 = 0x03,
  QZ_KEY_3 = 0x04,
  QZ_KEY_4 = 0x05,
  QZ_KEY_5 = 0x06,
  QZ_KEY_6 = 0x07,
  QZ_KEY_7 = 0x08,
  QZ_KEY_8 = 0x09,
  QZ_KEY_9 = 0x0A,
  QZ_KEY_0 = 0x0B,
  QZ_KEY_MINUS = 0x0C,
  QZ_KEY_EQUALS = 0x0D,
  QZ_KEY_BACKSPACE = 0x0E,
  QZ_KEY_TAB = 0x0F,
  QZ_KEY_Q = 0x10,
  QZ_KEY_W = 0x11,
  QZ_KEY_E = 0x12,
  QZ_KEY_R = 0x13,
  QZ_KEY_T = 0x14,
  QZ_KEY_Y = 0x15,
  QZ_KEY_U = 0x16,
  QZ_KEY_I = 0x17,
  QZ_KEY_O = 0x18,
  QZ_KEY_P = 0x19,
  QZ_KEY_LEFTBRACKET = 0x1A,
  QZ_KEY_RIGHTBRACKET = 0x1B,
  QZ_KEY_RETURN = 0x1C,
  QZ_KEY_LCTRL = 0x1D,
  QZ_KEY_A = 0x1E,
  QZ_KEY_S = 0x1F,
  QZ_KEY_D = 0x20,
  QZ_KEY_F = 0x21,
  QZ_KEY_G = 0x22,
  QZ_KEY_H = 0x23,
  QZ_KEY_J = 0x24,
  QZ_KEY_K = 0x25,
  QZ_KEY_L = 0x26,
  QZ_KEY_SEMICOLON = 0x27,
  QZ_KEY_APOSTROPHE = 0x28,
  QZ_KEY_GRAVE = 0x29,
  QZ_KEY_LSHIFT = 0x2A,
  QZ_KEY_BACKSLASH = 0x2B,
  QZ_KEY_Z = 0x2C,
  QZ_KEY_X = 0x2D,
  QZ_KEY_C = 0x2E,
  QZ_KEY_V = 0x2F,
  QZ_KEY_B = 0x30,
  QZ_KEY_N = 0x31,
  QZ_KEY_M = 0x32,
  QZ_KEY_COMMA = 0x33,
  QZ_KEY_PERIOD = 0x34,
  QZ_KEY_SLASH = 0x35,
  QZ_KEY_RSHIFT = 0x36,
  QZ_KEY_KP_MULTIPLY = 0x37,
  QZ_KEY_LALT = 0x38,
  QZ_KEY_SPACE = 0x39,
  QZ_KEY_CAPSLOCK = 0x3A,
  QZ_KEY_F1 = 0x3B,
  QZ_KEY_F2 = 0x3C,
  QZ_KEY_F3 = 0x3D,
  QZ_KEY_F4 = 0x3E,
  QZ_KEY_F5 = 0x3F,
  QZ_KEY_F6 = 0x40,
  QZ_KEY_F7 = 0x41,
  QZ_KEY_F8 = 0x42,
  QZ_KEY_F9 = 0x43,
  QZ_KEY_F10 = 0x44,
  QZ_KEY_NUMLOCK = 0x45,
  QZ_KEY_SCROLLLOCK = 0x46,
  QZ_KEY_KP_7 = 0x47,
  QZ_KEY_KP_8 = 0x48,
  QZ_KEY_KP_9 = 0x49,
  QZ_KEY_KP_MINUS = 0x4A,
  QZ_KEY_KP_4 = 0x4B,
  QZ_KEY_KP_5 = 0x4C,
  QZ_KEY_KP_6 = 0x4D,
  QZ_KEY_KP_PLUS = 0x4E,
  QZ_KEY_KP_1 = 0x4F,
  QZ_KEY_KP_2 = 0x50,
  QZ_KEY_KP_3 = 0x51,
  QZ_KEY_KP_0 = 0x52,
  QZ_KEY_KP_PERIOD = 0x53,
  QZ_KEY_F11 = 0x57,
  QZ_KEY_F12 = 0x58,
  QZ_KEY_KP_ENTER = 0x9C,
  QZ_KEY_RCTRL = 0x9D,
  QZ_KEY_KP_DIVIDE = 0xB5,
  QZ_KEY_PRINTSCREEN = 0xB7,
  QZ_KEY_RALT = 0xB8,
  QZ_KEY_PAUSE = 0xC5,
  QZ_KEY_HOME = 0xC7,
  QZ_KEY_UP = 0xC8,
  QZ_KEY_PAGEUP = 0xC9,
  QZ_KEY_LEFT = 0xCB,
  QZ_KEY_RIGHT = 0xCD,
  QZ_KEY_END = 0xCF,
  QZ_KEY_DOWN = 0xD0,
  QZ_KEY_PAGEDOWN = 0xD1,
  QZ_KEY_INSERT = 0xD2,
  QZ_KEY_DELETE = 0xD3,
  QZ_KEY_LGUI = 0xDB,
  QZ_KEY_RGUI = 0xDC,
  QZ_KEY_APPLICATION = 0xDD
} QzScanCode;

#define QZ_KEY_COUNT    256  /* bytes of a keyboard state */
#define QZ_KEY_DOWN_BIT 0x80 /* a state byte with this bit set: the key is down */

/* Makes a keyboard with every key up. On the SDL back end the window events
   pumped by QzWin_PumpEvents feed it too. */
QZ_API QzKeyboardDevice* QzKeyboard_CreateSoftware(void);
/* Sets one key of a keyboard made here up (0) or down (nonzero); other scan codes are ignored. */
QZ_API void QzKeyboard_SetKey(QzKeyboardDevice* keyboard, int32_t scanCode, int32_t down);
/* Chooses the keyboard the library reads (any implementation; null for none,
   the default). A keyboard made here stops being chosen when it is released;
   a host's own must be unchosen before it goes. */
QZ_API void QzKeyboard_SetCurrent(QzKeyboardDevice* keyboard);
/* The chosen keyboard, or null. */
QZ_API QzKeyboardDevice* QzKeyboard_GetCurrent(void);

/* ---- Back ends (for hosts) ---- */

/* Who stands behind the window service, the mice and keyboards made here, and presenting. */
typedef enum QzBackEnd {
  QZ_BACKEND_HEADLESS = 0, /* windows are records; input comes only from the host */
  QZ_BACKEND_SDL = 1,      /* SDL2 windows on the display; their events feed input */
  QZ_BACKEND_BROWSER = 2   /* the web page's canvas of id "canvas"; its mouse and the page's keys feed input */
} QzBackEnd;

/* Chooses the back end of windows made from now on; windows made before keep
   theirs. QZ_OK; QZ_ERR_UNSUPPORTED when that back end was not built (the
   browser one is built for WebAssembly only) or cannot start (no display),
   QZ_ERR_INVALID_PARAMS for another code (the choice is then unchanged).
   Headless is the default. */
QZ_API int32_t QzPlatform_SetBackEnd(int32_t backEnd);
/* The back end windows are made on now. */
QZ_API int32_t QzPlatform_GetBackEnd(void);

/* ---- Windows (for hosts) ----

   A host's frame, on either back end:
     hwnd = QzWin_Create("Game", x, y, width, height);   outer size, as for QzWin_SetWindowPos
     each frame: QzWin_PumpEvents(hwnd, &record->closeRequests);
                 ... run the game, draw into the screen surface ...
                 QzWin_Present(hwnd, screen);
     QzWin_Destroy(hwnd); */

/* Handles the window system's pending events; call once a frame. Mice and
   keyboards made here get their movement, buttons and keys, and each window
   counts its close requests. Then the requests of hwnd not yet handed out are
   added to *closeRequests (a WindowRecord's closeRequests; null to drop them),
   and their number is returned. Headless, only QzWin_PostClose makes requests. */
QZ_API int32_t QzWin_PumpEvents(int32_t hwnd, int32_t* closeRequests);
/* Counts one close request for a window, as its close button does; unknown handles are ignored. */
QZ_API void QzWin_PostClose(int32_t hwnd);
/* Shows a software surface (any format) in a window's client area, scaled to
   it when their sizes differ. QZ_OK; QZ_ERR_INVALID_PARAMS for no window;
   QZ_ERR_INVALID_OBJECT for a surface not made here; a lock failure (a locked
   surface) is passed on. Headless, the checks alone (write frames with
   QzSurface_WritePng). */
QZ_API int32_t QzWin_Present(int32_t hwnd, QzSurface* surface);
/* The width and height of a window's client area: the outer size less the
   frame that the window manager draws (none headless); QZ_OK or QZ_ERR_INVALID_PARAMS. */
QZ_API int32_t QzWin_GetClientSize(int32_t hwnd, int32_t* width, int32_t* height);
/* The SDL_Window* of a window on the SDL back end; null headless or for no window. */
QZ_API void* QzWin_GetNativeWindow(int32_t hwnd);
/* The width and height of a software surface; QZ_OK or QZ_ERR_INVALID_OBJECT. */
QZ_API int32_t QzSurface_GetSize(QzSurface* surface, int32_t* width, int32_t* height);

QZ_END_DECLS

#endif
