// qzrun's file opcodes: the library's file channels, named by string variables.
#include "tools/qzrun/host_opcodes.h"
#include "tools/qzrun/machine.h"

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_system.h"

#include <cerrno>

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

int32_t Open(Machine& m, int32_t (*open)(int32_t), const char* how) {
  NameString name(m, 0);
  const int32_t channel = open(name.Bank());
  if (channel == 0) throw HostError{"cannot open '" + name.Path() + "' " + how};
  m.OpenChannel(channel, name.Path());
  return channel;
}

}  // namespace

Flow CarryFiles(Machine& m, int32_t opcode) {
  switch (opcode) {
    case HOST_FILE_READ:
      m.Set(1, Open(m, VM_FileRead, "to read"));
      break;
    case HOST_FILE_WRITE:
      m.Set(1, Open(m, VM_FileWrite, "to write"));
      break;
    case HOST_FILE_CLOSE:
      m.CloseChannel(m.Channel(0));
      break;
    case HOST_FILE_EOF:
      m.Set(1, VM_FileEOF(m.Channel(0)));
      break;
    case HOST_FILE_IN:
      VM_FileReadStr(m.Channel(0), -1, m.Str(1));
      break;
    case HOST_FILE_OUT: {
      const int32_t channel = m.Channel(0);
      errno = 0;
      if (VM_FileWriteStr(channel, -1, m.Str(1)) != 0) throw WriteError(m.ChannelPath(channel), errno);
      break;
    }
    case HOST_FILE_EXISTS: {
      NameString name(m, 0);
      m.Set(1, VM_FileExist(name.Bank()));
      break;
    }
    default:
      throw HostError{"no file opcode " + std::to_string(opcode)};
  }
  return Flow::Next;
}

}  // namespace qz::qzrun
