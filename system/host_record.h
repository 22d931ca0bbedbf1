// The records a host keeps in banks (window, mouse): found by bank number,
// and only when the bank holds the whole record.
#ifndef QZ_SYSTEM_HOST_RECORD_H
#define QZ_SYSTEM_HOST_RECORD_H

#include <cstdint>

#include "qz_memory.h"

namespace qz::system {

// Whether a bank's type is one whose contents the library itself lays out
// (a string, screen, image, map or level): such a bank holds no host record,
// and reading one there would take its text or sizes for the record's pointers.
inline bool LibraryOwnedType(int32_t type) {
  return (type >= BANK_STRING && type <= BANK_STRING_NUL) || type == BANK_SCREEN || type == BANK_IMAGE ||
         type == BANK_MAP || type == BANK_MAP_LEVEL;
}

// The record in a bank, or null when the bank does not exist, is too short to
// hold it (a short bank is never read or written past its end) or is one of
// the library's own types. Plain banks and the host's own types hold records.
template <class Record>
Record* HostRecord(int32_t bank) {
  void* data = VM_BankPtr(bank);
  if (!data || VM_BankSize(bank) < int32_t(sizeof(Record)) || LibraryOwnedType(VM_BankType(bank))) return nullptr;
  return static_cast<Record*>(data);
}

// A value computed in 64 bits, saturated to int32, so host numbers near the
// limits give an edge at the limit instead of overflowing.
inline int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

}  // namespace qz::system

#endif
