/* QZ files and host system (system/): file channels, folders, the timer and
   system queries; window and input: the host's window and mouse, the
   function keys. File names and text travel in string banks. */
#ifndef QZ_SYSTEM_H
#define QZ_SYSTEM_H

#include "qz_common.h"
#include "qz_platform.h"

QZ_BEGIN_DECLS

/* ---- File channels: opening and queries ---- */

/* Channels are handles from the library's channel table; 0 is no channel, and
   a number that names no open channel acts as 0. Every transfer takes a
   position: 0 or more transfers at that byte offset and leaves the channel
   where it was; below 0 transfers at the channel's position and advances it.
   A channel remembers a write that did not reach its file: that write, every
   later one (which writes nothing) and the close report the failure. Opening
   a FIFO waits for its other end, as the system's open does; a pipe or FIFO
   has no positions, so only transfers below 0 move along it. */

/* Opens an existing file to read and write; returns the channel or 0. */
QZ_API int32_t VM_FileOpen(int32_t name);
/* Opens an existing file to read; returns the channel or 0. */
QZ_API int32_t VM_FileRead(int32_t name);
/* Creates or empties a file to write; returns the channel or 0. */
QZ_API int32_t VM_FileWrite(int32_t name);
/* Closes a channel; 0 on success, -1 when the close or any write or flush on
   the channel failed (bytes are missing from the file), 0 for no channel. */
QZ_API int32_t VM_FileClose(int32_t channel);
/* 1 when the channel stands at or past the end of its file, else 0. On a pipe
   or FIFO it looks at the next byte, waiting for the writer if need be. */
QZ_API int32_t VM_FileEOF(int32_t channel);
/* The channel's byte position (positions past 2147483647 read as 2147483647);
   0 for no channel and for a pipe or FIFO. */
QZ_API int32_t VM_FilePos(int32_t channel);
/* Moves the channel to a byte position; returns 0. */
QZ_API int32_t VM_FileSetPos(int32_t channel, int32_t position);
/* The length in bytes of the named file (at most 2147483647), taken from the
   file system without opening it; 0 when it cannot be read, is a folder, or is
   not a plain file (a FIFO, a device). */
QZ_API int32_t VM_FileSize(int32_t name);
/* 1 when the named file may be opened for reading (not a folder), else 0;
   found without opening it, so a FIFO with no writer answers at once. */
QZ_API int32_t VM_FileExist(int32_t name);

/* ---- File channels: numbers (little-endian) ---- */

/* Reads an unsigned byte (0 to 255); missing bytes read as 0. */
QZ_API int32_t VM_FileReadB(int32_t channel, int32_t position);
/* Reads an unsigned 16-bit value (0 to 65535). */
QZ_API int32_t VM_FileReadW(int32_t channel, int32_t position);
/* Reads an int32. */
QZ_API int32_t VM_FileReadL(int32_t channel, int32_t position);
/* Reads a 32-bit float. */
QZ_API float VM_FileReadF(int32_t channel, int32_t position);
/* Writes the low byte of value; returns 0, or -1 when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteB(int32_t channel, int32_t position, int32_t value);
/* Writes the low 16 bits of value; returns 0, or -1 when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteW(int32_t channel, int32_t position, int32_t value);
/* Writes an int32; returns 0, or -1 when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteL(int32_t channel, int32_t position, int32_t value);
/* Writes a 32-bit float; returns 0, or -1 when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteF(int32_t channel, int32_t position, float value);

/* ---- File channels: raw memory ---- */

/* Reads up to count bytes to destination; returns the number read. */
QZ_API int32_t VM_FileReadMem(int32_t channel, int32_t position, void* destination, int32_t count);
/* Writes the bytes from start up to end; returns 1, or 0 for no channel and
   when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteMem(int32_t channel, int32_t position, const void* start, const void* end);

/* ---- File channels: text ---- */

/* Reads a line (up to the first CR, which with the byte after it is consumed) into a string; returns 0.
   A line longer than the longest string (2147483583 characters), or than the
   room that can be had, stops there and its rest is read by the next call.
   The string readers leave a destination that is not a string, and the channel, alone. */
QZ_API int32_t VM_FileReadStr(int32_t channel, int32_t position, int32_t string);
/* The earlier line reader, byte by byte; returns 0. */
QZ_API int32_t VM_FileReadStr_OLD(int32_t channel, int32_t position, int32_t string);
/* Reads count bytes into a string, or for count <= 0 up to a 0 byte (consumed); returns 0. */
QZ_API int32_t VM_FileReadCHR(int32_t channel, int32_t position, int32_t string, int32_t count);
/* Reads a line and returns its integer value. */
QZ_API int32_t VM_FileReadValueL(int32_t channel, int32_t position);
/* Reads a line and returns its float value. */
QZ_API float VM_FileReadValueF(int32_t channel, int32_t position);
/* Writes a string's characters and CR LF; returns 0, or -1 when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteStr(int32_t channel, int32_t position, int32_t string);
/* Writes the first count characters, or for count <= 0 all of them and a 0
   byte; returns 0, or -1 when bytes did not reach the file. */
QZ_API int32_t VM_FileWriteCHR(int32_t channel, int32_t position, int32_t string, int32_t count);

/* ---- Folders, timer and system queries ---- */

/* Changes the current folder (null is ignored); returns 0 either way. */
QZ_API int32_t VM_CHDIR(const char* path);
/* Puts the temporary-files folder, ending in '/', into a string. */
QZ_API void VM_FileTempFolder(int32_t string);
/* Puts the user's data folder, ending in '/', into a string. */
QZ_API void VM_FileApplicationDataFolder(int32_t string);
/* Milliseconds of a monotonic clock, wrapping as an int32. */
QZ_API int32_t Timer(void);
/* Available physical memory in bytes, at most 2147483647. */
QZ_API int32_t QZ_AvailSysMem(void);
/* The instance handle of a window's module, 0 when the handle names no window. */
QZ_API int32_t VM_GethInstance(int32_t hwnd);
/* As VM_GethInstance, and 0 for handle 0 without asking the platform. */
QZ_API int32_t QZ_GetHinstance(int32_t hwnd);

/* ---- Window: placement and title (system/) ---- */

/* The record of the host's window, in a bank the host makes and fills (a
   plain bank or one of the host's own types). A bank shorter than the record,
   or one the library lays out itself (a string, screen, image, map or level),
   counts as no window. */
typedef struct WindowRecord {
  uint8_t host0[8];
  int32_t hwnd; /* the window's handle; set by the host */
  uint8_t host1[4];
  QzWindowPlacement placement; /* the library's copy, refreshed by every call below */
  uint8_t host2[100];
  int32_t closeRequests; /* requests not yet taken; the host adds (QzWin_PumpEvents) */
} WindowRecord;

QZ_ILP32_LAYOUT(offsetof(WindowRecord, hwnd) == 8);
QZ_ILP32_LAYOUT(offsetof(WindowRecord, placement) == 16);
QZ_ILP32_LAYOUT(offsetof(WindowRecord, placement.normal) == 44);
QZ_ILP32_LAYOUT(offsetof(WindowRecord, closeRequests) == 160);
QZ_ILP32_LAYOUT(sizeof(WindowRecord) == 164);

/* Each function on a window bank does nothing (and returns 0) when the bank is
   0 or names no window record. Rectangles are outer ones, in screen pixels. */

/* Moves the window's top left corner to (x, y), keeping its size. */
QZ_API void QZ_PositionWindow(int32_t window, int32_t x, int32_t y);
/* Gives the window an outer width and height, keeping its position. */
QZ_API void QZ_SizeWindow(int32_t window, int32_t width, int32_t height);
/* Centres the window in the full-screen area. */
QZ_API void QZ_CenterWindow(int32_t window);
/* Gives the window the whole full-screen area (its style is kept). */
QZ_API void QZ_FullScreenWindow(int32_t window);
/* The left edge of the window's normal rectangle. */
QZ_API int32_t QZ_GetWindowX(int32_t window);
/* The top edge. */
QZ_API int32_t QZ_GetWindowY(int32_t window);
/* Its width (right - left). */
QZ_API int32_t QZ_GetWindowWidth(int32_t window);
/* Its height (bottom - top). */
QZ_API int32_t QZ_GetWindowHeight(int32_t window);
/* The record's window handle. */
QZ_API int32_t QZ_GetWindowHandle(int32_t window);
/* Takes one close request: 1 when there was one, else 0. */
QZ_API int32_t QZ_GetWindowClose(int32_t window);
/* Puts the title (at most 1023 characters) into a string grown to hold 1024;
   a string bank of 0, or a bank that is not a string, is left alone. */
QZ_API void QZ_GetWindowTitle(int32_t window, int32_t string);
/* Sets the title from a string (a bank that is not a string gives an empty title; 0 does nothing). */
QZ_API void QZ_SetWindowTitle(int32_t window, int32_t string);

/* ---- Window: by handle (system/) ---- */

/* Moves a window; nonzero when its placement could then be read. */
QZ_API int32_t QZ_PositionHWND(int32_t hwnd, int32_t x, int32_t y);
/* The left edge of a window's normal rectangle, 0 for no window. */
QZ_API int32_t QZ_GetHWNDX(int32_t hwnd);
/* The top edge, 0 for no window. */
QZ_API int32_t QZ_GetHWNDY(int32_t hwnd);
/* Gives a window the normal rectangle (x, y, x + width, y + height); nonzero on success. */
QZ_API int32_t QZ_ShapeHWND(int32_t hwnd, int32_t x, int32_t y, int32_t width, int32_t height);

/* ---- Input: mouse and function keys (system/) ---- */

/* The record of the host's mouse, in a bank the host makes and fills (a plain
   bank or one of the host's own types). A bank shorter than the record, or one
   the library lays out itself (a string, screen, image, map or level), counts
   as no mouse. */
typedef struct MouseRecord {
  uint8_t host0[4];
  int32_t width;  /* x stays within 0 to width - 1; set by the host */
  int32_t height; /* y stays within 0 to height - 1; set by the host */
  uint8_t host1[84];
  int32_t deviceReady;   /* nonzero when device may be used; set by the host */
  QzMouseDevice* device; /* the mouse device; set by the host */
  uint8_t host2[32];
  int32_t positionHeld; /* nonzero: polls leave x, y, moveX and moveY alone */
  uint8_t host3[8];
  int32_t x, y;       /* the pointer, clamped to width and height */
  int32_t wheelTotal; /* advanced by QZ_MouseZ */
  int32_t buttons;    /* bit k: button k pressed at the last poll (0 primary, 1 secondary, 2 middle, 3 fourth) */
  int32_t moveX, moveY, moveZ; /* the movement of the last poll */
  int32_t acquired;            /* 1 once the library acquired the device, 0 when it must again */
} MouseRecord;

QZ_ILP32_LAYOUT(offsetof(MouseRecord, width) == 4);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, height) == 8);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, deviceReady) == 96);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, device) == 100);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, positionHeld) == 136);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, x) == 148);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, y) == 152);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, wheelTotal) == 156);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, buttons) == 160);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, moveX) == 164);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, moveY) == 168);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, moveZ) == 172);
QZ_ILP32_LAYOUT(offsetof(MouseRecord, acquired) == 176);
QZ_ILP32_LAYOUT(sizeof(MouseRecord) == 180);

/* The slot of the debug counters that counts polls which met a device failure. */
#define QZ_DEBUG_MOUSE_FAILURES 111

/* Each mouse function returns 0 and changes nothing when the bank names no
   mouse record, and (but for the queries) when deviceReady is 0 or device is null. */

/* Acquires the device when not yet acquired: 1 when it did so now, else 0. */
QZ_API int32_t QZ_MouseAquire(int32_t mouse);
/* Polls the device: 1 when a state was read, 0 when the device had to be
   acquired again or failed (counted in debug slot 111). */
QZ_API int32_t QZ_MouseUpdateInputState(int32_t mouse);
/* The pointer's x. */
QZ_API int32_t QZ_MouseX(int32_t mouse);
/* The pointer's y. */
QZ_API int32_t QZ_MouseY(int32_t mouse);
/* Adds the last poll's wheel movement to the wheel total and returns the total. */
QZ_API int32_t QZ_MouseZ(int32_t mouse);
/* The last poll's x movement, then 0 until the next poll. */
QZ_API int32_t QZ_MouseMoveX(int32_t mouse);
/* The last poll's y movement, then 0. */
QZ_API int32_t QZ_MouseMoveY(int32_t mouse);
/* The last poll's wheel movement, then 0. */
QZ_API int32_t QZ_MouseMoveZ(int32_t mouse);
/* The button bits of the last poll, 0 when none. */
QZ_API int32_t QZ_MouseButton(int32_t mouse);
/* Reads the chosen keyboard (QzKeyboard_SetCurrent) and answers the first of
   F1 to F12 that is held (1 to 12), or 0 when none is. With no keyboard read
   yet every key counts as held, so the answer is 1. */
QZ_API int32_t QZ_KeyStateFKEYS(void);
/* The value of a debug counter (slots 0 to 255; 0 for any other slot). */
QZ_API int32_t QZ_WindowDebug(int32_t slot);
/* The same function as QZ_WindowDebug. */
QZ_API int32_t QZ_WindowDebug2(int32_t slot);

QZ_END_DECLS

#endif
