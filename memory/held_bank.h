// Banks the library makes for its own use and keeps between calls (scratch
// strings, match lists, split tables), and how the bank table lets go of them.
#ifndef QZ_MEMORY_HELD_BANK_H
#define QZ_MEMORY_HELD_BANK_H

#include <cstdint>

namespace qz::memory {

// A library bank kept between calls. The bank table forgets it when the bank
// is released (a VM_Free that ends it, VM_FreeALLBanks, a swap that moves its
// storage out) or the table is shut down, so Number() reads 0 from then on and
// the next use makes a new bank: a host bank that was given the number since
// is never taken for the library's. Holders are objects of static duration.
class HeldBank {
 public:
  // The bank held, or 0 when there is none.
  int32_t Number() const { return bank_; }
  // The held bank's storage and size; null and 0 when none is held.
  void* Storage() const;
  int32_t Size() const;
  // Holds a bank the library has just made, in place of the one held before
  // (which stays where it is); a number without storage holds nothing.
  // Returns Number().
  int32_t Hold(int32_t bank);

 private:
  friend void ForgetHeldBank(int32_t bank);
  friend void ReleaseHeldBanks();
  int32_t bank_ = 0;
  bool linked_ = false;
  HeldBank* next_ = nullptr;
};

// Called by the bank table when the storage of a held slot is released or
// moved out: its holder holds nothing from then on.
void ForgetHeldBank(int32_t bank);

// Called at shut-down: releases the storage of every held bank, which no host
// owns, and forgets them all.
void ReleaseHeldBanks();

}  // namespace qz::memory

#endif
