// A bank table of 100 slots for each test, shut down afterwards with every
// bank released, however many references it holds.
#ifndef QZ_TESTS_MEMORY_BANK_FIXTURE_H
#define QZ_TESTS_MEMORY_BANK_FIXTURE_H

#include <gtest/gtest.h>
#include <vector>

#include "qz_memory.h"

#include "memory/bank_table.h"

namespace qz::test {

class BankTest : public ::testing::Test {
 protected:
  void SetUp() override { VM_OpenMemoryManager(100); }
  void TearDown() override {
    EXPECT_TRUE(AllocatorMirrorsRows());
    while (VM_UsedBankQuantity() > 0) VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }

  // The slot allocator holds exactly slot 0 and the slots with storage.
  static bool AllocatorMirrorsRows() {
    if (!LinkList_ItemStatus(memory::BankTable.allocator, 0)) return false;
    for (int32_t n = 1; n < memory::BankTable.slotCount; ++n) {
      if (LinkList_ItemStatus(memory::BankTable.allocator, n) != VM_BankExist(n)) return false;
    }
    return true;
  }

  // A plain bank holding bytes 1, 2, 3, ... (wrapping at 256).
  static int32_t Counting(int32_t size) {
    const int32_t bank = VM_Alloc(size);
    for (int32_t i = 0; i < size; ++i) VM_PokeByte(bank, i, i + 1);
    return bank;
  }

  static std::vector<unsigned char> Bytes(int32_t bank) {
    const auto* data = static_cast<const unsigned char*>(VM_BankPtr(bank));
    return data ? std::vector<unsigned char>(data, data + VM_BankSize(bank)) : std::vector<unsigned char>{};
  }
};

}  // namespace qz::test

#endif
