// Opens the bank table once for the whole run: the library's scratch banks
// live as long as the table.
#include <gtest/gtest.h>

#include "qz_memory.h"

namespace {

class BankTableEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { VM_OpenMemoryManager(64); }
  void TearDown() override {
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new BankTableEnvironment);

}  // namespace
