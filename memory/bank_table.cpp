// The bank table: numbered, typed, reference-counted blocks of storage and the
// slot allocator that hands their numbers out.
#include "memory/bank_table.h"

#include <algorithm>
#include <cstring>

#include "memory/held_bank.h"
#include "pixel/spare_store.h"

namespace qz::memory {

BankTableState BankTable{};

namespace {

// Slots added whenever the table runs out of free numbers.
constexpr int32_t kGrowthSlots = 10000;

// Zeroed rows for slots 0 to count - 1 and the spare one; null when they do
// not fit a raw block or cannot be had.
BankEntry* NewRows(int32_t count) {
  const int64_t bytes = (int64_t{count} + 1) * int64_t{sizeof(BankEntry)};
  if (bytes > INT32_MAX) return nullptr;
  return static_cast<BankEntry*>(QZ_AllocMem(static_cast<int32_t>(bytes)));
}

// Replaces the table by one of newCount slots holding the same rows, with an
// allocator rebuilt from them: every slot without storage becomes free, in
// ascending order. The old table stays as it was when the new one cannot be had.
bool GrowBankTable(int32_t newCount) {
  BankEntry* rows = NewRows(newCount);
  LinkList* allocator = rows ? LinkList_Create(newCount - 1) : nullptr;
  if (!allocator) {
    QZ_FreeMem(rows);
    return false;
  }
  std::memcpy(rows, BankTable.rows, sizeof(BankEntry) * static_cast<size_t>(BankTable.slotCount));
  LinkList_Delete(BankTable.allocator);
  QZ_FreeMem(BankTable.rows);
  BankTable = {rows, newCount, allocator};
  LinkList_AddItem(allocator, 0);
  for (int32_t i = 1; i < newCount; ++i) {
    if (rows[i].data) {
      LinkList_AddItem(allocator, i);
    } else {
      rows[i] = BankEntry{};  // a slot taken without storage is free again
    }
  }
  return true;
}

// A number for a new storage; 0, which stands for none, is skipped on wrapping.
uint32_t NewStorage() {
  static uint32_t last = 0;
  if (++last == 0) ++last;
  return last;
}

// The storage of the last big bank released by FreeKeepingStorage.
pixel::SpareStore<QZ_FreeMem> SpareStorage;

// Reference counts saturate rather than wrap.
int32_t CountDown(int32_t count) { return count == INT32_MIN ? count : count - 1; }

// A field of an existing bank's row; zero (null) when the bank does not exist.
template <class T>
T RowField(int32_t bank, T BankEntry::*field) {
  const BankEntry* row = BankRow(bank);
  return row ? row->*field : T{};
}

void Release(int32_t bank, BankEntry* row, bool keepStorage = false) {
  if (row->held) ForgetHeldBank(bank);
  if (keepStorage) {
    SpareStorage.Keep(row->data, static_cast<size_t>(row->size));
  } else {
    QZ_FreeMem(row->data);
  }
  LinkList_FreeItem(BankTable.allocator, bank);
  *row = BankEntry{};
}

// A free number taken for a new bank, the table grown when it has none; -1
// when the table is not open or cannot grow.
int32_t TakeNumber() {
  if (!BankTable.allocator) return -1;
  int32_t bank;
  while ((bank = LinkList_GetFreeItem(BankTable.allocator)) <= 0) {
    if (BankTable.slotCount > INT32_MAX - kGrowthSlots) return -1;
    if (!GrowBankTable(BankTable.slotCount + kGrowthSlots)) return -1;
  }
  LinkList_AddItem(BankTable.allocator, bank);
  return bank;
}

// A new bank of size bytes on zeroed storage, the spare's when reuse allows
// and it fits. Storage that cannot be had leaves the row without data: the
// number is returned but names no bank, and the next growth frees the slot.
int32_t NewBank(int32_t size, int32_t type, int32_t structure, bool reuse) {
  if (size < 0) return -1;
  const int32_t bank = TakeNumber();
  if (bank < 0) return -1;
  void* storage = reuse ? SpareStorage.Take(static_cast<size_t>(size)) : nullptr;
  void* data = storage ? storage : QZ_AllocMem(size);
  // Storage taken up again is a new storage too: what was handed over from it
  // before belonged to another bank.
  BankTable.rows[bank] = {static_cast<int16_t>(type), static_cast<int16_t>(structure), 0, data, size, false,
                          data ? NewStorage() : 0};
  return bank;
}

}  // namespace

void OpenBankTable(int32_t slots) {
  // A second start-up releases the first table instead of losing it.
  if (BankTable.allocator || BankTable.rows) CloseBankTable();
  slots = std::max(slots, 1);
  BankEntry* rows = NewRows(slots);
  LinkList* allocator = rows ? LinkList_Create(slots - 1) : nullptr;
  if (allocator) {
    BankTable = {rows, slots, allocator};
    LinkList_AddItem(allocator, 0);  // bank 0 is never handed out
  } else {
    QZ_FreeMem(rows);
  }
}

void CloseBankTable() {
  ReleaseHeldBanks();
  SpareStorage.Drop();
  LinkList_Delete(BankTable.allocator);
  QZ_FreeMem(BankTable.rows);
  BankTable = {};
}

void SyncSlot(int32_t bank) {
  BankEntry* row = SlotRow(bank);
  if (!row || bank == 0) return;
  if (row->data) {
    LinkList_AddItem(BankTable.allocator, bank);
  } else {
    if (row->held) ForgetHeldBank(bank);
    LinkList_FreeItem(BankTable.allocator, bank);
    *row = BankEntry{0, 0, row->refCount, nullptr, 0, false, 0};
  }
}

int32_t AllocReusingStorage(int32_t size) { return NewBank(size, 0, 0, true); }

void FreeKeepingStorage(int32_t bank) {
  BankEntry* row = BankRow(bank);
  if (!row) return;
  row->refCount = CountDown(row->refCount);
  if (row->refCount <= 0) Release(bank, row, true);
}

}  // namespace qz::memory

using namespace qz::memory;

extern "C" {

QZ_API int32_t VM_MMCacheSize(void) { return BankTable.slotCount; }

QZ_API int32_t VM_TypedAlloc(int32_t size, int32_t type, int32_t structure) {
  return NewBank(size, type, structure, false);
}

QZ_API int32_t VM_Alloc(int32_t size) { return VM_TypedAlloc(size, 0, 0); }

QZ_API void VM_Resize(int32_t bank, int32_t newSize) {
  BankEntry* row = BankRow(bank);
  // The storage keeps 8 zero bytes beyond the size.
  if (!row || newSize < 0 || newSize == row->size || newSize > INT32_MAX - 8) return;
  void* data = QZ_ResizeMem(row->data, newSize + 8);
  if (!data) return;
  const int32_t kept = std::min(row->size, newSize);
  std::memset(static_cast<char*>(data) + kept, 0, static_cast<size_t>(newSize + 8 - kept));
  if (data != row->data) row->storage = NewStorage();
  row->data = data;
  row->size = newSize;
}

QZ_API void VM_Free(int32_t bank) {
  BankEntry* row = BankRow(bank);
  if (!row) return;
  row->refCount = CountDown(row->refCount);
  if (row->refCount <= 0) Release(bank, row);
}

QZ_API void VM_IncBankRef(int32_t bank) {
  if (BankEntry* row = BankRow(bank); row && row->refCount < INT32_MAX) ++row->refCount;
}

QZ_API void VM_DecBankRef(int32_t bank) {
  if (BankEntry* row = BankRow(bank)) row->refCount = CountDown(row->refCount);
}

QZ_API void VM_FreeALLBanks(void) {
  for (int32_t i = 0; i < BankTable.slotCount; ++i) VM_Free(i);
}

QZ_API int32_t VM_FreeFromPtr(void* pointer) {
  // Every empty slot would match a null pointer while nothing is released.
  if (!pointer) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < BankTable.slotCount; ++i) {
    if (BankTable.rows[i].data == pointer) {
      VM_Free(i);
      ++count;
    }
  }
  return count;
}

QZ_API int32_t VM_UsedBankQuantity(void) {
  int32_t count = 0;
  for (int32_t i = 0; i < BankTable.slotCount; ++i) count += BankTable.rows[i].data != nullptr;
  return count;
}

QZ_API int32_t VM_BankExist(int32_t bank) { return BankRow(bank) ? 1 : 0; }

QZ_API void* VM_BankPtr(int32_t bank) { return RowField(bank, &BankEntry::data); }
QZ_API int32_t VM_BankSize(int32_t bank) { return RowField(bank, &BankEntry::size); }
QZ_API int32_t VM_BankType(int32_t bank) { return RowField(bank, &BankEntry::type); }
QZ_API int32_t VM_BankStructure(int32_t bank) { return RowField(bank, &BankEntry::structure); }
QZ_API int32_t VM_BankRef(int32_t bank) { return RowField(bank, &BankEntry::refCount); }

}  // extern "C"
