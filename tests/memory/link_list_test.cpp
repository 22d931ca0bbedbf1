// The slot allocator: its block layout word for word, hand-out order and
// reuse, growth, and the link setters.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "qz_memory.h"

namespace {

std::vector<int32_t> Words(const LinkList* list) {
  const auto* words = reinterpret_cast<const int32_t*>(list);
  // The block is a header and listSize + 1 items, four words each, since listSize is the highest
  // item number. A size of 3 gives 4 * 5 = 20 words.
  return {words, words + 4 * (list->listSize + 2)};
}

// The items from first on, following next links.
std::vector<int32_t> Walk(const LinkList* list, int32_t first) {
  // Both lists use the same link words and end at -1, so one walk serves either, depending on the
  // head it starts from. A cycle in the links would keep it from returning.
  std::vector<int32_t> items;
  for (int32_t i = first; i != -1; i = LinkList_GetNextItem(list, i)) items.push_back(i);
  return items;
}

std::vector<int32_t> FreeList(const LinkList* list) { return Walk(list, LinkList_GetFreeItem(list)); }
std::vector<int32_t> UsedList(const LinkList* list) { return Walk(list, LinkList_GetFirstItem(list)); }

using Items = std::vector<int32_t>;

}  // namespace

TEST(LinkList, BlockLayoutIsFixedWordForWord) {
  // The header's second and third words are the free and used heads, and its last is the list
  // size. An item's words are its status, number, previous link and next link. A link is the index
  // of the item's first word in the block, so 16 means item 3.
  LinkList* list = LinkList_Create(3);
  ASSERT_NE(list, nullptr);
  EXPECT_GE(QZ_MemSize(list), 80);
  // Header, then items 0 to 3; a link is 4 * item + 4.
  EXPECT_EQ(Words(list), (Items{0, 4, -1, 3,   //
                                0, 0, -1, 8,   //
                                0, 1, 4,  12,  //
                                0, 2, 8,  16,  //
                                0, 3, 12, -1}));
  LinkList_AddItem(list, 1);
  LinkList_AddItem(list, 3);
  // Taking 1 joins 0 to 2 in the free list (12 and 4), and taking 3 leaves 2 as its tail. Item 3
  // then heads the used list and points on to item 1 (8).
  EXPECT_EQ(Words(list), (Items{0, 4, 16, 3,   //
                                0, 0, -1, 12,  //
                                1, 1, 16, -1,  //
                                0, 2, 4,  -1,  //
                                1, 3, -1, 8}));
  LinkList_FreeItem(list, 1);
  // A released item goes to the front of the free list: the free head is 8, item 1 leads to item
  // 0, and item 0 points back to it.
  EXPECT_EQ(Words(list), (Items{0, 8, 16, 3,   //
                                0, 0, 8,  12,  //
                                0, 1, -1, 4,   //
                                0, 2, 4,  -1,  //
                                1, 3, -1, -1}));
  LinkList_Delete(list);
  LinkList_Delete(nullptr);
}

TEST(LinkList, SingleItemList) {
  // Size 0 still gives one item, number 0; it takes -1 to be refused.
  LinkList* list = LinkList_Create(0);
  EXPECT_EQ(LinkList_GetListSize(list), 0);
  EXPECT_EQ(LinkList_GetFreeItem(list), 0);
  EXPECT_EQ(LinkList_GetLastFreeItem(list), 0);
  EXPECT_EQ(LinkList_GetFirstItem(list), -1);
  LinkList_AddItem(list, 0);
  EXPECT_EQ(LinkList_GetFreeItem(list), -1);
  EXPECT_EQ(LinkList_GetFirstItem(list), 0);
  LinkList_Delete(list);
  EXPECT_EQ(LinkList_Create(-1), nullptr);
}

TEST(LinkList, HandsOutInOrderAndReusesTheLastReleased) {
  LinkList* list = LinkList_Create(4);
  EXPECT_EQ(FreeList(list), (Items{0, 1, 2, 3, 4}));
  LinkList_AddItem(list, 0);
  EXPECT_EQ(LinkList_GetFreeItem(list), 1);
  LinkList_AddItem(list, 1);
  LinkList_AddItem(list, 2);
  LinkList_FreeItem(list, 1);
  EXPECT_EQ(LinkList_GetFreeItem(list), 1);
  EXPECT_EQ(LinkList_GetLastFreeItem(list), 4);
  // Item 1 comes before 3 because it was put back at the front, while the tail is still 4.
  EXPECT_EQ(FreeList(list), (Items{1, 3, 4}));
  // The used list runs newest first and back again.
  LinkList_AddItem(list, 4);
  EXPECT_EQ(UsedList(list), (Items{4, 2, 0}));
  EXPECT_EQ(LinkList_GetPreviousItem(list, 0), 2);
  EXPECT_EQ(LinkList_GetPreviousItem(list, 4), -1);
  EXPECT_EQ(LinkList_GetNextItem(list, -1), -1);
  EXPECT_EQ(LinkList_Convert_Index_To_Element(list, 3), 3);
  LinkList_Delete(list);
}

TEST(LinkList, RefusedChangesLeaveTheBlockAlone) {
  LinkList* list = LinkList_Create(4);
  LinkList_AddItem(list, 2);
  // Comparing the whole block catches a refused call that changes a link or head and still returns
  // the right code.
  const Items before = Words(list);
  EXPECT_EQ(LinkList_AddItem(list, 2), 1);                        // already used
  for (int32_t item : {-1, 0, 5}) LinkList_FreeItem(list, item);  // outside, or free
  EXPECT_EQ(LinkList_AddItem(list, 5), -1);
  EXPECT_EQ(LinkList_AddItem(list, -1), -1);
  EXPECT_EQ(Words(list), before);
  LinkList_Delete(list);
}

TEST(LinkList, ItemStatus) {
  LinkList* list = LinkList_Create(4);
  EXPECT_EQ(LinkList_ItemStatus(list, 4), 0);
  LinkList_AddItem(list, 4);
  struct Case {
    int32_t item, status;
  };
  // Numbers outside the list report 0 just as free items do, so the status alone can't tell the
  // two apart.
  for (const Case c : {Case{4, 1}, Case{3, 0}, Case{5, 0}, Case{-1, 0}}) {
    EXPECT_EQ(LinkList_ItemStatus(list, c.item), c.status) << c.item;
  }
  LinkList_Delete(list);
}

TEST(LinkList, ExpandAppendsAfterEveryFreeItem) {
  // A full list: the new items are the whole free list.
  LinkList* list = LinkList_Create(2);
  for (int32_t i = 0; i <= 2; ++i) LinkList_AddItem(list, i);
  EXPECT_EQ(LinkList_GetFreeItem(list), -1);
  EXPECT_EQ(LinkList_GetLastFreeItem(list), -1);
  // The returned pointer replaces the old one, which is not used again. The size rises by the
  // count given, 2 + 3 = 5, and with no free item to follow, item 3 starts the free list.
  list = LinkList_Expand(list, 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LinkList_GetListSize(list), 5);
  EXPECT_EQ(FreeList(list), (Items{3, 4, 5}));
  EXPECT_EQ(LinkList_GetPreviousItem(list, 3), -1);
  EXPECT_EQ(UsedList(list), (Items{2, 1, 0}));
  LinkList_Delete(list);

  // A partly used list keeps its order, and the new items come last.
  list = LinkList_Create(3);
  LinkList_AddItem(list, 0);
  LinkList_AddItem(list, 2);
  LinkList_FreeItem(list, 0);
  // The free list is 0, 1, 3 at this point, so 4 and 5 are joined after 3. Item 3 still points
  // back to 1 because 2 is in use.
  list = LinkList_Expand(list, 2);
  EXPECT_EQ(FreeList(list), (Items{0, 1, 3, 4, 5}));
  EXPECT_EQ(LinkList_GetPreviousItem(list, 4), 3);
  EXPECT_EQ(LinkList_GetPreviousItem(list, 3), 1);
  EXPECT_EQ(UsedList(list), (Items{2}));
  for (int32_t i = 0; i <= 5; ++i) EXPECT_EQ(LinkList_Convert_Index_To_Element(list, i), i);
  // Growing by nothing hands back the same block.
  EXPECT_EQ(LinkList_Expand(list, 0), list);
  LinkList_Delete(list);
}

TEST(LinkList, SettersWriteOneLink) {
  LinkList* list = LinkList_Create(3);
  // Each setter changes a single word and leaves the matching link on the other side alone. Items
  // 1 and 2 keep their old links, so the list no longer hangs together and the raw words are
  // checked instead of a walk.
  LinkList_SetNextLink(list, 0, 3);
  LinkList_SetPreviousLink(list, 3, 0);
  LinkList_SetFreeListPointer(list, 2);
  const auto* words = reinterpret_cast<const int32_t*>(list);
  EXPECT_EQ(words[4 + 3], 16);  // item 0's nextLink names item 3
  EXPECT_EQ(words[16 + 2], 4);  // item 3's prevLink names item 0
  EXPECT_EQ(words[1], 12);      // freeHead names item 2
  // -1 is stored as it is; the link formula would turn it into 0, the index of the header.
  LinkList_SetNextLink(list, 0, -1);
  LinkList_SetFreeListPointer(list, -1);
  EXPECT_EQ(words[4 + 3], -1);
  EXPECT_EQ(LinkList_GetFreeItem(list), -1);
  LinkList_Delete(list);
}
