// Folders, the timer, the memory query and window instance handles.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_strings.h"
#include "qz_system.h"

namespace {

// Sets (or with nullopt, unsets) an environment variable for one test.
class ScopedEnv {
 public:
  // Copies the old value before changing anything, because setenv may invalidate the pointer
  // getenv returned.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty old_ means the variable was not set at all, which is kept apart from a variable set
    // to "".
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Held as a pointer, not a copy, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

class HostQueries : public ::testing::Test {
 protected:
  void SetUp() override { VM_OpenMemoryManager(16); }
  void TearDown() override {
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
  static std::string Text(int32_t bank) { return {VM_StrFirstChrPtr(bank), static_cast<size_t>(VM_StrLen(bank))}; }
};

struct FolderCase {
  void (*query)(int32_t);
  const char* variable;
  std::optional<std::string> value;
  std::string expected;
};

TEST_F(HostQueries, FoldersIntoStrings) {
  // Fixes the base of the fallback path, which two of the XDG_DATA_HOME cases expect below
  // /home/player.
  ScopedEnv home("HOME", "/home/player");
  const FolderCase cases[] = {
      {VM_FileTempFolder, "TMPDIR", "/var/tmp", "/var/tmp/"},
      {VM_FileTempFolder, "TMPDIR", "/scratch/", "/scratch/"},
      {VM_FileTempFolder, "TMPDIR", std::nullopt, "/tmp/"},
      {VM_FileTempFolder, "TMPDIR", "", "/tmp/"},
      {VM_FileTempFolder, "TMPDIR", "/" + std::string(1200, 'a'), ""},  // does not fit: empty, never cut
      {VM_FileApplicationDataFolder, "XDG_DATA_HOME", "/data/player", "/data/player/"},
      {VM_FileApplicationDataFolder, "XDG_DATA_HOME", std::nullopt, "/home/player/.local/share/"},
      {VM_FileApplicationDataFolder, "XDG_DATA_HOME", "relative/path", "/home/player/.local/share/"},
  };
  for (const FolderCase& c : cases) {
    // Cuts the value part to 40 characters, so the 1201-character path does not flood a failure
    // message.
    SCOPED_TRACE(c.variable + (" = " + c.value.value_or("(unset)")).substr(0, 40));
    ScopedEnv env(c.variable, c.value);
    // Starts far smaller than 1024, so the buffer size checked below must come from the query.
    const int32_t s = VM_NewQZStr(5);
    c.query(s);
    EXPECT_EQ(VM_StrBufferSize(s), 1024);
    EXPECT_EQ(Text(s), c.expected);
  }
  // No string, or a bank that is not a string: left alone.
  const int32_t plain = VM_Alloc(4);
  for (void (*query)(int32_t) : {VM_FileTempFolder, VM_FileApplicationDataFolder}) {
    query(0);
    query(plain);
    EXPECT_EQ(VM_BankSize(plain), 4);
  }
}

TEST_F(HostQueries, ChangeFolder) {
  // The working folder belongs to the whole process, so it is saved here and put back at the end
  // for later tests.
  const std::filesystem::path start = std::filesystem::current_path();
  EXPECT_EQ(VM_CHDIR(nullptr), 0);
  EXPECT_EQ(VM_CHDIR("/no/such/folder/here"), 0);
  EXPECT_EQ(std::filesystem::current_path(), start);
  // Resolves symbolic links first, since the system reports the working folder resolved and the
  // comparison would fail on a linked temporary folder.
  const std::filesystem::path target = std::filesystem::canonical(std::filesystem::temp_directory_path());
  // Success answers 0 just as failure does, so the working folder itself has to be checked.
  EXPECT_EQ(VM_CHDIR(target.c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), target);
  std::filesystem::current_path(start);
}

TEST_F(HostQueries, TimerCountsMilliseconds) {
  const int32_t before = Timer();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Subtracts as unsigned so that a wrap of the counter still gives the right span: from INT32_MAX
  // to INT32_MIN + 99 is 100.
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(Timer()) - static_cast<uint32_t>(before));
  EXPECT_GE(elapsed, 100);
  EXPECT_LT(elapsed, 5000);
}

TEST_F(HostQueries, AvailableMemoryIsPositive) { EXPECT_GT(QZ_AvailSysMem(), 0); }

TEST_F(HostQueries, InstanceHandleOfAWindow) {
  const int32_t hwnd = QzWin_Create("test", 0, 0, 64, 48);
  ASSERT_GT(hwnd, 0);
  const int32_t instance = VM_GethInstance(hwnd);
  EXPECT_NE(instance, 0);
  EXPECT_EQ(QZ_GetHinstance(hwnd), instance);
  QzWin_Destroy(hwnd);
  EXPECT_EQ(VM_GethInstance(hwnd), 0);
  EXPECT_EQ(QZ_GetHinstance(0), 0);
}

}  // namespace
