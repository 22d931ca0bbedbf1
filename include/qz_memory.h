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

/* ---- Slot allocator ----
   A LinkList block is one raw-memory block: a LinkList header, then the
   LinkListItem records of items 0 to listSize. Items are chained into a free
   list and a used list by links: a link is the position of an item record in
   32-bit words from the start of the block (4 * item + 4), -1 for none. */

typedef struct LinkList {
  int32_t reserved; /* 0, never used */
  int32_t freeHead; /* link of the first free item, -1 when none is free */
  int32_t usedHead; /* link of the most recently taken item, -1 when none is used */
  int32_t listSize; /* the highest item number */
} LinkList;
QZ_ILP32_LAYOUT(sizeof(LinkList) == 16);

typedef struct LinkListItem {
  int32_t status;   /* 0 free, 1 used */
  int32_t element;  /* the value handed out: the item's own number */
  int32_t prevLink; /* previous item on the same list, -1 at the head */
  int32_t nextLink; /* next item on the same list, -1 at the tail */
} LinkListItem;
QZ_ILP32_LAYOUT(sizeof(LinkListItem) == 16);

/* Makes a block of items 0 to count, all free in ascending order; null when
   count is negative or the block cannot be had. */
QZ_API LinkList* LinkList_Create(int32_t count);
/* Releases a block; null is ignored. */
QZ_API void LinkList_Delete(LinkList* list);
/* The highest item number (the block holds listSize + 1 items). */
QZ_API int32_t LinkList_GetListSize(const LinkList* list);
/* The element of the first free item (the next to hand out), or -1. */
QZ_API int32_t LinkList_GetFreeItem(const LinkList* list);
/* The element of the last free item, or -1 (walks the free list). */
QZ_API int32_t LinkList_GetLastFreeItem(const LinkList* list);
/* The most recently taken item, or -1. */
QZ_API int32_t LinkList_GetFirstItem(const LinkList* list);
/* The next item on the list the item is on, or -1. */
QZ_API int32_t LinkList_GetNextItem(const LinkList* list, int32_t item);
/* The previous item on the list the item is on, or -1. */
QZ_API int32_t LinkList_GetPreviousItem(const LinkList* list, int32_t item);
/* The item's element, or -1 for a number outside the list. */
QZ_API int32_t LinkList_Convert_Index_To_Element(const LinkList* list, int32_t item);
/* Takes a free item into use; returns 0 when taken, 1 when it was already
   used, -1 for a number outside the list (nothing changes then). */
QZ_API int32_t LinkList_AddItem(LinkList* list, int32_t item);
/* Returns a used item to the head of the free list; anything else is ignored. */
QZ_API void LinkList_FreeItem(LinkList* list, int32_t item);
/* 1 when the item exists and is used, else 0. */
QZ_API int32_t LinkList_ItemStatus(const LinkList* list, int32_t item);
/* Returns a copy grown by extra free items after every free one and releases
   the old block; null (the old block kept) when the new one cannot be had.
   An extra below 1 returns the block unchanged. */
QZ_API LinkList* LinkList_Expand(LinkList* list, int32_t extra);
/* Stores in the item's prevLink the link of other (-1: none). */
QZ_API void LinkList_SetPreviousLink(LinkList* list, int32_t item, int32_t other);
/* Stores in the item's nextLink the link of other (-1: none). */
QZ_API void LinkList_SetNextLink(LinkList* list, int32_t item, int32_t other);
/* Makes the item the head of the free list (-1: empty). */
QZ_API void LinkList_SetFreeListPointer(LinkList* list, int32_t item);

/* ---- Library start-up and shut-down (library/) ---- */

/* Starts the library with a table of slots (fewer than 1 count as 1),
   releasing a table left by an earlier start-up; returns 1 when the raster
   library was loaded, 0 when it was not (the banks work either way). */
QZ_API int32_t VM_OpenMemoryManager(int32_t slots);
/* Unloads the raster library and releases the bank table and the library's
   own scratch banks (not the storage of the host's banks). */
QZ_API void VM_CloseMemoryManager(void);

/* ---- Bank table (memory/) ---- */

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

/* The number of slots in the bank table. */
QZ_API int32_t VM_MMCacheSize(void);
/* Makes a zero-filled bank; returns its number, or -1 before start-up or
   for a negative size. When the storage cannot be had the number is returned
   but names no bank, and its slot stays taken until the table next grows. */
QZ_API int32_t VM_TypedAlloc(int32_t size, int32_t type, int32_t structure);
/* Makes a plain (type 0) bank. */
QZ_API int32_t VM_Alloc(int32_t size);
/* Resizes a bank, keeping its leading bytes; new bytes are zero. A negative
   size, or storage that cannot be had, leaves the bank as it was. */
QZ_API void VM_Resize(int32_t bank, int32_t newSize);
/* Drops one reference; the bank is released when its count reaches 0 or less.
   A new bank's count is 0, so its first VM_Free releases it, as does the
   first after one VM_IncBankRef. */
QZ_API void VM_Free(int32_t bank);
/* Adds one reference: a bank whose count was raised to n is released by its
   n-th VM_Free (a new bank starts at 0). */
QZ_API void VM_IncBankRef(int32_t bank);
/* Subtracts one reference without ever releasing the bank. */
QZ_API void VM_DecBankRef(int32_t bank);
/* Calls VM_Free once on every existing bank; the library's scratch banks go
   too and are made again when next needed. */
QZ_API void VM_FreeALLBanks(void);
/* Frees every bank whose storage is at pointer; returns how many matched
   (0 for a null pointer). */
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

/* ---- Bank operations ----
   Offsets are byte offsets into the bank; values are little-endian. A peek,
   poke or fill that does not lie wholly inside the bank is refused: peeks
   read 0, nothing is written. */

/* Sets every byte of the bank to the low 8 bits of value. */
QZ_API void VM_ClearBank(int32_t bank, int32_t value);
/* Sets the bytes from min(from, to) up to max(from, to), not included. */
QZ_API void VM_FillBank(int32_t bank, int32_t from, int32_t to, int32_t value);
/* Copies source bytes [min(from, to), max(from, to)), clipped to the source
   and cut to the room left in the destination, to dstOffset; returns the
   count copied, or -1 when nothing of the range or no destination is left. */
QZ_API int32_t VM_CopyBankBytes(int32_t source, int32_t from, int32_t to, int32_t destination, int32_t dstOffset);
/* A new plain bank holding a copy of the bank's bytes; 0 for bank 0, -1 on failure. */
QZ_API int32_t VM_CloneBank(int32_t bank);
/* Exchanges the contents (storage, size, type, structure) of two slots; the
   reference counts stay with the numbers. A slot left without storage is
   released (its number free again); slot 0 takes part in no exchange. */
QZ_API void VM_SwapBankPtrs(int32_t a, int32_t b);
/* Reads an unsigned byte, or 0. */
QZ_API int32_t VM_PeekByte(int32_t bank, int32_t offset);
/* Reads an unsigned 16-bit value, or 0. */
QZ_API int32_t VM_PeekWord(int32_t bank, int32_t offset);
/* Reads an int32, or 0. */
QZ_API int32_t VM_PeekInt(int32_t bank, int32_t offset);
/* Reads a float, or 0.0. */
QZ_API float VM_PeekFloat(int32_t bank, int32_t offset);
/* Writes the low 8 bits of value. */
QZ_API void VM_PokeByte(int32_t bank, int32_t offset, int32_t value);
/* Writes the low 16 bits of value. */
QZ_API void VM_PokeWord(int32_t bank, int32_t offset, int32_t value);
/* Writes an int32. */
QZ_API void VM_PokeInt(int32_t bank, int32_t offset, int32_t value);
/* Writes a float. */
QZ_API void VM_PokeFloat(int32_t bank, int32_t offset, float value);
/* Stores the number of an existing bank ref and raises its count; stores 0
   when ref names no bank. */
QZ_API void VM_PokeBankRef(int32_t bank, int32_t offset, int32_t ref);

/* ---- Sorting ----
   In place, ascending, over the inclusive index range lo to hi (nothing when
   hi <= lo). Not stable: equal keys end in the order that Hoare partitioning
   around the middle element's key gives. */

/* A key/value record of an int list. */
typedef struct SortPair {
  int32_t key;
  int32_t value;
} SortPair;
QZ_ILP32_LAYOUT(sizeof(SortPair) == 8);

/* Sorts int32 elements. */
QZ_API void VM_SortArrayI(int32_t* elements, int32_t lo, int32_t hi);
/* Sorts floats; NaNs go after every number. */
QZ_API void VM_SortArrayF(float* elements, int32_t lo, int32_t hi);
/* Sorts the records that the pointers name by key, exchanging whole records;
   the pointers themselves stay as they are. */
QZ_API void VM_SortIntList(SortPair* const* records, int32_t lo, int32_t hi);

QZ_END_DECLS

#endif
