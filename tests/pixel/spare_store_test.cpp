// The spare store: which released blocks it keeps, which requests take them,
// and that a block taken comes back zeroed and is freed exactly once.
#include "pixel/spare_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qz::pixel {
namespace {

// Follows blocks through the spare store by recording each release that goes through its free
// function. The tests hand blocks to Keep, ask for them back with Take, and read the shared list
// to see what was freed and when. Because the list outlives a single test, it is cleared before
// each scenario. A block that Take returns belongs to the caller again.
std::vector<void*> freed;
void CountedFree(void* block) {
  freed.push_back(block);
  std::free(block);
}
using Spare = SpareStore<CountedFree>;
constexpr size_t kMiB = size_t(1) << 20;

TEST(SpareStore, KeepsOneBigBlockAndHandsItOnlyToRequestsItFits) {
  struct Case {
    const char* name;
    size_t kept, asked;
    bool taken;
  };
  const Case cases[] = {
      {"the same size", 3 * kMiB, 3 * kMiB, true},
      {"half of it", 4 * kMiB, 2 * kMiB, true},
      {"less than half", 4 * kMiB, 2 * kMiB - 1, false},
      {"more than it holds", 3 * kMiB, 3 * kMiB + 1, false},
      {"the smallest kept", Spare::kSmallest, Spare::kSmallest, true},
      {"the largest kept", Spare::kLargest, Spare::kLargest, true},
      {"below the smallest", Spare::kSmallest - 1, Spare::kSmallest - 1, false},
      {"above the largest", Spare::kLargest + 1, Spare::kLargest + 1, false},
  };
  for (const Case& c : cases) {
    Spare spare;
    freed.clear();
    void* block = std::malloc(c.kept);
    // Non-zero filling makes the later check meaningful: zeros can then only come from the store
    // clearing the block.
    std::memset(block, 0xA5, c.kept);
    spare.Keep(block, c.kept);
    // A block outside the size limits is freed by Keep itself, so the list already has one entry
    // here.
    const bool kept = c.kept >= Spare::kSmallest && c.kept <= Spare::kLargest;
    EXPECT_EQ(freed.size(), kept ? 0u : 1u) << c.name;
    void* taken = spare.Take(c.asked);
    EXPECT_EQ(taken != nullptr, c.taken) << c.name;
    if (taken) {
      EXPECT_EQ(taken, block) << c.name;
      const auto* bytes = static_cast<const unsigned char*>(taken);
      EXPECT_TRUE(std::all_of(bytes, bytes + c.asked, [](unsigned char b) { return b == 0; })) << c.name;
      EXPECT_EQ(spare.Take(c.asked), nullptr) << c.name << ": taken twice";
      // Releasing through the counting function puts this block on the same list, so a second
      // release by Drop would show as an extra entry.
      CountedFree(taken);
    }
    spare.Drop();
    EXPECT_EQ(freed, std::vector<void*>{block}) << c.name << ": freed exactly once";
  }
}

TEST(SpareStore, ANewBlockTakesThePlaceOfTheOneKept) {
  Spare spare;
  freed.clear();
  void* first = std::malloc(2 * kMiB);
  void* second = std::malloc(2 * kMiB);
  spare.Keep(first, 2 * kMiB);
  spare.Keep(second, 2 * kMiB);
  EXPECT_EQ(freed, std::vector<void*>{first});
  // A null block must not push out the one held, which the next Take still returns.
  spare.Keep(nullptr, 2 * kMiB);
  EXPECT_EQ(spare.Take(2 * kMiB), second);
  std::free(second);
}

}  // namespace
}  // namespace qz::pixel
