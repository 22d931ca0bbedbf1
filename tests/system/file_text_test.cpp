// Lines, NUL-terminated and fixed-length text, and values read from lines.
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>

#include "tests/system/file_fixture.h"

using namespace qz::test;

namespace {

using std::string_literals::operator""s;

TEST_F(FileTest, WrittenTextOnDisk) {
  const int32_t ch = VM_FileWrite(Name("text.bin"));
  const int32_t hello = Str("hello");
  VM_FileWriteStr(ch, -1, Str("abc"));
  VM_FileWriteStr(ch, -1, VM_Alloc(4));  // not a string: the line end alone
  VM_FileWriteCHR(ch, -1, hello, 3);
  VM_FileWriteCHR(ch, -1, hello, 0);
  VM_FileWriteCHR(ch, -1, hello, 99);
  VM_FileWriteCHR(ch, -1, 0, -1);      // not a string: the 0 byte alone
  VM_FileWriteStr(ch, 0, Str("ABC"));  // absolute: overwrites, position stays
  EXPECT_EQ(VM_FilePos(ch), 22);
  VM_FileClose(ch);
  EXPECT_EQ(Bytes("text.bin"), "ABC\r\n\r\nhelhello\0hello\0"s);
}

TEST_F(FileTest, LinesReadSequentially) {
  const std::string longLine(100, 'x');
  const int32_t ch = OpenWith("abc\r\n\r\n" + longLine + "\r\nlast");
  const int32_t s = Str("", 4);
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(VM_FilePos(ch), 5);
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "");
  EXPECT_EQ(VM_FilePos(ch), 7);
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), longLine);
  EXPECT_EQ(VM_StrBufferSize(s), 128);  // 4, doubled as it filled
  EXPECT_EQ(VM_FilePos(ch), 109);
  EXPECT_EQ(VM_FileEOF(ch), 0);
  // A last line without a line end: the channel goes two bytes past the end.
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "last");
  EXPECT_EQ(VM_FilePos(ch), 115);
  EXPECT_EQ(VM_FileEOF(ch), 1);
  VM_FileClose(ch);
}

TEST_F(FileTest, LineAtAbsolutePositionKeepsTheChannel) {
  const int32_t ch = OpenWith("one\r\ntwo\r\n");
  VM_FileSetPos(ch, 2);
  const int32_t s = Str("");
  VM_FileReadStr(ch, 5, s);
  EXPECT_EQ(Text(s), "two");
  EXPECT_EQ(VM_FilePos(ch), 2);
  VM_FileReadStr(ch, 10, s);  // at the end: empty
  EXPECT_EQ(Text(s), "");
  EXPECT_EQ(VM_FilePos(ch), 2);
  VM_FileClose(ch);
}

TEST_F(FileTest, LineEndsAtTheFirstCarriageReturnWhateverFollows) {
  // The byte after a CR is taken as its LF; a lone LF is part of the line.
  const int32_t ch = OpenWith("a\rbc\r\nd\ne\r\n");
  const int32_t s = Str("");
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "a");
  EXPECT_EQ(VM_FilePos(ch), 3);
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "c");
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "d\ne");
  EXPECT_EQ(VM_FileEOF(ch), 1);
  VM_FileClose(ch);
}

TEST_F(FileTest, LineReaderIntoHostStringLayouts) {
  const int32_t ch = OpenWith("hi\r\n");
  const int32_t nulText = VM_TypedAlloc(3, BANK_STRING_NUL, 0);  // capacity 2
  VM_FileReadStr(ch, 0, nulText);
  EXPECT_EQ(Text(nulText), "hi");
  // Not a string: nothing read, nothing written, the channel stays.
  const int32_t plain = VM_Alloc(8);
  VM_FileReadStr(ch, -1, plain);
  VM_FileReadStr_OLD(ch, -1, plain);
  VM_FileReadCHR(ch, -1, plain, 0);
  VM_FileReadCHR(ch, -1, plain, 20);
  EXPECT_EQ(VM_FilePos(ch), 0);
  EXPECT_EQ(VM_BankSize(plain), 8);
  VM_FileClose(ch);
}

TEST_F(FileTest, LineReaderOnWriteOnlyChannelStops) {
  // The reads deliver nothing and never reach the end of the file.
  const int32_t ch = VM_FileWrite(Name("out.bin"));
  VM_FileWriteL(ch, -1, 1);
  const int32_t s = Str("old");
  VM_FileReadStr(ch, 0, s);
  EXPECT_EQ(Text(s), "");
  EXPECT_LT(VM_StrBufferSize(s), 1000);
  VM_FileClose(ch);
}

TEST_F(FileTest, OlderLineReader) {
  const int32_t ch = OpenWith("x\r\nAB");
  const int32_t s = Str("", 1);
  VM_FileReadStr_OLD(ch, -1, s);
  EXPECT_EQ(Text(s), "x");
  EXPECT_EQ(VM_FilePos(ch), 3);
  VM_FileReadStr_OLD(ch, -1, s);
  EXPECT_EQ(Text(s), "AB");  // the last byte is not repeated
  EXPECT_EQ(VM_FileEOF(ch), 1);
  VM_FileReadStr_OLD(ch, 0, s);
  EXPECT_EQ(Text(s), "x");
  EXPECT_EQ(VM_FilePos(ch), 5);
  VM_FileClose(ch);
}

TEST_F(FileTest, CharactersRead) {
  const int32_t ch = OpenWith("hello\0rest"s);
  const int32_t s = Str("", 2);
  VM_FileReadCHR(ch, -1, s, 0);
  EXPECT_EQ(Text(s), "hello");
  EXPECT_EQ(VM_StrBufferSize(s), 8);  // doubled from 2 as it filled
  EXPECT_EQ(VM_FilePos(ch), 6);       // after the 0 byte
  VM_FileReadCHR(ch, -1, s, 0);       // no 0 byte before the end
  EXPECT_EQ(Text(s), "rest");

  VM_FileReadCHR(ch, 6, s, 10);  // 4 bytes left
  EXPECT_EQ(Text(s), "rest");
  EXPECT_EQ(VM_StrBufferSize(s), 26);  // count >= capacity: grown to count + 16
  VM_FileReadCHR(ch, 0, s, 7);         // a 0 byte among fixed-length text is kept
  EXPECT_EQ(Text(s), "hello\0r"s);
  EXPECT_EQ(VM_StrBufferSize(s), 26);
  EXPECT_EQ(VM_FilePos(ch), 10);
  VM_FileClose(ch);
}

TEST_F(FileTest, ValuesFromLines) {
  const int32_t ch = OpenWith("42\r\n$FF\r\n-1.5e1\r\n");
  EXPECT_EQ(VM_FileReadValueL(ch, -1), 42);
  EXPECT_EQ(VM_FileReadValueL(ch, -1), 255);
  EXPECT_EQ(VM_FileReadValueF(ch, -1), -15.0f);
  EXPECT_EQ(VM_FileReadValueL(ch, 0), 42);
  EXPECT_EQ(VM_FilePos(ch), 17);  // absolute: the channel stays after the third line
  // No channel reads 0, not the line left in the scratch string.
  EXPECT_EQ(VM_FileReadValueL(0, -1), 0);
  EXPECT_EQ(VM_FileReadValueF(0, -1), 0.0f);
  VM_FileClose(ch);
}

TEST_F(FileTest, LongLineIsReadWhole) {
  const std::string longLine(1 << 20, 'y');
  const int32_t ch = OpenWith(longLine + "\r\nz\r\n");
  const int32_t s = Str("");
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), longLine);
  VM_FileReadStr(ch, -1, s);
  EXPECT_EQ(Text(s), "z");
  VM_FileClose(ch);
}

// A FIFO another program writes: lines come through in order with nothing
// lost, the position reads 0, and the end is seen once the writer is done.
TEST_F(FileTest, LinesFromAStreamThatCannotSeek) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  std::thread writer([path = Path("pipe")] {
    std::ofstream(path, std::ios::binary) << "one\r\n\r\n" << std::string(100, 'x') << "\r\nlast";
  });
  const int32_t ch = VM_FileRead(Name("pipe"));  // waits for the writer
  ASSERT_NE(ch, 0);
  const int32_t s = Str("", 4);
  std::vector<std::string> lines;
  for (int k = 0; k < 8 && VM_FileEOF(ch) == 0; ++k) {
    VM_FileReadStr(ch, -1, s);
    lines.push_back(Text(s));
    EXPECT_EQ(VM_FilePos(ch), 0);
  }
  writer.join();
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", std::string(100, 'x'), "last"}));
  VM_FileClose(ch);
}

TEST_F(FileTest, QueriesOnAFifoWithNoWriterAnswerAtOnce) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  const int32_t name = Name("pipe");
  auto answers = std::async(std::launch::async, [name] { return std::pair(VM_FileExist(name), VM_FileSize(name)); });
  const bool prompt = answers.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // A query that opened the FIFO waits for a writer: be one, as often as it
  // takes, so that the test ends.
  while (answers.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    close(open(Path("pipe").c_str(), O_WRONLY | O_NONBLOCK));
  EXPECT_TRUE(prompt) << "a query waited for the FIFO's other end";
  EXPECT_EQ(answers.get(), std::pair(1, 0));
}

}  // namespace
