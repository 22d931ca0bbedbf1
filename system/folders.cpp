// The current folder, and the temporary and user-data folders written into strings.
#include <cstdlib>
#include <cstring>
#include <new>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "qz_system.h"

#include "strings/string_bank.h"

using namespace qz::strings;

namespace qz::system {

namespace {

constexpr int32_t kFolderRoom = 1024;
constexpr size_t kFolderMax = 999;  // the longest folder text written, as a 1000-byte buffer allows

// Writes a folder path ending in '/' into a string grown to at least 1024
// characters; a path that is empty or too long leaves the string empty.
void PutFolder(int32_t string, std::string path) {
  char* chars = StrEnsureCapacity(string, kFolderRoom);
  if (!chars) return;
  if (!path.empty() && path.back() != '/') path += '/';
  if (path.size() > kFolderMax) path.clear();
  std::memcpy(chars, path.data(), path.size());
  StrSetLength(string, static_cast<int32_t>(path.size()));
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void TempFolder(int32_t string) {
  std::string folder = Environment("TMPDIR");
  PutFolder(string, folder.empty() ? "/tmp" : folder);
}

void ApplicationDataFolder(int32_t string) {
  // XDG_DATA_HOME counts only as an absolute path; else ~/.local/share.
  std::string folder = Environment("XDG_DATA_HOME");
  if (folder.empty() || folder[0] != '/') {
    std::string home = Environment("HOME");
    if (home.empty()) {
      if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    folder = home.empty() ? "" : home + "/.local/share";
  }
  PutFolder(string, folder);
}

// Paths are put together in std::string; without memory for one, the string
// is left as it is.
template <class Fn>
void LeavingStringWithoutMemory(Fn&& fn) {
  try {
    fn();
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t VM_CHDIR(const char* path) {
  // A folder that cannot be entered leaves the current one; the result is 0 either way.
  if (path) {
    [[maybe_unused]] const int changed = chdir(path);
  }
  return 0;
}

QZ_API void VM_FileTempFolder(int32_t string) {
  if (string != 0) LeavingStringWithoutMemory([&] { TempFolder(string); });
}

QZ_API void VM_FileApplicationDataFolder(int32_t string) {
  if (string != 0) LeavingStringWithoutMemory([&] { ApplicationDataFolder(string); });
}

}  // extern "C"
