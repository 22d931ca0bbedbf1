// A temporary folder for file-channel tests, with helpers to lay down and
// inspect the exact bytes of files, and to make string banks.
#ifndef QZ_TESTS_SYSTEM_FILE_FIXTURE_H
#define QZ_TESTS_SYSTEM_FILE_FIXTURE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_system.h"

namespace qz::test {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VM_OpenMemoryManager(64);
    std::string pattern = (std::filesystem::temp_directory_path() / "qz-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
    std::filesystem::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  void Lay(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A string bank holding text (capacity at least 1, so even "" gives a bank).
  static int32_t Str(const std::string& text, int32_t capacity = 0) {
    const int32_t bank = VM_NewQZStr(std::max<int32_t>(capacity, static_cast<int32_t>(text.size())));
    VM_PeekMemToStr(bank, text.data(), static_cast<int32_t>(text.size()));
    VM_StrRefreshLen(bank, static_cast<int32_t>(text.size()));
    return bank;
  }
  static std::string Text(int32_t bank) { return {VM_StrFirstChrPtr(bank), static_cast<size_t>(VM_StrLen(bank))}; }

  int32_t Name(const std::string& name) const { return Str(Path(name)); }
  // Opens a fixture laid down with the given bytes, to read and write.
  int32_t OpenWith(const std::string& bytes, const std::string& name = "fixture.bin") const {
    Lay(name, bytes);
    return VM_FileOpen(Name(name));
  }

  std::filesystem::path folder_;
};

}  // namespace qz::test

#endif
