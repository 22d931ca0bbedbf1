// Substrings, trim, pad and insert.
#include <functional>

#include "tests/strings/str_fixture.h"

using namespace qz::test;

namespace {

// A call on (source, destination) and the text it must leave; the result must
// be the new length.
struct Case {
  // Shown through SCOPED_TRACE, so a failure inside the shared loop names the row it came from.
  const char* what;
  // std::bind puts both banks where each function expects them: the substring calls take the
  // destination second, while insert, make and pad take it last.
  std::function<int32_t(int32_t, int32_t)> call;
  std::string text;
};

// Each case gets two fresh banks, because its second call overwrites the source and would
// otherwise spoil the next case.
void RunCases(const std::string& source, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t s = Str(source);
    // Starts non-empty so that a call which writes nothing also fails the rows expecting "".
    const int32_t d = Str("previous");
    EXPECT_EQ(c.call(s, d), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(Text(d), c.text);
    // This has to come before the in-place call below, after which s no longer holds the source
    // text.
    EXPECT_EQ(Text(s), source);
    // The destination may be the source itself.
    c.call(s, s);
    EXPECT_EQ(Text(s), c.text);
  }
}

TEST(StringSubstr, LeftRightMidCut) {
  using namespace std::placeholders;
  // Mid counts positions from 1, so (2, 3) on "hello" gives "ell". A position below 1 acts as 1
  // without shortening the count: (-5, 2) gives "he". The INT32_MAX row needs an end worked out
  // without overflowing position + count. CutLeft n drops n characters, while CutRight n keeps the
  // n - 1 before position n, so 2 leaves "h". For both, 0 or 6, one past the length, leaves the
  // text whole.
  RunCases("hello", {
                        {"left 3", std::bind(VM_StrLeft, _1, _2, 3), "hel"},
                        {"left 0", std::bind(VM_StrLeft, _1, _2, 0), ""},
                        {"left -2", std::bind(VM_StrLeft, _1, _2, -2), ""},
                        {"left 5", std::bind(VM_StrLeft, _1, _2, 5), "hello"},
                        {"left 9", std::bind(VM_StrLeft, _1, _2, 9), "hello"},
                        {"right 2", std::bind(VM_StrRight, _1, _2, 2), "lo"},
                        {"right 0", std::bind(VM_StrRight, _1, _2, 0), ""},
                        {"right 7", std::bind(VM_StrRight, _1, _2, 7), "hello"},
                        {"mid 2 3", std::bind(VM_StrMid, _1, _2, 2, 3), "ell"},
                        {"mid 0 2", std::bind(VM_StrMid, _1, _2, 0, 2), "he"},
                        {"mid -5 2", std::bind(VM_StrMid, _1, _2, -5, 2), "he"},
                        {"mid 4 10", std::bind(VM_StrMid, _1, _2, 4, 10), "lo"},
                        {"mid 5 1", std::bind(VM_StrMid, _1, _2, 5, 1), "o"},
                        {"mid 6 1", std::bind(VM_StrMid, _1, _2, 6, 1), ""},
                        {"mid 2 0", std::bind(VM_StrMid, _1, _2, 2, 0), ""},
                        {"mid 2 -1", std::bind(VM_StrMid, _1, _2, 2, -1), ""},
                        {"mid 2 max", std::bind(VM_StrMid, _1, _2, 2, INT32_MAX), "ello"},
                        {"mid min 3", std::bind(VM_StrMid, _1, _2, INT32_MIN, 3), "hel"},
                        {"cutleft 2", std::bind(VM_StrCutLeft, _1, _2, 2), "llo"},
                        {"cutleft 5", std::bind(VM_StrCutLeft, _1, _2, 5), ""},
                        {"cutleft 0", std::bind(VM_StrCutLeft, _1, _2, 0), "hello"},
                        {"cutleft 6", std::bind(VM_StrCutLeft, _1, _2, 6), "hello"},
                        {"cutright 2", std::bind(VM_StrCutRight, _1, _2, 2), "h"},
                        {"cutright 1", std::bind(VM_StrCutRight, _1, _2, 1), ""},
                        {"cutright 0", std::bind(VM_StrCutRight, _1, _2, 0), "hello"},
                        {"cutright 6", std::bind(VM_StrCutRight, _1, _2, 6), "hello"},
                    });
}

TEST(StringSubstr, GrowthByTheDestinationsLength) {
  // The destination's current length, not its capacity, decides: a roomy but
  // short destination is resized (here made smaller) to the count + 16.
  const int32_t src = Str("abcdefghij");
  // Capacity 100 but length 0, so a count of 4 exceeds the length and the buffer becomes 4 + 16 =
  // 20.
  const int32_t roomy = Str("", 100);
  EXPECT_EQ(VM_StrLeft(src, roomy, 4), 4);
  EXPECT_EQ(VM_StrBufferSize(roomy), 20);
  // Length 10 already covers the count of 3, so the buffer keeps its size.
  const int32_t longer = Str("0123456789", 10);
  EXPECT_EQ(VM_StrMid(src, longer, 2, 3), 3);
  EXPECT_EQ(VM_StrBufferSize(longer), 10);
  // CutLeft adds no spare 16: the 10 - 3 = 7 characters left give a buffer of exactly 7.
  const int32_t cut = Str("", 50);
  EXPECT_EQ(VM_StrCutLeft(src, cut, 3), 7);
  EXPECT_EQ(VM_StrBufferSize(cut), 7);
}

TEST(StringSubstr, Trim) {
  // A set of single characters, not a prefix: blanks and tabs are stripped in whatever order they
  // are mixed.
  const int32_t blanks = Str(" \t");
  struct TrimCase {
    std::string source;
    // A bank handle rather than text, so that a row can pass a bank that is not a string; like an
    // empty set, it trims nothing.
    int32_t set;
    std::string both, left, right;
  } cases[] = {
      {"  ab cd \t", blanks, "ab cd", "ab cd \t", "  ab cd"},
      {"  ab  ", Str(""), "  ab  ", "  ab  ", "  ab  "},
      {"  ab  ", Plain(), "  ab  ", "  ab  ", "  ab  "},
      {" \t \t", blanks, "", "", ""},
      {"xxaxx", Str("x"), "a", "axx", "xxa"},
      {"", blanks, "", "", ""},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.source);
    const int32_t s = Str(c.source);
    const int32_t d = Str("previous");
    VM_StrTrim(s, c.set, d);
    EXPECT_EQ(Text(d), c.both);
    VM_StrTrimLeft(s, c.set, d);
    EXPECT_EQ(Text(d), c.left);
    VM_StrTrimRight(s, c.set, d);
    EXPECT_EQ(Text(d), c.right);
    // Comes last because it rewrites s, which the three calls above still need as their source.
    VM_StrTrim(s, c.set, s);
    EXPECT_EQ(Text(s), c.both);
  }
  // The set is read before the destination (here the set itself) is rewritten.
  const int32_t set = Str("x");
  VM_StrTrim(Str("xxaxx"), set, set);
  EXPECT_EQ(Text(set), "a");
}

TEST(StringSubstr, InsertMakePad) {
  using namespace std::placeholders;
  // Both banks are shared by the rows below, which only read them; a call that changed one would
  // upset later rows.
  const int32_t xy = Str("XY");
  const int32_t comma = Str(",");
  // Insert's position is the number of characters kept in front, held within 0 to the length.
  // Pad's counter is where counting starts, and a separator follows the character that brings it
  // to the count: from 1 with count 4, "abc" comes first, and from -2 with count 3, "abcde". A
  // counter already past the count, even INT32_MAX, puts a separator after the first character and
  // then counts from 0. A count of 0 works as 1, and a count equal to the length adds no
  // separator.
  RunCases("abcdef", {
                         {"insert 2", std::bind(VM_StrInsert, _1, xy, 2, _2), "abXYcdef"},
                         {"insert -1", std::bind(VM_StrInsert, _1, xy, -1, _2), "XYabcdef"},
                         {"insert 99", std::bind(VM_StrInsert, _1, xy, 99, _2), "abcdefXY"},
                         {"insert empty", std::bind(VM_StrInsert, _1, Str(""), 2, _2), "abcdef"},
                         {"insert plain", std::bind(VM_StrInsert, _1, Plain(), 2, _2), "abcdef"},
                         {"make 3", std::bind(VM_StrMake, _1, 3, _2), "abcdefabcdefabcdef"},
                         {"make 1", std::bind(VM_StrMake, _1, 1, _2), "abcdef"},
                         {"make 0", std::bind(VM_StrMake, _1, 0, _2), ""},
                         {"make -4", std::bind(VM_StrMake, _1, -4, _2), ""},
                         {"pad 3", std::bind(VM_StrPad, _1, comma, 0, 3, _2), "abc,def,"},
                         {"pad 6", std::bind(VM_StrPad, _1, comma, 0, 6, _2), "abcdef"},
                         {"pad 0", std::bind(VM_StrPad, _1, comma, 0, 0, _2), "a,b,c,d,e,f,"},
                         {"pad counter 1", std::bind(VM_StrPad, _1, comma, 1, 4, _2), "abc,def"},
                         {"pad counter -2", std::bind(VM_StrPad, _1, comma, -2, 3, _2), "abcde,f"},
                         {"pad counter max", std::bind(VM_StrPad, _1, comma, INT32_MAX, 4, _2), "a,bcde,f"},
                         {"pad empty separator", std::bind(VM_StrPad, _1, Str(""), 0, 2, _2), "abcdef"},
                     });
  // Seven characters leave an unfinished last group, which gets no separator.
  RunCases("abcdefg", {
                          {"pad 3", std::bind(VM_StrPad, _1, comma, 0, 3, _2), "abc,def,g"},
                          {"pad counter 1", std::bind(VM_StrPad, _1, comma, 1, 3, _2), "ab,cde,fg"},
                      });
  RunCases("ab", {{"make 3", std::bind(VM_StrMake, _1, 3, _2), "ababab"}});
  // With an empty source, position 5 falls back to 0 and the inserted text is the whole result.
  RunCases(
      "", {{"make 3", std::bind(VM_StrMake, _1, 3, _2), ""}, {"insert", std::bind(VM_StrInsert, _1, xy, 5, _2), "XY"}});
}

TEST(StringSubstr, InsertAndPadIntoTheirOwnText) {
  const int32_t s = Str("abc");
  // One bank is source, inserted text and destination: "a" + "abc" + "bc" only comes out right if
  // the old text is still readable while the result is built.
  EXPECT_EQ(VM_StrInsert(s, s, 1, s), 6);
  EXPECT_EQ(Text(s), "aabcbc");
  const int32_t sep = Str("-");
  // The separator is needed twice, so it must outlast the first write to its own bank.
  EXPECT_EQ(VM_StrPad(Str("abcd"), sep, 0, 2, sep), 6);
  EXPECT_EQ(Text(sep), "ab-cd-");
}

// Unlike the substring calls, these resize only when the result does not fit the capacity. The
// steps share d and depend on their order: 8 characters fit in 8, then 9 do not and give 9 + 16 =
// 25, which the pad then keeps.
TEST(StringSubstr, GrowthByCapacity) {
  const int32_t d = Str("", 8);
  VM_StrInsert(Str("abcdef"), Str("XY"), 2, d);
  EXPECT_EQ(VM_StrBufferSize(d), 8);
  VM_StrMake(Str("abc"), 3, d);
  EXPECT_EQ(VM_StrBufferSize(d), 25);
  VM_StrPad(Str("abcdefgh"), Str(", "), 0, 2, d);
  EXPECT_EQ(VM_StrBufferSize(d), 25);  // bound 8 + 2 * 5 = 18 fits
}

TEST(StringSubstr, ResultsTooLongForAStringLeaveTheDestination) {
  const int32_t d = Str("keep");
  // Three times INT32_MAX does not fit an int32_t length, so nothing is written and the return
  // value is the length of the kept text, 4.
  EXPECT_EQ(VM_StrMake(Str("abc"), INT32_MAX, d), 4);
  EXPECT_EQ(Text(d), "keep");
  EXPECT_EQ(VM_StrBufferSize(d), 4);
}

TEST(StringSubstr, DestinationThatIsNotAString) {
  const int32_t plain = Plain(8);
  // Copies 8 bytes, the seven letters and their terminator, so the bank can be compared as a C
  // string below.
  std::memcpy(VM_BankPtr(plain), "untouch", 8);
  const int32_t s = Str("hello");
  VM_StrLeft(s, plain, 2);
  VM_StrRight(s, plain, 2);
  VM_StrMid(s, plain, 1, 2);
  VM_StrCutLeft(s, plain, 2);
  VM_StrCutRight(s, plain, 2);
  VM_StrTrim(s, Str("h"), plain);
  VM_StrInsert(s, Str("x"), 1, plain);
  VM_StrMake(s, 2, plain);
  VM_StrPad(s, Str(","), 0, 2, plain);
  EXPECT_STREQ(static_cast<char*>(VM_BankPtr(plain)), "untouch");
  // The size is checked as well, since a resize could keep the bytes and still alter the bank.
  EXPECT_EQ(VM_BankSize(plain), 8);
}

}  // namespace
