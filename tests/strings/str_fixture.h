// Helpers for the string tests: the bank table is opened once per run, and
// strings are made and read back as std::string.
#ifndef QZ_TESTS_STRINGS_STR_FIXTURE_H
#define QZ_TESTS_STRINGS_STR_FIXTURE_H

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "qz_memory.h"
#include "qz_strings.h"

namespace qz::test {

// A type 1 string holding text, with the given capacity (at least the text's length).
inline int32_t Str(const std::string& text, int32_t capacity = -1) {
  const int32_t bank = VM_NewQZStr(capacity < 0 ? static_cast<int32_t>(text.size()) : capacity);
  EXPECT_GT(bank, 0);
  std::memcpy(VM_StrFirstChrPtr(bank), text.data(), text.size());
  VM_StrRefreshLen(bank, static_cast<int32_t>(text.size()));
  return bank;
}

// A host-made string of type 2 or 3 with the given capacity holding text.
inline int32_t HostStr(int32_t type, const std::string& text, int32_t capacity) {
  const int32_t bank = VM_TypedAlloc(capacity + (type == BANK_STRING_NUL ? 1 : 5), type, 0);
  EXPECT_GT(bank, 0);
  std::memcpy(VM_StrFirstChrPtr(bank), text.data(), text.size());
  VM_StrRefreshLen(bank, static_cast<int32_t>(text.size()));
  return bank;
}

// The characters of a string (empty when it is not one).
inline std::string Text(int32_t bank) {
  const char* p = VM_StrFirstChrPtr(bank);
  return p ? std::string(p, static_cast<size_t>(VM_StrLen(bank))) : std::string();
}

// A plain bank, which no string function treats as a string.
inline int32_t Plain(int32_t size = 16) { return VM_Alloc(size); }

// Bank numbers that name no string: bank 0, a plain bank, one past the table, a negative one.
inline int32_t PastTable() { return VM_MMCacheSize() + 5; }

}  // namespace qz::test

#endif
