// Operations on the contents of banks: fills, byte copies between banks,
// clones, exchanging the contents of two numbers, and peeks and pokes. A fill,
// peek or poke must lie wholly inside the bank's size; anything else is
// refused, so no argument ever reaches memory outside a bank.
#include <algorithm>
#include <cstring>

#include "memory/bank_table.h"

namespace qz::memory {

namespace {

// The bytes [offset, offset + width) of a bank that exists, or null when they
// do not lie inside its size.
unsigned char* BankBytes(int32_t bank, int64_t offset, int64_t width) {
  const BankEntry* row = BankRow(bank);
  if (!row || offset < 0 || width < 0 || offset + width > row->size) return nullptr;
  return static_cast<unsigned char*>(row->data) + offset;
}

void FillBytes(int32_t bank, int32_t from, int32_t to, int32_t value) {
  const int32_t lo = std::min(from, to), hi = std::max(from, to);
  if (unsigned char* bytes = BankBytes(bank, lo, int64_t{hi} - lo)) {
    std::memset(bytes, value & 0xFF, static_cast<size_t>(hi - lo));
  }
}

// The storage size of a slot: 0 for a slot without storage, whatever its row says.
int64_t StoredSize(const BankEntry& row) { return row.data ? row.size : 0; }

template <typename T>
T Peek(int32_t bank, int32_t offset) {
  T value{};
  if (const unsigned char* bytes = BankBytes(bank, offset, sizeof(T))) std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void Poke(int32_t bank, int32_t offset, T value) {
  if (unsigned char* bytes = BankBytes(bank, offset, sizeof(T))) std::memcpy(bytes, &value, sizeof(T));
}

}  // namespace

}  // namespace qz::memory

using namespace qz::memory;

extern "C" {

QZ_API void VM_ClearBank(int32_t bank, int32_t value) {
  if (const BankEntry* row = BankRow(bank)) FillBytes(bank, 0, row->size, value);
}

QZ_API void VM_FillBank(int32_t bank, int32_t from, int32_t to, int32_t value) { FillBytes(bank, from, to, value); }

QZ_API int32_t VM_CopyBankBytes(int32_t source, int32_t from, int32_t to, int32_t destination, int32_t dstOffset) {
  const BankEntry* src = SlotRow(source);
  const BankEntry* dst = SlotRow(destination);
  if (!src || !dst) return -1;
  int64_t lo = std::min(from, to), hi = std::max(from, to), at = dstOffset;
  const int64_t sourceSize = StoredSize(*src), room = StoredSize(*dst);
  if (lo > sourceSize || hi < 0) return -1;
  hi = std::min(hi, sourceSize);
  if (lo < 0) {
    // Clipping the front keeps every byte where it would have landed.
    at -= lo;
    lo = 0;
  }
  if (at < 0 || at >= room) return -1;
  const auto count = static_cast<int32_t>(std::min(hi - lo, room - at));
  QZ_CopyMemory(static_cast<const unsigned char*>(src->data) + lo, static_cast<unsigned char*>(dst->data) + at, count);
  return count;
}

QZ_API int32_t VM_CloneBank(int32_t bank) {
  if (bank == 0) return 0;
  const int32_t size = VM_BankSize(bank);
  const int32_t clone = VM_Alloc(size);
  if (clone > 0) VM_CopyBankBytes(bank, 0, size, clone, 0);
  return clone;
}

QZ_API void VM_SwapBankPtrs(int32_t a, int32_t b) {
  BankEntry* rowA = SlotRow(a);
  BankEntry* rowB = SlotRow(b);
  // Slot 0 never holds storage, so it takes part in no exchange.
  if (!rowA || !rowB || a == 0 || b == 0) return;
  std::swap(rowA->data, rowB->data);
  std::swap(rowA->size, rowB->size);
  std::swap(rowA->type, rowB->type);
  std::swap(rowA->structure, rowB->structure);
  std::swap(rowA->storage, rowB->storage);
  // Storage moved into or out of a slot: the allocator follows it.
  SyncSlot(a);
  SyncSlot(b);
}

QZ_API int32_t VM_PeekByte(int32_t bank, int32_t offset) { return Peek<uint8_t>(bank, offset); }
QZ_API int32_t VM_PeekWord(int32_t bank, int32_t offset) { return Peek<uint16_t>(bank, offset); }
QZ_API int32_t VM_PeekInt(int32_t bank, int32_t offset) { return Peek<int32_t>(bank, offset); }
QZ_API float VM_PeekFloat(int32_t bank, int32_t offset) { return Peek<float>(bank, offset); }

QZ_API void VM_PokeByte(int32_t bank, int32_t offset, int32_t value) {
  Poke(bank, offset, static_cast<uint8_t>(value));
}
QZ_API void VM_PokeWord(int32_t bank, int32_t offset, int32_t value) {
  Poke(bank, offset, static_cast<uint16_t>(value));
}
QZ_API void VM_PokeInt(int32_t bank, int32_t offset, int32_t value) { Poke(bank, offset, value); }
QZ_API void VM_PokeFloat(int32_t bank, int32_t offset, float value) { Poke(bank, offset, value); }

QZ_API void VM_PokeBankRef(int32_t bank, int32_t offset, int32_t ref) {
  // A refused store raises no count.
  if (!BankBytes(bank, offset, sizeof(int32_t))) return;
  const bool exists = VM_BankExist(ref);
  Poke(bank, offset, exists ? ref : 0);
  if (exists) VM_IncBankRef(ref);
}

}  // extern "C"
