// Number and string conversion.
#include <cmath>
#include <limits>

#include "tests/strings/str_fixture.h"

using namespace qz::test;

namespace {

// A leading $ means hexadecimal and % binary, and parsing stops at the first character that does
// not fit. Spaces may precede a prefix, but a sign or a newline before it gives 0, although "\r\n
// 19" still reads as 19. Values that are too large keep their low 32 bits: 4294967297 is 2^32 + 1
// and gives 1.
TEST(StringConvert, ValL) {
  struct Case {
    std::string text;
    int32_t value;
  } cases[] = {
      {"  $ff", 255},
      {"%101", 5},
      {"$FFFFFFFF", -1},
      {"$123456789", 0x23456789},
      {"%", 0},
      {"-$10", 0},
      {"\n$10", 0},
      {"12abc", 12},
      {"+7", 7},
      {"4294967297", 1},
      {"-2147483648", INT32_MIN},
      {" \t -42", -42},
      {"\r\n 19", 19},
      {"", 0},
      {"abc", 0},
      {"$fG", 15},
      {"%1111111111111111111111111111111101", -3},  // the oldest bits are pushed out
      {std::string("12\0"
                   "34",
                   5),
       12},
  };
  for (const Case& c : cases) EXPECT_EQ(VM_StrValL(Str(c.text)), c.value) << '"' << c.text << '"';
  EXPECT_EQ(VM_StrValL(Plain()), 0);
  EXPECT_EQ(VM_StrValL(HostStr(BANK_STRING_NUL, "$10", 8)), 16);
}

// The exponent letter may be e or d in either case, and an exponent without digits is ignored, so
// "7e+x" is 7. Prefixed numbers pass through the signed 32-bit value, which is why $FFFFFFFF gives
// -1.
TEST(StringConvert, ValF) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"1.5e2", 150.0f},   {"2d1", 20.0f},  {"$10", 16.0f},       {".5", 0.5f},
      {"-2.5D-1", -0.25f}, {"  +3.", 3.0f}, {"1e", 1.0f},         {"7e+x", 7.0f},
      {"abc", 0.0f},       {"%11", 3.0f},   {"1.2.3", 1.2f},      {"1e60", std::numeric_limits<float>::infinity()},
      {"1e-60", 0.0f},     {"0.1", 0.1f},   {"$FFFFFFFF", -1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(VM_StrValF(Str(c.text)), c.value) << c.text;
  // Rounded once to the nearest float: this decimal lies just above the
  // halfway point between two floats, which rounding through a double loses.
  EXPECT_EQ(VM_StrValF(Str("1.00000005960464477539062500001")), 1.00000012f);
  // Both integers lie exactly halfway between two floats, and the tie goes to the even mantissa:
  // 16777217 goes down to 16777216, 16777219 goes up to 16777220.
  EXPECT_EQ(VM_StrValF(Str("16777217")), 16777216.0f);
  EXPECT_EQ(VM_StrValF(Str("16777219")), 16777220.0f);
  // The 400 leading zeros must not use up digits or shift the exponent.
  EXPECT_EQ(VM_StrValF(Str(std::string(400, '0') + "1" + std::string(30, '0'))), 1e30f);
  EXPECT_EQ(VM_StrValF(Plain()), 0.0f);
}

TEST(StringConvert, StringL) {
  const int32_t s = Str("", 2);
  struct Case {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-15, "-15"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    EXPECT_EQ(VM_StrStringL(s, c.value), static_cast<int32_t>(std::strlen(c.text)));
    EXPECT_EQ(Text(s), c.text);
  }
  // Capacity goes from 2 to a fixed 32, not to the length of the longest text, which is 11.
  EXPECT_EQ(VM_StrBufferSize(s), 32);
  EXPECT_EQ(VM_StrStringL(Plain(), 5), 0);
}

// At most seven significant digits are kept and trailing zeros are dropped. Fixed notation keeps
// one zero after a bare point ("1.0"), while the exponent form leaves the point bare ("5.e-002")
// and pads the exponent to three digits. Negative zero loses its sign.
TEST(StringConvert, StringF) {
  const int32_t s = Str("", 10);
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "1.0"},
      {0.0f, "0.0"},
      {-0.0f, "0.0"},
      {0.5f, "0.5"},
      {100.0f, "100.0"},
      {123.456f, "123.456"},
      {3.1415927f, "3.141593"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568e+007"},
      {0.05f, "5.e-002"},
      {10000000000.0f, "1.e+010"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {9999999.0f, "9999999"},
      {99999995000.0f, "1.e+011"},  // 99999997952: the carry moves the exponent
      {1.5e-5f, "1.5e-005"},
      {-3.4028235e38f, "-3.402823e+038"},
      {1.0e-45f, "1.401298e-045"},  // the smallest subnormal
      {0.25f, "0.25"},
      {2.5e-7f, "2.5e-007"},
      {999999.94f, "999999.9"},
      {0.12345675f, "0.1234567"},
      {1048576.5f, "1048577"},  // an exact half goes away from zero
      {-1048576.5f, "-1048577"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::nanf(""), "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VM_StrStringF(s, c.value), static_cast<int32_t>(std::strlen(c.text))) << c.text;
    EXPECT_EQ(Text(s), c.text);
  }
  EXPECT_EQ(VM_StrBufferSize(s), 64);
}

// The number's text is cut or padded on the left to the requested width. The sign counts as an
// ordinary character, so -5 in four places is "00-5". Widths of zero or less give an empty string,
// and the width stops at 128.
TEST(StringConvert, DigitsL) {
  const int32_t s = Str("old", 3);
  struct Case {
    int32_t value, digits;
    std::string text;
  } cases[] = {{7, 3, "007"},
               {-5, 4, "00-5"},
               {123456, 4, "3456"},
               {42, 2, "42"},
               {1, 0, ""},
               {1, -3, ""},
               {9, 200, std::string(127, '0') + "9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(VM_StrDigitsL(s, c.value, c.digits), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(Text(s), c.text) << c.value << "," << c.digits;
  }
  EXPECT_EQ(VM_StrBufferSize(s), 128);
  EXPECT_EQ(VM_StrDigitsL(Plain(), 1, 3), 0);
}

TEST(StringConvert, BinaryAndHexadecimal) {
  const int32_t s = Str("", 0);
  // The length is fixed: the prefix and 32 binary digits, or the prefix and 8 hexadecimal digits
  // below, with leading zeros kept.
  EXPECT_EQ(VM_StrBinL(s, 5), 33);
  EXPECT_EQ(Text(s), "%" + std::string(29, '0') + "101");
  EXPECT_EQ(VM_StrBufferSize(s), 40);
  EXPECT_EQ(VM_StrBinL(s, -1), 33);
  EXPECT_EQ(Text(s), "%" + std::string(32, '1'));
  const int32_t h = Str("", 0);
  EXPECT_EQ(VM_StrHexL(h, 255), 9);
  EXPECT_EQ(Text(h), "$000000FF");
  EXPECT_EQ(VM_StrBufferSize(h), 16);
  EXPECT_EQ(VM_StrHexL(h, INT32_MIN), 9);
  EXPECT_EQ(Text(h), "$80000000");
  EXPECT_EQ(VM_StrValL(h), INT32_MIN);

  char out[12];
  std::memset(out, '#', sizeof out);
  VM_StrHexPtrL(out, 0xABC);
  // The pointer form writes nine characters and a terminator; the eleventh byte must still be the
  // filler.
  EXPECT_EQ(std::string(out, 11), std::string("$00000ABC\0#", 11));
  VM_StrHexPtrL(nullptr, 1);
  VM_StrBinPtrL(nullptr, 1);
  EXPECT_EQ(VM_StrBinL(Plain(), 1), 0);
}

TEST(StringConvert, CharactersAndCodes) {
  const int32_t s = Str("xyz", 3);
  // Only the low byte of the code counts: 321 is 256 + 65, hence "A". A low byte of 0, as in 256,
  // gives the empty string instead of a one-character string.
  EXPECT_EQ(VM_StrCHR(321, s), 1);
  EXPECT_EQ(Text(s), "A");
  EXPECT_EQ(VM_StrBufferSize(s), 16);
  EXPECT_EQ(VM_StrCHR(256, s), 0);
  EXPECT_EQ(Text(s), "");
  EXPECT_EQ(VM_StrCHR(0, s), 0);
  EXPECT_EQ(VM_StrCHR(65, Plain()), 0);

  // Positions are 1-based and those below 1 read the first character. Codes are unsigned, so the
  // last byte gives 200 and not -56, which leaves -1 free to mean that there is no such character.
  const int32_t abc = Str("abc\xc8");
  struct Case {
    int32_t position, code;
  } cases[] = {{0, 97}, {-9, 97}, {1, 97}, {3, 99}, {4, 200}, {5, -1}};
  for (const Case& c : cases) EXPECT_EQ(VM_StrAsc(abc, c.position), c.code) << c.position;
  EXPECT_EQ(VM_StrAsc(Str(""), 1), -1);
  EXPECT_EQ(VM_StrAsc(Plain(), 1), -1);
}

}  // namespace
