/* QZ files and host system: file channels, folders, the timer and system
   queries. File names and text travel in string banks. */
#ifndef QZ_SYSTEM_H
#define QZ_SYSTEM_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* ---- File channels: opening and queries ---- */

/* Channels are handles from the library's channel table; 0 is no channel, and
   a number that names no open channel acts as 0. Every transfer takes a
   position: 0 or more transfers at that byte offset and leaves the channel
   where it was; below 0 transfers at the channel's position and advances it. */

/* Opens an existing file to read and write; returns the channel or 0. */
QZ_API int32_t VM_FileOpen(int32_t name);
/* Opens an existing file to read; returns the channel or 0. */
QZ_API int32_t VM_FileRead(int32_t name);
/* Creates or empties a file to write; returns the channel or 0. */
QZ_API int32_t VM_FileWrite(int32_t name);
/* Closes a channel; the close result (0 on success), 0 for no channel. */
QZ_API int32_t VM_FileClose(int32_t channel);
/* 1 when the channel stands at or past the end of its file, else 0. */
QZ_API int32_t VM_FileEOF(int32_t channel);
/* The channel's byte position (positions past 2147483647 read as 2147483647), or 0. */
QZ_API int32_t VM_FilePos(int32_t channel);
/* Moves the channel to a byte position; returns 0. */
QZ_API int32_t VM_FileSetPos(int32_t channel, int32_t position);
/* The length in bytes of the named file (at most 2147483647), 0 when it cannot be opened. */
QZ_API int32_t VM_FileSize(int32_t name);
/* 1 when the named file can be opened for reading, else 0. */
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
/* Writes the low byte of value; returns 0. */
QZ_API int32_t VM_FileWriteB(int32_t channel, int32_t position, int32_t value);
/* Writes the low 16 bits of value; returns 0. */
QZ_API int32_t VM_FileWriteW(int32_t channel, int32_t position, int32_t value);
/* Writes an int32; returns 0. */
QZ_API int32_t VM_FileWriteL(int32_t channel, int32_t position, int32_t value);
/* Writes a 32-bit float; returns 0. */
QZ_API int32_t VM_FileWriteF(int32_t channel, int32_t position, float value);

/* ---- File channels: raw memory ---- */

/* Reads up to count bytes to destination; returns the number read. */
QZ_API int32_t VM_FileReadMem(int32_t channel, int32_t position, void* destination, int32_t count);
/* Writes the bytes from start up to end; returns 1, or 0 for no channel. */
QZ_API int32_t VM_FileWriteMem(int32_t channel, int32_t position, const void* start, const void* end);

/* ---- File channels: text ---- */

/* Reads a line (up to the first CR, which with the byte after it is consumed) into a string; returns 0.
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
/* Writes a string's characters and CR LF; returns 0. */
QZ_API int32_t VM_FileWriteStr(int32_t channel, int32_t position, int32_t string);
/* Writes the first count characters, or for count <= 0 all of them and a 0 byte; returns 0. */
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

QZ_END_DECLS

#endif
