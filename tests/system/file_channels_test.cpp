// Opening, queries, positions and the binary transfers of file channels.
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "tests/system/file_fixture.h"

using namespace qz::test;

namespace {

using std::string_literals::operator""s;

TEST_F(FileTest, OpenModesAndQueries) {
  EXPECT_EQ(VM_FileExist(Name("new.bin")), 0);
  EXPECT_EQ(VM_FileOpen(Name("new.bin")), 0);  // needs an existing file
  EXPECT_EQ(VM_FileRead(Name("new.bin")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("new.bin")));  // the failed opens made nothing

  const int32_t out = VM_FileWrite(Name("new.bin"));
  ASSERT_NE(out, 0);
  VM_FileWriteL(out, -1, 7);
  EXPECT_EQ(VM_FileClose(out), 0);
  EXPECT_EQ(VM_FileExist(Name("new.bin")), 1);
  EXPECT_EQ(VM_FileSize(Name("new.bin")), 4);

  const int32_t again = VM_FileWrite(Name("new.bin"));  // truncates
  VM_FileClose(again);
  EXPECT_EQ(VM_FileSize(Name("new.bin")), 0);

  // Names that name no file: bank 0, a bank that is not a string, a folder.
  const int32_t plain = VM_Alloc(8);
  for (int32_t name : {0, plain, Str(folder_.string())}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(VM_FileRead(name), 0);
    EXPECT_EQ(VM_FileExist(name), 0);
    EXPECT_EQ(VM_FileSize(name), 0);
  }
}

TEST_F(FileTest, PositionsAndEnd) {
  const int32_t ch = OpenWith("0123456789");
  ASSERT_NE(ch, 0);
  EXPECT_EQ(VM_FilePos(ch), 0);
  EXPECT_EQ(VM_FileEOF(ch), 0);
  VM_FileSetPos(ch, 9);
  EXPECT_EQ(VM_FileEOF(ch), 0);
  EXPECT_EQ(VM_FileReadB(ch, -1), '9');
  EXPECT_EQ(VM_FileEOF(ch), 1);
  EXPECT_EQ(VM_FilePos(ch), 10);
  VM_FileSetPos(ch, -4);  // refused: the channel stays
  EXPECT_EQ(VM_FilePos(ch), 10);
  VM_FileSetPos(ch, 20);
  EXPECT_EQ(VM_FileEOF(ch), 1);
  VM_FileClose(ch);
}

TEST_F(FileTest, NoChannelAndStaleHandlesDoNothing) {
  const int32_t ch = OpenWith("abcdef");
  ASSERT_EQ(VM_FileClose(ch), 0);
  const int32_t s = Str("keep");
  char memory[4] = {'m', 'm', 'm', 'm'};
  for (int32_t bad : {0, ch, -1, 123456}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(VM_FileClose(bad), 0);
    EXPECT_EQ(VM_FileEOF(bad), 0);
    EXPECT_EQ(VM_FilePos(bad), 0);
    EXPECT_EQ(VM_FileSetPos(bad, 3), 0);
    EXPECT_EQ(VM_FileReadL(bad, -1), 0);
    EXPECT_EQ(VM_FileReadF(bad, 0), 0.0f);
    EXPECT_EQ(VM_FileReadMem(bad, -1, memory, 4), 0);
    EXPECT_EQ(VM_FileWriteMem(bad, -1, memory, memory + 4), 0);
    EXPECT_EQ(VM_FileWriteL(bad, -1, 5), 0);
    VM_FileReadStr(bad, -1, s);
    VM_FileReadStr_OLD(bad, -1, s);
    VM_FileReadCHR(bad, -1, s, 2);
    VM_FileWriteStr(bad, -1, s);
    VM_FileWriteCHR(bad, -1, s, 0);
    EXPECT_EQ(VM_FileReadValueL(bad, -1), 0);
  }
  EXPECT_EQ(Text(s), "keep");
  EXPECT_EQ(std::string(memory, 4), "mmmm");
  EXPECT_EQ(Bytes("fixture.bin"), "abcdef");
}

TEST_F(FileTest, NumbersOnDisk) {
  const int32_t ch = VM_FileWrite(Name("numbers.bin"));
  VM_FileWriteB(ch, -1, 0x12C);    // low byte only
  VM_FileWriteW(ch, -1, 0x12345);  // low 16 bits
  VM_FileWriteL(ch, -1, -2);
  VM_FileWriteF(ch, -1, 1.5f);
  VM_FileWriteB(ch, 1, 0xAA);  // absolute: overwrites, position stays at 11
  EXPECT_EQ(VM_FilePos(ch), 11);
  VM_FileWriteB(ch, -1, 0x01);
  VM_FileClose(ch);
  EXPECT_EQ(Bytes("numbers.bin"), "\x2C\xAA\x23\xFE\xFF\xFF\xFF\x00\x00\xC0\x3F\x01"s);
}

TEST_F(FileTest, NumbersReadBackWithShortEnds) {
  const int32_t ch = OpenWith("\xFF\xFF\x01\x02\xFE\xFF\xFF\xFF\x00\x00\xC0\x3F\x34\x12"s);
  EXPECT_EQ(VM_FileReadW(ch, -1), 65535);
  EXPECT_EQ(VM_FileReadB(ch, -1), 1);
  EXPECT_EQ(VM_FilePos(ch), 3);
  EXPECT_EQ(VM_FileReadL(ch, 4), -2);  // absolute: position unchanged
  EXPECT_EQ(VM_FilePos(ch), 3);
  EXPECT_EQ(VM_FileReadF(ch, 8), 1.5f);
  EXPECT_EQ(VM_FileReadB(ch, 0), 255);      // unsigned
  EXPECT_EQ(VM_FileReadL(ch, 12), 0x1234);  // two bytes left: the missing ones read 0
  EXPECT_EQ(VM_FileReadW(ch, 13), 0x12);
  EXPECT_EQ(VM_FileReadB(ch, 14), 0);  // at the end
  VM_FileSetPos(ch, 14);
  EXPECT_EQ(VM_FileReadL(ch, -1), 0);
  VM_FileClose(ch);
}

TEST_F(FileTest, MemoryRanges) {
  const int32_t ch = OpenWith("");
  const char data[] = "0123456789";
  EXPECT_EQ(VM_FileWriteMem(ch, -1, data, data + 10), 1);
  EXPECT_EQ(VM_FileWriteMem(ch, 2, data, data + 3), 1);   // absolute overwrite
  EXPECT_EQ(VM_FileWriteMem(ch, -1, data + 3, data), 1);  // backwards range: nothing
  EXPECT_EQ(VM_FileWriteMem(ch, -1, nullptr, data), 1);
  EXPECT_EQ(VM_FilePos(ch), 10);

  char into[16];
  std::memset(into, '.', sizeof into);
  EXPECT_EQ(VM_FileReadMem(ch, 6, into, 8), 4);  // only 4 bytes left there
  EXPECT_EQ(std::string(into, 6), "6789..");
  EXPECT_EQ(VM_FileReadMem(ch, 0, nullptr, 8), 0);
  EXPECT_EQ(VM_FileReadMem(ch, 0, into, 0), 0);
  VM_FileSetPos(ch, 0);
  EXPECT_EQ(VM_FileReadMem(ch, -1, into, 5), 5);
  EXPECT_EQ(VM_FilePos(ch), 5);
  VM_FileClose(ch);
  EXPECT_EQ(Bytes("fixture.bin"), "0101256789");
}

TEST_F(FileTest, ReadingAndWritingInTurnOnOneChannel) {
  // Sequential reads and writes alternate without the host seeking in between.
  const int32_t ch = OpenWith("ABCD");
  EXPECT_EQ(VM_FileReadB(ch, -1), 'A');
  VM_FileWriteB(ch, -1, 'x');
  EXPECT_EQ(VM_FileReadB(ch, -1), 'C');
  VM_FileWriteB(ch, -1, 'y');
  VM_FileWriteB(ch, -1, 'z');
  EXPECT_EQ(VM_FilePos(ch), 5);
  VM_FileClose(ch);
  EXPECT_EQ(Bytes("fixture.bin"), "AxCyz");
}

TEST_F(FileTest, PositionsBeyondTwoGibibytes) {
  // A sparse file with a marker past 2^31: the channel's 64-bit position
  // survives absolute transfers, and the int32 queries saturate.
  const int64_t marker = (int64_t{1} << 31) + 3;
  Lay("big.bin", "");
  // The 64-bit calls, so that the 32-bit build can write there too.
  const int fd = open64(Path("big.bin").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite64(fd, "M", 1, marker), 1);
  close(fd);

  EXPECT_EQ(VM_FileSize(Name("big.bin")), INT32_MAX);
  const int32_t ch = VM_FileRead(Name("big.bin"));
  VM_FileSetPos(ch, INT32_MAX);
  EXPECT_EQ(VM_FileReadL(ch, -1), 0);  // now at 2^31 + 3
  EXPECT_EQ(VM_FilePos(ch), INT32_MAX);
  EXPECT_EQ(VM_FileReadB(ch, 0), 0);
  EXPECT_EQ(VM_FileEOF(ch), 0);
  EXPECT_EQ(VM_FileReadB(ch, -1), 'M');
  EXPECT_EQ(VM_FileEOF(ch), 1);
  VM_FileClose(ch);
}

// Writes that cannot reach the file are reported by the write itself or by
// the close, and once one has failed every later write on the channel fails
// too, without writing anything.
TEST_F(FileTest, WritesToAFullDeviceReportFailure) {
  const int32_t name = Str("/dev/full");
  const std::string big(64 * 1024, 'b');
  struct Case {
    const char* what;
    void (*write)(int32_t channel, const std::string& big);
  };
  const Case cases[] = {
      // Small enough to wait in stdio's buffer: the close finds the loss.
      {"a few bytes", [](int32_t ch, const std::string&) { EXPECT_EQ(VM_FileWriteL(ch, -1, 7), 0); }},
      {"a line", [](int32_t ch, const std::string&) { EXPECT_EQ(VM_FileWriteStr(ch, -1, Str("save")), 0); }},
      // Too large to wait: the write itself reports it, and every one after it.
      {"a large block",
       [](int32_t ch, const std::string& b) {
         EXPECT_EQ(VM_FileWriteMem(ch, -1, b.data(), b.data() + b.size()), 0);
         EXPECT_EQ(VM_FileWriteB(ch, -1, 1), -1);
         EXPECT_EQ(VM_FileWriteStr(ch, -1, Str("x")), -1);
         EXPECT_EQ(VM_FileWriteCHR(ch, -1, Str("x"), 0), -1);
         EXPECT_EQ(VM_FileWriteCHR(ch, -1, Str("x"), 1), -1);
         EXPECT_EQ(VM_FileWriteF(ch, 0, 1.0f), -1);
         EXPECT_EQ(VM_FileWriteMem(ch, -1, b.data(), b.data()), 0);
       }},
      // A seek (the position rule's) writes out what was waiting, and fails.
      {"a write, then one at a position",
       [](int32_t ch, const std::string&) {
         EXPECT_EQ(VM_FileWriteW(ch, -1, 7), 0);
         VM_FileWriteW(ch, 0, 7);
         EXPECT_EQ(VM_FileWriteW(ch, -1, 7), -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t ch = VM_FileWrite(name);
    ASSERT_NE(ch, 0);
    c.write(ch, big);
    EXPECT_EQ(VM_FileClose(ch), -1);
  }
}

TEST_F(FileTest, WritingToAFullFileSystemLosesNothingSilently) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string disk = Path("disk");
  std::filesystem::create_directory(disk);
  if (mount("qz-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string chunk(64 * 1024, 'c');
  for (const int chunks : {16, 3}) {  // 1 MiB and 192 KiB on a 64 KiB disk
    SCOPED_TRACE(chunks);
    const int32_t ch = VM_FileWrite(Name("disk/save.bin"));
    ASSERT_NE(ch, 0);
    int64_t reported = 0;
    for (int k = 0; k < chunks; ++k) {
      if (VM_FileWriteMem(ch, -1, chunk.data(), chunk.data() + chunk.size()) == 1) reported += chunk.size();
    }
    EXPECT_EQ(VM_FileClose(ch), -1);
    EXPECT_LE(reported, static_cast<int64_t>(std::filesystem::file_size(disk + "/save.bin")));
    EXPECT_LT(reported, int64_t{chunks} * 64 * 1024);
  }
  // A save that fits is written whole and reported so.
  std::filesystem::remove(disk + "/save.bin");
  const int32_t ch = VM_FileWrite(Name("disk/save.bin"));
  EXPECT_EQ(VM_FileWriteMem(ch, -1, chunk.data(), chunk.data() + 1000), 1);
  EXPECT_EQ(VM_FileClose(ch), 0);
  EXPECT_EQ(std::filesystem::file_size(disk + "/save.bin"), 1000u);
  umount(disk.c_str());
}

}  // namespace
