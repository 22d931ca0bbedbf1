// Search, replace and split.
#include <cmath>

#include "tests/strings/str_fixture.h"

using namespace qz::test;

namespace {

// Results are 1-based, with 0 for no match. A start below 1 counts as 1, a start past the end
// finds nothing, even at INT32_MAX, and an empty pattern is never found. Any nonzero mode tried
// here ignores case, as 7 does for "hELLO".
TEST(StringSearch, Instring) {
  const int32_t hello = Str("Hello");
  struct Case {
    const char* pattern;
    int32_t start, mode, position;
  } cases[] = {
      {"l", 1, 0, 3},  {"l", 4, 0, 4},     {"l", 5, 0, 0},      {"l", 0, 0, 3},         {"l", -3, 0, 3},
      {"LL", 1, 0, 0}, {"LL", 1, 1, 3},    {"Hello!", 1, 0, 0}, {"", 1, 0, 0},          {"o", 5, 0, 5},
      {"o", 6, 0, 0},  {"hELLO", 1, 7, 1}, {"lo", 1, 0, 4},     {"l", INT32_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VM_StrInstring(hello, Str(c.pattern), c.start, c.mode), c.position)
        << c.pattern << " from " << c.start << " mode " << c.mode;
    if (c.mode == 0) {
      EXPECT_EQ(VM_StrInstringOLD(hello, Str(c.pattern), c.start, 1), c.position);
    }
  }
  // Even with 1 as its last argument, this form compares case exactly.
  EXPECT_EQ(VM_StrInstringOLD(hello, Str("LL"), 1, 1), 0);
  EXPECT_EQ(VM_StrInstring(Str("a"), Str("a"), 1, 0), 1);
  EXPECT_EQ(VM_StrInstring(Plain(), Str("a"), 1, 0), 0);
  EXPECT_EQ(VM_StrInstring(hello, Plain(), 1, 0), 0);
  // Folding touches ASCII letters only.
  EXPECT_EQ(VM_StrInstring(Str("x\xE9y"), Str("\xC9"), 1, 1), 0);
  EXPECT_EQ(VM_StrInstring(Str("x\xE9y"), Str("\xE9Y"), 1, 1), 2);
  // The codes of "[" and "{" differ by 32, just like those of an upper and lower case letter.
  // Folding by that bit alone would report "{" at position 2.
  EXPECT_EQ(VM_StrInstring(Str("a[b{"), Str("{"), 1, 1), 4);
  EXPECT_EQ(VM_StrInstring(Str("a[b{"), Str("["), 1, 1), 2);
}

TEST(StringSearch, InstringOverLongTextsFindsMatchesPastTheScreenedBlocks) {
  std::string text(1000, 'x');
  text += "needle";
  const int32_t s = Str(text);
  EXPECT_EQ(VM_StrInstring(s, Str("NEEDLE"), 1, 1), 1001);
  EXPECT_EQ(VM_StrInstring(s, Str("needle"), 1, 0), 1001);
  EXPECT_EQ(VM_StrInstring(s, Str("needles"), 1, 1), 0);
  // The search starts inside the word: "needle" begins at 1001, so its "dle" is at 1004.
  EXPECT_EQ(VM_StrInstring(s, Str("dle"), 1002, 1), 1004);
}

// Text before the start is copied unchanged: "aaaa" from position 2 keeps the first "a", replaces
// the next two and keeps the last, giving "aba". A start past the end gives an empty result,
// whereas a pattern that is empty or not found gives the whole source. Matches do not overlap, and
// a start below 1 counts as 1.
TEST(StringSearch, Replace) {
  struct Case {
    std::string source, pattern, replacement;
    int32_t start, mode, firstOnly;
    std::string text;
  } cases[] = {
      {"aaaa", "aa", "b", 1, 0, 0, "bb"},    {"aaaa", "aa", "b", 1, 0, 1, "baa"},
      {"aaaa", "aa", "b", 2, 0, 0, "aba"},   {"aaaa", "aa", "b", 1, 0, 2, "bb"},  // only 1 means first-only
      {"abc", "b", "X", 4, 0, 0, ""},        {"abc", "abcd", "X", 1, 0, 0, "abc"},
      {"abc", "B", "XYZ", 1, 1, 0, "aXYZc"}, {"abc", "B", "XYZ", 1, 0, 0, "abc"},
      {"x-y-z", "-", "", 1, 0, 0, "xyz"},    {"x-y-z", "-", "+=", -7, 0, 0, "x+=y+=z"},
      {"abc", "", "X", 1, 0, 0, "abc"},      {"", "a", "X", 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " / " + c.pattern + " / " + c.replacement);
    const int32_t d = Str("previous");
    const int32_t n = VM_StrReplace(Str(c.source), Str(c.pattern), Str(c.replacement), c.start, c.mode, c.firstOnly, d);
    EXPECT_EQ(n, static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(Text(d), c.text);
  }
}

// The destination is in turn the source, the replacement and the pattern. Each argument must be
// read in full before its bank is overwritten, or the later matches would see the result instead
// of the input.
TEST(StringSearch, ReplaceWithTheDestinationAmongItsArguments) {
  const int32_t s = Str("a.b.c");
  EXPECT_EQ(VM_StrReplace(s, Str("."), Str("::"), 1, 0, 0, s), 7);
  EXPECT_EQ(Text(s), "a::b::c");
  const int32_t r = Str("<>");
  EXPECT_EQ(VM_StrReplace(Str("a.b"), Str("."), r, 1, 0, 0, r), 4);
  EXPECT_EQ(Text(r), "a<>b");
  const int32_t p = Str(".");
  EXPECT_EQ(VM_StrReplace(Str("a.b"), p, Str("-"), 1, 0, 0, p), 3);
  EXPECT_EQ(Text(p), "a-b");
  const int32_t plain = Plain(4);
  EXPECT_EQ(VM_StrReplace(Str("a.b"), Str("."), Str("-"), 1, 0, 0, plain), 0);
}

TEST(StringSearch, ReplaceStopsAfter65536Matches) {
  const std::string source(70000, 'a');
  const int32_t d = Str("");
  // Each of the 65536 replaced letters adds one character, and the remaining 4464 letters are
  // copied as they are.
  EXPECT_EQ(VM_StrReplace(Str(source), Str("a"), Str("bc"), 1, 0, 0, d), 70000 + 65536);
  std::string got = Text(d);
  for (size_t i = 0; i < 65536; ++i) ASSERT_EQ(got.substr(2 * i, 2), "bc") << i;
  EXPECT_EQ(got.substr(2 * 65536), std::string(70000 - 65536, 'a'));
}

TEST(StringSearch, ReplaceGrowsOnceToTheResultPlus16) {
  const int32_t d = Str("", 4);
  VM_StrReplace(Str("a-b-c"), Str("-"), Str("--"), 1, 0, 0, d);
  // The source has 5 characters and its two matches add one each, so the result is 7 long.
  EXPECT_EQ(VM_StrBufferSize(d), 7 + 16);
}

// Unlike the Instring results, indexes here are 0-based and -1 means none. The start itself is
// examined, and a negative start counts as 0.
TEST(StringSearch, FindNextDelimiter) {
  const int32_t s = Str("x,y;z");
  const int32_t set = Str(",;");
  struct Case {
    int32_t start, index;
  } cases[] = {{0, 1}, {2, 3}, {4, -1}, {5, -1}, {-8, 1}, {INT32_MAX, -1}};
  for (const Case& c : cases) EXPECT_EQ(VM_StrFindNextDelimiter(s, set, c.start), c.index) << c.start;
  EXPECT_EQ(VM_StrFindNextDelimiter(s, Str(""), 0), -1);
  EXPECT_EQ(VM_StrFindNextDelimiter(Plain(), set, 0), -1);
}

// Reads fragments 0 to count - 1 of the most recent split. One destination serves them all, so
// each call must replace the previous text; the returned length is checked against the
// destination's own.
std::vector<std::string> Fragments(int32_t count) {
  std::vector<std::string> out;
  const int32_t d = Str("");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t length = VM_StrSplit_FragStr(i, d);
    EXPECT_EQ(length, VM_StrLen(d));
    out.push_back(Text(d));
  }
  return out;
}

// Each character of the set is a delimiter by itself. Spaces and tabs are trimmed only at the ends
// of a fragment, so the inner tab of "a\tb" stays, and a fragment with nothing left after trimming
// does not count.
TEST(StringSplit, FragmentsAreTrimmedAndEmptyOnesDropped) {
  using V = std::vector<std::string>;
  struct Case {
    std::string source, set;
    V fragments;
  } cases[] = {
      {"x, y,,z", ",", V{"x", "y", "z"}},
      {"abc", ",", V{"abc"}},
      {",,", ",", V{}},
      {"  ", ",", V{}},
      {"x y,z", " ,", V{"x", "y", "z"}},
      {"x  y", " ", V{"x", "y"}},
      {"\ta\tb\t, c", ",", V{"a\tb", "c"}},
      {",lead", ",", V{"lead"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const int32_t count = VM_StrSplit(Str(c.source), Str(c.set));
    EXPECT_EQ(count, static_cast<int32_t>(c.fragments.size()));
    EXPECT_EQ(Fragments(count), c.fragments);
  }
  EXPECT_EQ(VM_StrSplit(Str(""), Str(",")), 0);
  // An empty set gives no fragments at all, whereas a set that merely does not occur in the source
  // gives the whole source as one.
  EXPECT_EQ(VM_StrSplit(Str("a,b"), Str("")), 0);
  EXPECT_EQ(VM_StrSplit(Plain(), Str(",")), 0);
}

TEST(StringSplit, FragmentValues) {
  ASSERT_EQ(VM_StrSplit(Str("1; 2.5 ;$ff"), Str(";")), 3);
  EXPECT_EQ(VM_StrSplit_FragValL(0), 1);
  EXPECT_EQ(VM_StrSplit_FragValF(1), 2.5f);
  EXPECT_EQ(VM_StrSplit_FragValL(2), 255);
  EXPECT_EQ(VM_StrSplit_FragValF(2), 255.0f);
}

TEST(StringSplit, IndexesOutsideTheLastSplitReadEmpty) {
  ASSERT_EQ(VM_StrSplit(Str("a,b,c,d"), Str(",")), 4);
  // The second split is shorter on purpose: indexes 2 and 3 were valid for the first one and must
  // not bring back its "c" and "d".
  ASSERT_EQ(VM_StrSplit(Str("7,8"), Str(",")), 2);
  const int32_t d = Str("keep");
  for (int32_t index : {2, 3, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(VM_StrSplit_FragStr(index, d), 0);
    EXPECT_EQ(Text(d), "");
    EXPECT_EQ(VM_StrSplit_FragValL(index), 0);
    EXPECT_EQ(VM_StrSplit_FragValF(index), 0.0f);
  }
  EXPECT_EQ(VM_StrSplit_FragValL(1), 8);
  // A split that finds nothing also discards the earlier fragments, so index 0 no longer reads 7.
  EXPECT_EQ(VM_StrSplit(Str(""), Str(",")), 0);
  EXPECT_EQ(VM_StrSplit_FragValL(0), 0);
}

TEST(StringSplit, FragmentIntoASmallDestinationGrowsIt) {
  ASSERT_EQ(VM_StrSplit(Str("hello,x"), Str(",")), 2);
  const int32_t d = Str("", 2);
  EXPECT_EQ(VM_StrSplit_FragStr(0, d), 5);
  // The fragment's 5 characters do not fit in 2, so the capacity becomes 5 + 16.
  EXPECT_EQ(VM_StrBufferSize(d), 21);
}

TEST(StringSplit, ManyFragmentsGrowTheTables) {
  std::string source;
  // Each fragment spells its own index, so a table entry lost or shifted by growth shows up as a
  // wrong value.
  for (int i = 0; i < 3000; ++i) source += std::to_string(i) + ",";
  ASSERT_EQ(VM_StrSplit(Str(source), Str(",")), 3000);
  for (int32_t i : {0, 1023, 1024, 2047, 2999}) EXPECT_EQ(VM_StrSplit_FragValL(i), i);
}

TEST(StringSplit, AtMost65536DelimitersAreRecorded) {
  std::string source;
  for (int i = 0; i < 65540; ++i) source += "a,";
  source += "end";
  // The first 65536 delimiters end one fragment each, and everything after them forms one more.
  // Four of the 65540 pairs are left over, so that last fragment still contains commas.
  ASSERT_EQ(VM_StrSplit(Str(source), Str(",")), 65537);
  const int32_t d = Str("");
  VM_StrSplit_FragStr(65536, d);
  EXPECT_EQ(Text(d), "a,a,a,a,end");
}

// Fragments are read from the source bank when asked for, not saved by the split. Once the source
// is cut to "al", fragment 0 is clipped to those two characters, and fragment 2, which began at
// offset 11, is empty. Freeing the source makes its fragments read as missing.
TEST(StringSplit, ASourceChangedOrReleasedAfterTheSplitIsReadWithinItself) {
  const int32_t s = Str("alpha,beta,gamma");
  ASSERT_EQ(VM_StrSplit(s, Str(",")), 3);
  VM_PeekMemToStr(s, "al", 2);
  const int32_t d = Str("");
  VM_StrSplit_FragStr(0, d);
  EXPECT_EQ(Text(d), "al");
  VM_StrSplit_FragStr(2, d);
  EXPECT_EQ(Text(d), "");
  VM_Free(s);
  EXPECT_EQ(VM_StrSplit_FragStr(1, d), 0);
  EXPECT_EQ(VM_StrSplit_FragValL(1), 0);
}

}  // namespace

namespace {

// The 1-based position std::string_view finds, folded to upper case when fold is set.
int32_t Reference(std::string text, std::string pattern, int32_t start, bool fold) {
  // Only ASCII letters are folded, and in both copies, so bytes such as \xE9 and \xC9 stay
  // different.
  if (fold) {
    for (std::string* s : {&text, &pattern})
      for (char& c : *s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  // The start must be at least 1, since start - 1 would otherwise wrap to a huge offset. The empty
  // pattern is handled here because find would report a match for it, while the searched function
  // returns 0.
  if (pattern.empty() || start > static_cast<int32_t>(text.size())) return 0;
  const size_t at = std::string_view(text).find(pattern, static_cast<size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
}

TEST(StringSearch, InstringAgreesWithAPlainSearchOnGeneratedTexts) {
  // Small alphabets make candidates frequent, periodic texts make them
  // overlap, and lengths around the 32-byte screening blocks test their edges.
  uint32_t x = 7;
  // A fixed seed makes every run use the same texts, so a failure can be repeated. The comma
  // operator stores the new state first and then returns 15 of its upper bits; the unsigned
  // product wraps harmlessly.
  auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7FFF; };
  const std::string alphabets[] = {"ab", "aAbB", "xyz\xE9\xC9 "};
  for (const std::string& alphabet : alphabets) {
    for (int32_t length : {1, 31, 32, 33, 64, 65, 200}) {
      std::string text;
      for (int32_t i = 0; i < length; ++i) text += alphabet[next() % alphabet.size()];
      const int32_t source = Str(text);
      for (int round = 0; round < 40; ++round) {
        const int32_t p = 1 + static_cast<int32_t>(next() % 5);
        const int32_t at = static_cast<int32_t>(next() % length);
        // The pattern is cut from the text, so it usually has a match somewhere; near the end it
        // may be shorter than p, but it is never empty.
        std::string pattern = text.substr(static_cast<size_t>(at), static_cast<size_t>(p));
        // Every third pattern gets a random last letter, which often turns it into a near miss.
        if (round % 3 == 0) pattern.back() = alphabet[next() % alphabet.size()];
        // This ranges from 0 to length + 1, so starts below the first position and past the end
        // are tried too. The reference gets the start raised to 1.
        const int32_t start = static_cast<int32_t>(next() % (length + 2));
        for (int32_t mode : {0, 1}) {
          EXPECT_EQ(VM_StrInstring(source, Str(pattern), start, mode),
                    Reference(text, pattern, std::max(start, 1), mode))
              << '"' << text << "\" / \"" << pattern << "\" from " << start << " mode " << mode;
        }
      }
    }
  }
}

TEST(StringSearch, LongRunsOfOneLetterAreSearchedLinearly) {
  // Comparing at every candidate would take some 10^11 steps here.
  const std::string run(1 << 20, 'a');
  const int32_t source = Str(run);
  const std::string almost = std::string(1 << 19, 'a') + "b";
  EXPECT_EQ(VM_StrInstring(source, Str(almost), 1, 0), 0);
  EXPECT_EQ(VM_StrInstring(source, Str(almost), 1, 1), 0);
  const int32_t ending = Str(run + "b");
  // The only match ends at the final "b". It begins at offset 2^20 - 2^19, and the 1-based result
  // adds one.
  EXPECT_EQ(VM_StrInstring(ending, Str(almost), 1, 0), (1 << 20) - (1 << 19) + 1);
  // One more "A" than in the pattern above, so the match begins one position earlier.
  std::string upper((1 << 19) + 2, 'A');
  upper.back() = 'B';
  EXPECT_EQ(VM_StrInstring(ending, Str(upper), 3, 1), (1 << 20) - (1 << 19));
  // Patterns that overlap themselves, where a linear search must not skip a start.
  const int32_t periodic = Str(std::string(100000, 'a') + "abaabaabab");
  EXPECT_EQ(VM_StrInstring(periodic, Str(std::string(50000, 'a') + "abaabab"), 1, 0),
            Reference(std::string(100000, 'a') + "abaabaabab", std::string(50000, 'a') + "abaabab", 1, false));
  const int32_t d = Str("");
  // With no match the source is copied whole, and the search behind the replacement has to cope
  // with the same long run.
  EXPECT_EQ(VM_StrReplace(source, Str(almost), Str("x"), 1, 0, 0, d), 1 << 20);
}

TEST(StringSearch, FindNextDelimiterAgreesWithAPlainScanForSetsOfEverySize) {
  std::string text(300, '.');
  // A letter stands at every 37th offset, and the nine of them cover "a" to "g" (offset 37 gives
  // "c", as 37 % 7 is 2). "z" and "q" never occur, so the last set checks the -1 result.
  for (size_t i = 0; i < text.size(); i += 37) text[i] = static_cast<char>('a' + i % 7);
  const int32_t source = Str(text);
  for (const std::string set : {"a", "ab", "fed", "gabc", "abcdefg", "zq"}) {
    for (int32_t start = 0; start < 300; start += 13) {
      const size_t at = text.find_first_of(set, static_cast<size_t>(start));
      EXPECT_EQ(VM_StrFindNextDelimiter(source, Str(set), start),
                at == std::string::npos ? -1 : static_cast<int32_t>(at))
          << set << " from " << start;
    }
  }
}

}  // namespace
