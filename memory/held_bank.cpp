// The holders of the library's own banks and their forgetting on release.
#include "memory/held_bank.h"

#include "memory/bank_table.h"

namespace qz::memory {

namespace {

// Every holder that has held a bank, linked on first use so that no holder
// depends on the order of static initialisation.
HeldBank* holders = nullptr;

}  // namespace

void* HeldBank::Storage() const { return bank_ ? BankTable.rows[bank_].data : nullptr; }

int32_t HeldBank::Size() const { return bank_ ? BankTable.rows[bank_].size : 0; }

int32_t HeldBank::Hold(int32_t bank) {
  if (!linked_) {
    next_ = holders;
    holders = this;
    linked_ = true;
  }
  if (bank_) BankTable.rows[bank_].held = false;
  BankEntry* row = BankRow(bank);
  bank_ = row ? bank : 0;
  if (row) row->held = true;
  return bank_;
}

void ForgetHeldBank(int32_t bank) {
  for (HeldBank* h = holders; h; h = h->next_) {
    if (h->bank_ == bank) h->bank_ = 0;
  }
  if (BankEntry* row = SlotRow(bank)) row->held = false;
}

void ReleaseHeldBanks() {
  for (HeldBank* h = holders; h; h = h->next_) {
    if (h->bank_) QZ_FreeMem(BankTable.rows[h->bank_].data);
    h->bank_ = 0;
  }
}

}  // namespace qz::memory
