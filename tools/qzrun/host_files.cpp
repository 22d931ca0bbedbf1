// qzrun's file opcodes: the library's file channels, named by string variables.
#include <cerrno>

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_system.h"

#include "tools/qzrun/machine.h"

namespace qz::qzrun {
namespace {

// The file name of operand k as a string bank of its own, released when done.
class NameString {
 public:
  NameString(const Machine& m, size_t k) : path_(m.Path(k)), bank_(VM_NewStrFromPtr(path_.c_str())) {
    if (bank_ <= 0) throw HostError{"not enough memory for a file name"};
  }
  ~NameString() { VM_Free(bank_); }
  NameString(const NameString&) = delete;
  NameString& operator=(const NameString&) = delete;
  int32_t Bank() const { return bank_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int32_t bank_;
};

// Opens the file that operand 1 names (FILE_READ, FILE_WRITE) as a new channel.
int32_t Open(Machine& m, int32_t (*open)(int32_t), const char* how) {
  NameString name(m, 1);
  const int32_t channel = open(name.Bank());
  if (channel == 0) throw HostError{"cannot open '" + name.Path() + "' " + how};
  m.OpenChannel(channel, name.Path());
  return channel;
}

}  // namespace

Flow CarryFileRead(Machine& m) {
  m.Set(0, Open(m, VM_FileRead, "to read"));
  return Flow::Next;
}

Flow CarryFileWrite(Machine& m) {
  m.Set(0, Open(m, VM_FileWrite, "to write"));
  return Flow::Next;
}

Flow CarryFileClose(Machine& m) {
  m.CloseChannel(m.Channel(0));
  return Flow::Next;
}

Flow CarryFileEof(Machine& m) {
  m.Set(0, VM_FileEOF(m.Channel(1)));
  return Flow::Next;
}

Flow CarryFileIn(Machine& m) {
  VM_FileReadStr(m.Channel(1), -1, m.Str(0));
  return Flow::Next;
}

Flow CarryFileOut(Machine& m) {
  const int32_t channel = m.Channel(0);
  errno = 0;
  if (VM_FileWriteStr(channel, -1, m.Str(1)) != 0) throw WriteError(m.ChannelPath(channel), errno);
  return Flow::Next;
}

Flow CarryFileExists(Machine& m) {
  NameString name(m, 1);
  m.Set(0, VM_FileExist(name.Bank()));
  return Flow::Next;
}

}  // namespace qz::qzrun
