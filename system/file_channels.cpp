// Opening and closing file channels, and the position, end and size queries.
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qz_memory.h"
#include "qz_system.h"

#include "strings/string_bank.h"
#include "system/channel_table.h"

using namespace qz::strings;

namespace qz::system {

namespace {

// The file name a string bank holds, in a raw block of its own: its
// characters up to the first NUL and never past its length. Null when the
// bank is not a string or the block cannot be had; either opens no file.
class FileName {
 public:
  explicit FileName(int32_t bank) {
    const StrChars name = StrView(bank);
    if (!name.chars) return;
    const size_t length = strnlen(name.chars, static_cast<size_t>(name.length));
    text_ = static_cast<char*>(QZ_AllocMem(static_cast<int32_t>(length + 1)));
    if (text_) std::memcpy(text_, name.chars, length);
  }
  FileName(const FileName&) = delete;
  FileName& operator=(const FileName&) = delete;
  ~FileName() { QZ_FreeMem(text_); }
  FILE* Open(const char* mode) const { return text_ ? OpenStream(text_, mode) : nullptr; }
  // The file's status when it is one this process may open to read (not a
  // folder), found without opening it: opening a FIFO would wait for a writer.
  bool Readable(struct stat64& info) const {
    return text_ && stat64(text_, &info) == 0 && !S_ISDIR(info.st_mode) &&
           faccessat(AT_FDCWD, text_, R_OK, AT_EACCESS) == 0;
  }

 private:
  char* text_ = nullptr;
};

int32_t Open(int32_t name, const char* mode) {
  if (name == 0) return 0;
  FILE* stream = FileName(name).Open(mode);
  return stream ? AddChannel(stream) : 0;
}

// Positions and sizes past 2 GiB read as the largest int32 rather than wrapping.
int32_t Saturated(int64_t value) { return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value); }

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t VM_FileOpen(int32_t name) { return Open(name, "rb+"); }
QZ_API int32_t VM_FileRead(int32_t name) { return Open(name, "rb"); }
QZ_API int32_t VM_FileWrite(int32_t name) { return Open(name, "wb"); }

QZ_API int32_t VM_FileClose(int32_t channel) { return CloseChannel(channel); }

QZ_API int32_t VM_FileEOF(int32_t handle) {
  Channel* channel = FindChannel(handle);
  if (!channel) return 0;
  const int64_t position = channel->Tell();
  if (position >= 0) return position >= channel->Size() ? 1 : 0;
  // A stream without positions is at its end when no byte is left to read;
  // the byte looked at stays for the next read.
  const int byte = channel->ReadByte();
  if (byte == EOF) return 1;
  channel->Unread(byte);
  return 0;
}

QZ_API int32_t VM_FilePos(int32_t handle) {
  Channel* channel = FindChannel(handle);
  const int64_t position = channel ? channel->Tell() : 0;
  return position > 0 ? Saturated(position) : 0;
}

QZ_API int32_t VM_FileSetPos(int32_t handle, int32_t position) {
  // A negative position is refused by the stream and leaves the channel where it was.
  if (Channel* channel = FindChannel(handle)) channel->Seek(position);
  return 0;
}

QZ_API int32_t VM_FileSize(int32_t name) {
  struct stat64 info;
  if (name == 0 || !FileName(name).Readable(info)) return 0;
  return S_ISREG(info.st_mode) ? Saturated(info.st_size) : 0;
}

QZ_API int32_t VM_FileExist(int32_t name) {
  struct stat64 info;
  return name != 0 && FileName(name).Readable(info) ? 1 : 0;
}

}  // extern "C"
