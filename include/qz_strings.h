/* QZ strings: string banks and the string functions, and the string cache.
   A string is a bank of type 1 or 2 (int32 length, characters, NUL) or 3
   (characters, NUL). A bank that is not a string reads as the empty string and
   is left alone as a destination. Positions and counts are clamped so that no
   call touches memory outside the strings and buffers it names. */
#ifndef QZ_STRINGS_H
#define QZ_STRINGS_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* ---- String banks ---- */

/* Makes an empty type 1 string of the given capacity (negative counts as 0); -1 on failure. */
QZ_API int32_t VM_NewQZStr(int32_t capacity);
/* Makes a string holding a NUL-terminated text (capacity exactly its length); 0 for an empty text. */
QZ_API int32_t VM_NewStrFromPtr(const char* text);
/* The number of bytes before the first NUL; 0 for null. */
QZ_API int32_t VM_StrLenNullTerm(const char* text);
/* The length of a string; 0 when not a string. */
QZ_API int32_t VM_StrLen(int32_t bank);
/* The capacity of a string; the size of a bank of another type; 0 for no bank. */
QZ_API int32_t VM_StrBufferSize(int32_t bank);
/* Sets the length (clamped to the capacity) and writes the NUL after it; returns it. */
QZ_API int32_t VM_StrRefreshLen(int32_t bank, int32_t length);
/* Empties a string, keeping its capacity; returns 0. */
QZ_API int32_t VM_NullStr(int32_t bank);
/* The start of a string's storage (its length field for types 1 and 2), or null. */
QZ_API void* VM_StrPtr(int32_t bank);
/* A string's first character, or null. */
QZ_API char* VM_StrFirstChrPtr(int32_t bank);
/* Changes the capacity; growing keeps length and characters, shrinking cuts the length. */
QZ_API void VM_ResizeStr(int32_t bank, int32_t capacity);
/* Copies count bytes (0: up to the NUL) from memory into the string; returns the new length. */
QZ_API int32_t VM_PeekMemToStr(int32_t bank, const void* source, int32_t count);
/* Copies the characters to memory, at most limit of them; limit 0 copies all and adds a NUL. */
QZ_API void VM_PokeStrToMem(int32_t bank, void* destination, int32_t limit);
/* Copies up to count characters from a 0-based position to memory, without a terminator. */
QZ_API void VM_StrCopyChrsToPtr(int32_t bank, int32_t position, int32_t count, void* destination);
/* The same copy as VM_StrCopyChrsToPtr. */
QZ_API void VM_StrMoveChrsToPtr(int32_t bank, int32_t position, int32_t count, void* destination);
/* Assigns the source string to the destination; returns the new length. */
QZ_API int32_t VM_CopyStrToStr(int32_t destination, int32_t source);

/* ---- Number and string conversion ---- */

/* Reads an integer: decimal (wrapping), $hexadecimal or %binary. */
QZ_API int32_t VM_StrValL(int32_t source);
/* Reads a float (decimal with e/E/d/D exponent, $hex or %binary), rounded once; 0 when a
   numeral too long for the stack finds no memory to be read in. */
QZ_API float VM_StrValF(int32_t source);
/* Writes an integer as decimal text; returns the length. */
QZ_API int32_t VM_StrStringL(int32_t destination, int32_t value);
/* Writes a float with 7 significant digits, fixed or exponential; returns the length. */
QZ_API int32_t VM_StrStringF(int32_t destination, float value);
/* Writes the last digits characters of the decimal text, zero-filled on the left. */
QZ_API int32_t VM_StrDigitsL(int32_t destination, int32_t value, int32_t digits);
/* Writes '%' and 32 binary digits; returns 33. */
QZ_API int32_t VM_StrBinL(int32_t destination, int32_t value);
/* Writes '$' and 8 upper-case hexadecimal digits; returns 9. */
QZ_API int32_t VM_StrHexL(int32_t destination, int32_t value);
/* Writes '%', 32 binary digits and a NUL (34 bytes) at a pointer. */
QZ_API void VM_StrBinPtrL(char* destination, int32_t value);
/* Writes '$', 8 hexadecimal digits and a NUL (10 bytes) at a pointer. */
QZ_API void VM_StrHexPtrL(char* destination, int32_t value);
/* Makes the destination the one character of the code's low byte (empty for 0). */
QZ_API int32_t VM_StrCHR(int32_t code, int32_t destination);
/* The byte at a 1-based position (below 1 counts as 1), or -1. */
QZ_API int32_t VM_StrAsc(int32_t source, int32_t position);

/* ---- Case and character transforms ---- */

/* Lower-cases the ASCII letters of count bytes in place. */
QZ_API void VM_StrLowerPtr(char* bytes, int32_t count);
/* Upper-cases the ASCII letters of count bytes in place. */
QZ_API void VM_StrUpperPtr(char* bytes, int32_t count);
/* Lower-cases, then capitalises the first letter of each space-separated word. */
QZ_API void VM_StrAutoCapsPtr(char* bytes, int32_t count);
/* Reverses count bytes in place. */
QZ_API void VM_StrFlipPtr(char* bytes, int32_t count);
/* The destination becomes the source in lower case. */
QZ_API void VM_StrLower(int32_t source, int32_t destination);
/* The destination becomes the source in upper case. */
QZ_API void VM_StrUpper(int32_t source, int32_t destination);
/* The destination becomes the source with capitalised words. */
QZ_API void VM_StrAutoCaps(int32_t source, int32_t destination);
/* The destination becomes the source reversed. */
QZ_API void VM_StrFlip(int32_t source, int32_t destination);

/* ---- Substrings, trim, pad and insert ---- */

/* The first count characters; returns the new length. */
QZ_API int32_t VM_StrLeft(int32_t source, int32_t destination, int32_t count);
/* The last count characters; returns the new length. */
QZ_API int32_t VM_StrRight(int32_t source, int32_t destination, int32_t count);
/* count characters from a 1-based position (a negative count gives the empty string). */
QZ_API int32_t VM_StrMid(int32_t source, int32_t destination, int32_t position, int32_t count);
/* The source without its characters 1 to position. */
QZ_API int32_t VM_StrCutLeft(int32_t source, int32_t destination, int32_t position);
/* The source without its characters position to the end. */
QZ_API int32_t VM_StrCutRight(int32_t source, int32_t destination, int32_t position);
/* The source without its leading members of the character set. */
QZ_API void VM_StrTrimLeft(int32_t source, int32_t set, int32_t destination);
/* The source without its trailing members of the character set. */
QZ_API void VM_StrTrimRight(int32_t source, int32_t set, int32_t destination);
/* The source without the members of the character set at either end. */
QZ_API void VM_StrTrim(int32_t source, int32_t set, int32_t destination);
/* The source with text inserted after its first count characters. */
QZ_API int32_t VM_StrInsert(int32_t source, int32_t text, int32_t count, int32_t destination);
/* The source repeated times times. */
QZ_API int32_t VM_StrMake(int32_t source, int32_t times, int32_t destination);
/* The source with the separator after every group characters, the first group shortened by counter. */
QZ_API int32_t VM_StrPad(int32_t source, int32_t separator, int32_t counter, int32_t group, int32_t destination);

/* ---- Search and replace ---- */

/* 1-based position of the pattern from start (mode non-zero folds ASCII case), or 0. */
QZ_API int32_t VM_StrInstring(int32_t source, int32_t pattern, int32_t start, int32_t mode);
/* VM_StrInstring with exact comparison; the fourth argument is ignored. */
QZ_API int32_t VM_StrInstringOLD(int32_t source, int32_t pattern, int32_t start, int32_t ignored);
/* The source with its matches from start replaced: the first 65536 of them,
   not overlapping (the rest of the source is copied as it is), or with
   firstOnly 1 the first alone. */
QZ_API int32_t VM_StrReplace(int32_t source, int32_t pattern, int32_t replacement, int32_t start, int32_t mode,
                             int32_t firstOnly, int32_t destination);
/* 0-based index of the first member of the set at or after start, or -1. */
QZ_API int32_t VM_StrFindNextDelimiter(int32_t source, int32_t set, int32_t start);

/* ---- Split ---- */

/* Splits at the set's characters into trimmed non-empty fragments; returns their number. */
QZ_API int32_t VM_StrSplit(int32_t source, int32_t set);
/* The destination becomes fragment index of the last split (empty outside it). */
QZ_API int32_t VM_StrSplit_FragStr(int32_t index, int32_t destination);
/* Fragment index read as an integer (0 outside the last split). */
QZ_API int32_t VM_StrSplit_FragValL(int32_t index);
/* Fragment index read as a float (0 outside the last split). */
QZ_API float VM_StrSplit_FragValF(int32_t index);

/* ---- Concatenation, cloning and comparison ---- */

/* The destination becomes first followed by second; returns the new length.
   When the destination is second, it takes over the storage of a combined
   string (type 1, 16 spare characters). */
QZ_API int32_t VM_AddStrings(int32_t destination, int32_t first, int32_t second);
/* A new string holding first followed by second; 0 when both are empty. */
QZ_API int32_t VM_CombineStrs(int32_t first, int32_t second);
/* A new string copying the source (capacity exactly its length); 0 for bank 0. */
QZ_API int32_t VM_CloneStr(int32_t source);
/* A clone without the spaces and tabs at its ends; 0 for bank 0. */
QZ_API int32_t VM_CloneFileNameStr(int32_t source);
/* 1 when the strings are equal. */
QZ_API int32_t VM_StrCmpEqual(int32_t first, int32_t second);
/* 1 when the strings differ. */
QZ_API int32_t VM_StrCmpNotEqual(int32_t first, int32_t second);
/* 1 when first orders after second (unsigned bytes). */
QZ_API int32_t VM_StrCmpGrt(int32_t first, int32_t second);
/* 1 when first orders after or equals second. */
QZ_API int32_t VM_StrCmpGrtE(int32_t first, int32_t second);
/* 1 when first orders before second. */
QZ_API int32_t VM_StrCmpLow(int32_t first, int32_t second);
/* 1 when first orders before or equals second. */
QZ_API int32_t VM_StrCmpLowE(int32_t first, int32_t second);

/* ---- String cache ---- */

/* One 16-byte cache entry: the in-use mark, then the entry's 128-byte buffer. */
typedef struct StringCacheEntry {
  int32_t inUse;
#if UINTPTR_MAX == 0xFFFFFFFFu
  void* buffer;
  uint8_t spare[8];
#else
  uint8_t spare[4];
  void* buffer;
#endif
} StringCacheEntry;
QZ_ILP32_LAYOUT(sizeof(StringCacheEntry) == 16);
QZ_ILP32_LAYOUT(offsetof(StringCacheEntry, buffer) == 4);

/* Makes a block of count + 1 free entries (a negative count counts as 0). */
QZ_API StringCacheEntry* Create_VM_StringCache(int32_t count);
/* Marks an entry in use and gives it a 128-byte buffer; returns the entry,
   or null (the entry left free) when the buffer cannot be had. */
QZ_API StringCacheEntry* StringCache_AllocString(StringCacheEntry* entry, int32_t ignored);
/* Releases entry index's buffer and clears it when it is in use. */
QZ_API void StringCache_FreeString(StringCacheEntry* cache, int32_t index);
/* Releases every entry's buffer and the block. */
QZ_API void Destory_VM_StringCache(StringCacheEntry* cache);

QZ_END_DECLS

#endif
