// The records a host keeps in banks (window, mouse): found by bank number,
// and only when the bank holds the whole record.
#ifndef QZ_SYSTEM_HOST_RECORD_H
#define QZ_SYSTEM_HOST_RECORD_H

#include <cstdint>

#include "qz_memory.h"

namespace qz::system {

// The record in a bank, or null when the bank does not exist or is too short
// to hold it: a short bank is never read or written past its end.
template <class Record>
Record* HostRecord(int32_t bank) {
  void* data = VM_BankPtr(bank);
  return data && VM_BankSize(bank) >= int32_t(sizeof(Record)) ? static_cast<Record*>(data) : nullptr;
}

// A value computed in 64 bits, saturated to int32, so host numbers near the
// limits give an edge at the limit instead of overflowing.
inline int32_t Saturate(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

}  // namespace qz::system

#endif
