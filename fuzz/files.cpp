// The file readers on random files: the input gives a file body and a script
// of reads, run at random absolute positions and sequentially into
// string banks and memory, with the occasional write and reposition. A copy of
// the file's bytes kept here is the oracle: every value, text and channel
// position is checked against it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

#include "qz_memory.h"
#include "qz_strings.h"
#include "qz_system.h"

#include "fuzz/fresh_library.h"

namespace {

constexpr int64_t kMaxFileBytes = 64 * 1024;

// -1 (sequential) half of the time, else an offset in or just past the file.
int32_t Position(FuzzedDataProvider& in, int32_t fileSize) {
  return in.ConsumeBool() ? -1 : in.ConsumeIntegralInRange<int32_t>(0, fileSize + 8);
}

// What the file holds, as the channel should see it.
struct Model {
  std::string bytes;

  int64_t Size() const { return static_cast<int64_t>(bytes.size()); }
  // Up to n bytes from p (fewer at the end, none past it).
  std::string At(int64_t p, int64_t n) const {
    if (p >= Size() || n <= 0) return {};
    return bytes.substr(static_cast<size_t>(p), static_cast<size_t>(std::min(n, Size() - p)));
  }
  // The bytes from p up to the stop byte (or the end), and whether it was met.
  std::string Until(int64_t p, char stop, bool& met) const {
    const std::string rest = At(p, Size());
    const size_t at = rest.find(stop);
    met = at != std::string::npos;
    return met ? rest.substr(0, at) : rest;
  }
  // Writing past the end fills the gap with zeros.
  void Put(int64_t p, const std::string& data) {
    if (data.empty()) return;
    if (p + static_cast<int64_t>(data.size()) > Size()) bytes.resize(static_cast<size_t>(p) + data.size(), '\0');
    bytes.replace(static_cast<size_t>(p), data.size(), data);
  }
};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "files fuzz: %s\n", what);
  std::abort();
}

std::string Text(int32_t bank) {
  const char* chars = VM_StrFirstChrPtr(bank);
  return chars ? std::string(chars, static_cast<size_t>(VM_StrLen(bank))) : std::string();
}

// Text as a string of the given type holds it: a NUL-terminated string ends at its first 0 byte.
std::string AsStored(std::string text, int32_t bank) {
  if (VM_BankType(bank) == BANK_STRING_NUL) text = text.substr(0, text.find('\0'));
  return text;
}

std::string Little(uint32_t value, int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

uint32_t FromLittle(const std::string& bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

// The file an input works on, removed when the input is done: a process that
// ends without running its destructors (a libFuzzer job stopped from outside)
// leaves nothing behind then.
class TempFile {
 public:
  TempFile() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base && *base ? base : "/tmp") + "/qz-fuzz-files-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd >= 0) close(fd);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { unlink(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A float comes back from a call through the x87 stack on i386, which quiets a
// signalling NaN (0x7F800001 arrives as 0x7FC00001): the calling convention,
// not the reader, so the quieted form of the bits on disk counts as theirs.
bool SameFloatBits(uint32_t got, uint32_t onDisk) {
#if defined(__i386__)
  const bool signallingNaN =
      (onDisk & 0x7F800000u) == 0x7F800000u && (onDisk & 0x007FFFFFu) != 0 && (onDisk & 0x00400000u) == 0;
  if (signallingNaN && got == (onDisk | 0x00400000u)) return true;
#endif
  return got == onDisk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::test::FreshLibrary(64);
  const TempFile file;
  FuzzedDataProvider in(data, size);
  Model model{in.ConsumeBytesAsString(in.ConsumeIntegral<uint16_t>())};
  const std::string& path = file.Path();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(model.bytes.data(), 1, model.bytes.size(), out);
    std::fclose(out);
  }
  const int32_t fileSize = static_cast<int32_t>(model.Size());

  const int32_t name = VM_NewStrFromPtr(path.c_str());
  // Half the runs read through a channel opened only to read, where writes change nothing.
  const bool readOnly = in.ConsumeBool();
  const int32_t channel = readOnly ? VM_FileRead(name) : VM_FileOpen(name);
  Check(channel != 0, "the file did not open");
  // The value readers' scratch string is made first, so that the run must end
  // with the banks it has now but its name.
  VM_FileReadValueL(channel, 0);
  const int32_t banksAtRest = VM_UsedBankQuantity() - 1;
  const int32_t text = VM_NewQZStr(in.ConsumeIntegralInRange<int32_t>(0, 63));
  const int32_t hostText = VM_TypedAlloc(in.ConsumeIntegralInRange<int32_t>(1, 16), BANK_STRING_NUL, 0);
  uint8_t memory[128] = {};

  // Reading lines back and writing them out again can double the file at each
  // step; the script ends once the file is past 64 KiB, where the line
  // reader's 96-byte growth costs a copy per step under the sanitizers.
  while (in.remaining_bytes() > 0 && model.Size() <= kMaxFileBytes) {
    const int32_t position = Position(in, fileSize);
    const int32_t target = in.ConsumeBool() ? hostText : text;
    const int64_t before = VM_FilePos(channel);
    const int64_t p = position >= 0 ? position : before;
    int64_t after = p;  // where a sequential transfer leaves the channel
    bool met = false;
    const auto wrote = [&](const std::string& bytes) {
      if (readOnly) return;
      model.Put(p, bytes);
      after = p + static_cast<int64_t>(bytes.size());
    };
    const int op = in.ConsumeIntegralInRange(0, 15);
    switch (op) {
      case 0:
      case 1:
      case 2: {
        static constexpr int kSizes[] = {1, 2, 4};
        const std::string expected = model.At(p, kSizes[op]);
        const int32_t got = op == 0   ? VM_FileReadB(channel, position)
                            : op == 1 ? VM_FileReadW(channel, position)
                                      : VM_FileReadL(channel, position);
        Check(static_cast<uint32_t>(got) == FromLittle(expected), "a number read differs");
        after = p + static_cast<int64_t>(expected.size());
        break;
      }
      case 3: {
        const std::string expected = model.At(p, 4);
        const float got = VM_FileReadF(channel, position);
        uint32_t bits;
        std::memcpy(&bits, &got, 4);
        Check(SameFloatBits(bits, FromLittle(expected)), "a float read differs");
        after = p + static_cast<int64_t>(expected.size());
        break;
      }
      case 4: {
        const std::string line = model.Until(p, '\r', met);
        VM_FileReadStr(channel, position, target);
        Check(Text(target) == AsStored(line, target), "a line read differs");
        after = p + static_cast<int64_t>(line.size()) + 2;
        break;
      }
      case 5: {
        const std::string line = model.Until(p, '\r', met);
        VM_FileReadStr_OLD(channel, position, target);
        Check(Text(target) == AsStored(line, target), "an older line read differs");
        after = met ? std::min(p + static_cast<int64_t>(line.size()) + 2, model.Size()) : std::max(p, model.Size());
        break;
      }
      case 6: {
        const int32_t count = in.ConsumeIntegralInRange(-20, 280);
        if (count > 0) {
          const std::string expected = model.At(p, count);
          VM_FileReadCHR(channel, position, target, count);
          Check(Text(target) == AsStored(expected, target), "fixed-length text read differs");
          after = p + static_cast<int64_t>(expected.size());
        } else {
          const std::string expected = model.Until(p, '\0', met);
          VM_FileReadCHR(channel, position, target, count);
          Check(Text(target) == expected, "NUL-terminated text read differs");
          after = met ? p + static_cast<int64_t>(expected.size()) + 1 : std::max(p, model.Size());
        }
        break;
      }
      case 7: {
        const int32_t count = in.ConsumeIntegralInRange<int32_t>(0, sizeof memory);
        const std::string expected = model.At(p, count);
        const int32_t got = VM_FileReadMem(channel, position, memory, count);
        Check(
            got == static_cast<int32_t>(expected.size()) && std::memcmp(memory, expected.data(), expected.size()) == 0,
            "memory read differs");
        after = p + got;
        break;
      }
      case 8:
      case 9: {
        const std::string line = model.Until(p, '\r', met);
        if (op == 8) VM_FileReadValueL(channel, position);
        else VM_FileReadValueF(channel, position);
        after = p + static_cast<int64_t>(line.size()) + 2;
        break;
      }
      case 10: {
        const int32_t to = in.ConsumeIntegralInRange(-16, fileSize + 16);
        VM_FileSetPos(channel, to);
        Check(VM_FilePos(channel) == (to >= 0 ? to : before), "the channel is not where it was set");
        continue;
      }
      case 11:
        Check(VM_FileEOF(channel) == (before >= model.Size() ? 1 : 0), "the end test differs");
        Check(VM_FilePos(channel) == before, "the end test moved the channel");
        continue;
      case 12: {
        const std::string line = Text(target) + "\r\n";
        VM_FileWriteStr(channel, position, target);
        wrote(line);
        break;
      }
      case 13: {
        const int32_t count = in.ConsumeIntegralInRange(-4, 16);
        const std::string chars = Text(target);
        const std::string written = count > 0 ? chars.substr(0, static_cast<size_t>(count)) : chars + '\0';
        VM_FileWriteCHR(channel, position, target, count);
        wrote(written);
        break;
      }
      case 14: {
        const size_t count = in.ConsumeIntegralInRange<size_t>(0, sizeof memory);
        VM_FileWriteMem(channel, position, memory, memory + count);
        wrote(std::string(reinterpret_cast<const char*>(memory), count));
        break;
      }
      case 15: {
        const int32_t value = in.ConsumeIntegral<int32_t>();
        VM_FileWriteL(channel, position, value);
        wrote(Little(static_cast<uint32_t>(value), 4));
        break;
      }
    }
    Check(VM_FilePos(channel) == (position >= 0 ? before : after), "the channel stands in the wrong place");
    Check(VM_StrLen(target) <= VM_StrBufferSize(target), "a string's length passes its capacity");
  }

  VM_FileClose(channel);
  Check(VM_FileSize(name) == model.Size(), "the file's size differs");
  VM_Free(name);
  VM_Free(text);
  VM_Free(hostText);
  Check(VM_UsedBankQuantity() == banksAtRest, "a bank was left behind");
  return 0;
}
