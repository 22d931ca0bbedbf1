/* QZ memory: raw memory, the slot allocator, the bank table and its
   operations, and array sorting. */
#ifndef QZ_MEMORY_H
#define QZ_MEMORY_H

#include "qz_common.h"

QZ_BEGIN_DECLS

/* ---- Raw memory: zero-filled blocks and absolute peeks and pokes ---- */

/* Returns size zero bytes (a valid, distinct block even for 0), or null. */
QZ_API void* QZ_AllocMem(int32_t size);
/* Returns a block to the heap; null is ignored. */
QZ_API void QZ_FreeMem(void* block);
/* The size of a block as the heap records it (at least what was asked). */
QZ_API int32_t QZ_MemSize(void* block);
/* Reallocates, keeping the contents; null on failure with the old block intact. */
QZ_API void* QZ_ResizeMem(void* block, int32_t size);
/* Copies count bytes front to back (source first) and returns count. */
QZ_API int32_t QZ_CopyMemory(const void* source, void* destination, int32_t count);
/* Writes an int32 at an address and returns it (QZp_PokeINT is the same function). */
QZ_API int32_t QZ_PokeINT(void* address, int32_t value);
QZ_API int32_t QZp_PokeINT(void* address, int32_t value);
/* Writes four int32 values: left, top, right, bottom. */
QZ_API void QZ_PokeIntRect(void* address, int32_t left, int32_t top, int32_t right, int32_t bottom);
/* Writes the low 16 bits of value. */
QZ_API void QZ_PokeWord(void* address, int32_t value);
/* Writes the low 8 bits of value. */
QZ_API void QZ_PokeByte(void* address, int32_t value);
/* Reads an int32. */
QZ_API int32_t QZ_PeekINT(const void* address);
/* Reads an unsigned 16-bit value (0 to 65535). */
QZ_API int32_t QZ_PeekWord(const void* address);
/* Reads an unsigned byte (0 to 255). */
QZ_API int32_t QZ_PeekByte(const void* address);

/* ---- Bank table and library lifecycle ---- */

/* Bank type codes. */
enum {
  BANK_PLAIN = 0,
  BANK_STRING = 1,
  BANK_STRING_HOST = 2,
  BANK_STRING_NUL = 3,
  BANK_SCREEN = 8,
  BANK_IMAGE = 9,
  BANK_MAP = 13,
  BANK_MAP_LEVEL = 14
};

/* Starts the library with a table of slots (1 or more); returns 1 when the
   raster library was loaded, 0 when it was not (the banks work either way). */
QZ_API int32_t VM_OpenMemoryManager(int32_t slots);
/* Unloads the raster library and releases the bank table (not the banks' storage). */
QZ_API void VM_CloseMemoryManager(void);
/* The number of slots in the bank table. */
QZ_API int32_t VM_MMCacheSize(void);
/* Makes a zero-filled bank; returns its number, or -1 before start-up. */
QZ_API int32_t VM_TypedAlloc(int32_t size, int32_t type, int32_t structure);
/* Makes a plain (type 0) bank. */
QZ_API int32_t VM_Alloc(int32_t size);
/* Resizes a bank, keeping its leading bytes; new bytes are zero. */
QZ_API void VM_Resize(int32_t bank, int32_t newSize);
/* Drops one reference; the bank is released when its count reaches 0 or less. */
QZ_API void VM_Free(int32_t bank);
/* Adds one reference. */
QZ_API void VM_IncBankRef(int32_t bank);
/* Subtracts one reference without ever releasing the bank. */
QZ_API void VM_DecBankRef(int32_t bank);
/* Calls VM_Free once on every existing bank. */
QZ_API void VM_FreeALLBanks(void);
/* Frees every bank whose storage is at pointer; returns how many matched. */
QZ_API int32_t VM_FreeFromPtr(void* pointer);
/* The number of existing banks. */
QZ_API int32_t VM_UsedBankQuantity(void);
/* 1 when the bank exists, else 0. */
QZ_API int32_t VM_BankExist(int32_t bank);
/* The bank's storage, or null. */
QZ_API void* VM_BankPtr(int32_t bank);
/* The bank's size in bytes, or 0. */
QZ_API int32_t VM_BankSize(int32_t bank);
/* The bank's type code (sign-extended 16 bits), or 0. */
QZ_API int32_t VM_BankType(int32_t bank);
/* The bank's structure code (sign-extended 16 bits), or 0. */
QZ_API int32_t VM_BankStructure(int32_t bank);
/* The bank's reference count, or 0. */
QZ_API int32_t VM_BankRef(int32_t bank);

QZ_END_DECLS

#endif
