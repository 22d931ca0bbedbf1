// The file readers on random files: the input is split into a file body and a
// script of reads, run at random absolute positions and sequentially into
// string banks and memory, with the occasional write and reposition.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_system.h"

namespace {

// Takes bytes from the front of the input for the script's choices.
struct Script {
  const uint8_t* data;
  size_t size;

  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int32_t Word() { return static_cast<int32_t>(Byte() | Byte() << 8); }
  // -1 (sequential) half of the time, else an offset in or just past the file.
  int32_t Position(int32_t fileSize) {
    const uint8_t pick = Byte();
    if (pick & 1) return -1;
    return fileSize > 0 ? Word() % (fileSize + 8) : pick >> 1;
  }
};

std::string TempFile() {
  static std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qz-fuzz-files-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = VM_OpenMemoryManager(64) >= 0;
  (void)started;
  if (size < 2) return 0;

  // The first byte says how much of the input is the script; the rest is the file.
  Script script{data + 1, std::min<size_t>(data[0], size - 1)};
  const uint8_t* body = script.data + script.size;
  const size_t bodySize = size - 1 - script.size;
  const std::string path = TempFile();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(body, 1, bodySize, out);
    std::fclose(out);
  }
  const int32_t fileSize = static_cast<int32_t>(bodySize);

  const int32_t name = VM_NewStrFromPtr(path.c_str());
  const int32_t channel = VM_FileOpen(name);
  const int32_t text = VM_NewQZStr(script.Byte() % 64);
  const int32_t hostText = VM_TypedAlloc(1 + script.Byte() % 16, BANK_STRING_NUL, 0);
  uint8_t memory[128] = {};

  while (script.size > 0) {
    const int32_t position = script.Position(fileSize);
    const int32_t target = script.Byte() & 1 ? hostText : text;
    switch (script.Byte() % 16) {
      case 0: VM_FileReadB(channel, position); break;
      case 1: VM_FileReadW(channel, position); break;
      case 2: VM_FileReadL(channel, position); break;
      case 3: VM_FileReadF(channel, position); break;
      case 4: VM_FileReadStr(channel, position, target); break;
      case 5: VM_FileReadStr_OLD(channel, position, target); break;
      case 6: VM_FileReadCHR(channel, position, target, script.Word() % 300 - 20); break;
      case 7: VM_FileReadMem(channel, position, memory, script.Byte() % (sizeof memory + 1)); break;
      case 8: VM_FileReadValueL(channel, position); break;
      case 9: VM_FileReadValueF(channel, position); break;
      case 10: VM_FileSetPos(channel, script.Word() - 16); break;
      case 11: VM_FileEOF(channel); break;
      case 12: VM_FileWriteStr(channel, position, target); break;
      case 13: VM_FileWriteCHR(channel, position, target, script.Byte() % 20 - 4); break;
      case 14: VM_FileWriteMem(channel, position, memory, memory + script.Byte() % sizeof memory); break;
      case 15: VM_FileWriteL(channel, position, script.Word()); break;
    }
    VM_FilePos(channel);
  }

  VM_FileClose(channel);
  VM_FileSize(name);
  VM_Free(name);
  VM_Free(text);
  VM_Free(hostText);
  return 0;
}
