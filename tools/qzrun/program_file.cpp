// Reading a program's files, and the folder of its path.
#include "tools/qzrun/program_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qz::qzrun {

// Appends to text without clearing it; what was read before a failure stays there.
bool ReadFile(const char* path, std::string& text, std::string& why) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  // errno is taken before fclose, which may change it.
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error) why = std::strerror(error);
  return !error;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // A slash at index 0 is the root: "/a.qz" gives "/", not an empty text; "x/a.qz" gives "x".
  return slash ? path.substr(0, slash) : "/";
}

}  // namespace qz::qzrun
