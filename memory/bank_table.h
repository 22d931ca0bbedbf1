// Internal access to the bank table for the other subsystems: the rows
// themselves, and the row of a bank that exists, without a call per query.
#ifndef QZ_MEMORY_BANK_TABLE_H
#define QZ_MEMORY_BANK_TABLE_H

#include <cstdint>

#include "qz_memory.h"

namespace qz::memory {

// One row of the table. A slot holds a bank exactly when data is not null.
struct BankEntry {
  int16_t type;
  int16_t structure;  // the creator's code, never interpreted here
  int32_t refCount;
  void* data;
  int32_t size;  // bytes requested for the bank
  bool held;     // the library's own bank, kept by a HeldBank (memory/held_bank.h)
  // Tells this storage from any other the slot held before or holds later,
  // also at the same address: every new storage gets a new number, and the
  // number moves with the storage. 0 for none.
  uint32_t storage;
};

struct BankTableState {
  BankEntry* rows;      // slotCount rows and one spare zero row
  int32_t slotCount;    // 0 before start-up and after shut-down
  LinkList* allocator;  // items 0 to slotCount - 1, used exactly when the slot is taken
};

extern BankTableState BankTable;

// The row of slot n, with or without storage; null outside the table. One
// unsigned comparison turns away negative numbers and numbers past the table.
inline BankEntry* SlotRow(int32_t bank) {
  return static_cast<uint32_t>(bank) < static_cast<uint32_t>(BankTable.slotCount) ? BankTable.rows + bank : nullptr;
}

// The row of bank n when the bank exists, else null.
inline BankEntry* BankRow(int32_t bank) {
  BankEntry* row = SlotRow(bank);
  return row && row->data ? row : nullptr;
}

// The storage number of bank n, 0 when the bank does not exist.
inline uint32_t StorageOf(int32_t bank) {
  const BankEntry* row = BankRow(bank);
  return row ? row->storage : 0;
}

// Makes a table of slots (fewer than 1 count as 1) with slot 0 taken,
// releasing a table left by an earlier start-up; no table when it cannot be had.
void OpenBankTable(int32_t slots);
// Releases the table and its allocator, and the library's own banks; the
// storage of the host's banks is the host's to release.
void CloseBankTable();

// Makes the allocator agree with slot n's row after its storage moved in or
// out: taken when it holds storage, free when not (the row cleared but for
// its reference count, which belongs to the number).
void SyncSlot(int32_t bank);

// For the library's big picture stores, which are released and made again at
// the same size (a scale there and back): VM_Alloc on the storage that
// FreeKeepingStorage last kept when it fits, and VM_Free keeping the storage
// of the bank it releases in place of the one kept before.
int32_t AllocReusingStorage(int32_t size);
void FreeKeepingStorage(int32_t bank);

}  // namespace qz::memory

#endif
