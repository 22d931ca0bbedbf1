// Case and character transforms.
#include "tests/strings/str_fixture.h"

using namespace qz::test;

namespace {

using BankForm = void (*)(int32_t, int32_t);
using RawForm = void (*)(char*, int32_t);

// The two forms of one transform: bank reads a source bank and writes a destination bank, raw
// works in place on a pointer and a byte count.
struct CaseForm {
  const char* name;
  BankForm bank;
  RawForm raw;
};
// The Transforms test picks entries by index, from 0 for Lower to 3 for Flip, so reordering them
// would check its cases against the wrong transform.
const CaseForm kForms[] = {{"Lower", VM_StrLower, VM_StrLowerPtr},
                           {"Upper", VM_StrUpper, VM_StrUpperPtr},
                           {"AutoCaps", VM_StrAutoCaps, VM_StrAutoCapsPtr},
                           {"Flip", VM_StrFlip, VM_StrFlipPtr}};

TEST(StringCase, Transforms) {
  struct Case {
    int form;
    std::string in, out;
  } cases[] = {
      {0, "Hello, World 1\xC0\xE9", "hello, world 1\xC0\xE9"},
      {1, "Hello, World 1\xC0\xE9", "HELLO, WORLD 1\xC0\xE9"},
      {2, "hELLO wORLD", "Hello World"},
      {2, "  two  spaces", "  Two  Spaces"},
      {2, "3d model", "3D Model"},
      {2, "o'neil", "O'neil"},
      {2, "well-known", "Well-known"},
      {2, "first\tsecond", "First\tsecond"},
      {3, "abc", "cba"},
      {3, "ab", "ba"},
      {3, "a", "a"},
      {3, "", ""},
  };
  for (const Case& c : cases) {
    const CaseForm& f = kForms[c.form];
    SCOPED_TRACE(std::string(f.name) + " of " + c.in);
    const int32_t src = Str(c.in);
    // The destination starts with text of its own, so a transform that appended or left old
    // characters behind would fail, even for the empty source.
    const int32_t dst = Str("previous content");
    f.bank(src, dst);
    EXPECT_EQ(Text(dst), c.out);
    EXPECT_EQ(Text(src), c.in);
    // In place, on the source itself.
    f.bank(src, src);
    EXPECT_EQ(Text(src), c.out);
    std::string raw = c.in;
    f.raw(raw.data(), static_cast<int32_t>(raw.size()));
    EXPECT_EQ(raw, c.out);
  }
}

TEST(StringCase, BadArgumentsChangeNothing) {
  for (const CaseForm& f : kForms) {
    SCOPED_TRACE(f.name);
    char bytes[] = "aB";
    f.raw(bytes, 0);
    f.raw(bytes, -1);
    f.raw(nullptr, 5);
    EXPECT_STREQ(bytes, "aB");
    const int32_t plain = Plain(4);
    std::memcpy(VM_BankPtr(plain), "abcd", 4);
    // A destination that is not a string must keep its four bytes.
    f.bank(Str("xyz"), plain);
    EXPECT_EQ(std::string(static_cast<char*>(VM_BankPtr(plain)), 4), "abcd");
    const int32_t dst = Str("keep");
    // A bad source is treated differently: it reads as the empty string, so the destination is
    // emptied rather than left alone.
    f.bank(PastTable(), dst);
    EXPECT_EQ(Text(dst), "");
  }
}

}  // namespace
