// Opening, queries, positions and the binary transfers of file channels.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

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
  EXPECT_EQ(VM_FileReadB(ch, 0), 255);  // unsigned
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
  EXPECT_EQ(VM_FileWriteMem(ch, 2, data, data + 3), 1);  // absolute overwrite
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

}  // namespace
