// The slot allocator: a free list and a used list of numbered items, both
// intrusive and doubly linked inside one raw-memory block, so taking and
// releasing an item is a constant number of word writes. The block crosses
// the library boundary, so its layout is fixed and links are word positions.
#include <cstring>

#include "qz_memory.h"

namespace qz::memory {

namespace {

constexpr int32_t kNone = -1;

LinkListItem* Items(LinkList* list) { return reinterpret_cast<LinkListItem*>(list + 1); }
const LinkListItem* Items(const LinkList* list) { return reinterpret_cast<const LinkListItem*>(list + 1); }

constexpr int32_t LinkOf(int32_t item) { return item == kNone ? kNone : 4 * item + 4; }
constexpr int32_t ItemOf(int32_t link) { return link == kNone ? kNone : (link - 4) / 4; }

bool Valid(const LinkList* list, int32_t item) { return list && item >= 0 && item <= list->listSize; }

// Block bytes for items 0 to count; 0 when they do not fit a raw block.
int32_t BlockBytes(int64_t count) {
  const int64_t bytes = (count + 2) * int64_t{sizeof(LinkListItem)};
  return count < 0 || bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}

// Chains items first to last in ascending order; the ends are left to the caller.
void ChainAscending(LinkListItem* items, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    items[i] = {0, i, LinkOf(i - 1), LinkOf(i + 1)};
  }
  items[last].nextLink = kNone;
}

// Unlinks an item from the list headed by *head.
void Unlink(LinkListItem* items, int32_t* head, int32_t item) {
  LinkListItem& it = items[item];
  if (it.nextLink != kNone) items[ItemOf(it.nextLink)].prevLink = it.prevLink;
  if (it.prevLink != kNone) items[ItemOf(it.prevLink)].nextLink = it.nextLink;
  if (*head == LinkOf(item)) *head = it.nextLink;
}

// Puts an item at the head of the list headed by *head.
void PushHead(LinkListItem* items, int32_t* head, int32_t item) {
  if (*head != kNone) items[ItemOf(*head)].prevLink = LinkOf(item);
  items[item].nextLink = *head;
  items[item].prevLink = kNone;
  *head = LinkOf(item);
}

// The link that an item's prev or next field holds, as an item number.
int32_t Neighbour(const LinkList* list, int32_t item, int32_t LinkListItem::*field) {
  if (!Valid(list, item)) return kNone;
  return ItemOf(Items(list)[item].*field);
}

void SetLink(LinkList* list, int32_t item, int32_t other, int32_t LinkListItem::*field) {
  if (!Valid(list, item) || (other != kNone && !Valid(list, other))) return;
  Items(list)[item].*field = LinkOf(other);
}

// The number of the free list's tail, or -1.
int32_t LastFree(const LinkList* list) {
  if (!list || list->freeHead == kNone) return kNone;
  const LinkListItem* items = Items(list);
  int32_t item = ItemOf(list->freeHead);
  while (items[item].nextLink != kNone) item = ItemOf(items[item].nextLink);
  return item;
}

}  // namespace

}  // namespace qz::memory

using namespace qz::memory;

extern "C" {

QZ_API LinkList* LinkList_Create(int32_t count) {
  const int32_t bytes = BlockBytes(count);
  if (bytes == 0) return nullptr;
  auto* list = static_cast<LinkList*>(QZ_AllocMem(bytes));
  if (!list) return nullptr;
  ChainAscending(Items(list), 0, count);
  list->freeHead = LinkOf(0);
  list->usedHead = kNone;
  list->listSize = count;
  return list;
}

QZ_API void LinkList_Delete(LinkList* list) { QZ_FreeMem(list); }

QZ_API int32_t LinkList_GetListSize(const LinkList* list) { return list ? list->listSize : kNone; }

QZ_API int32_t LinkList_GetFreeItem(const LinkList* list) {
  if (!list || list->freeHead == kNone) return kNone;
  return Items(list)[ItemOf(list->freeHead)].element;
}

QZ_API int32_t LinkList_GetLastFreeItem(const LinkList* list) {
  const int32_t item = LastFree(list);
  return item == kNone ? kNone : Items(list)[item].element;
}

QZ_API int32_t LinkList_GetFirstItem(const LinkList* list) { return list ? ItemOf(list->usedHead) : kNone; }

QZ_API int32_t LinkList_GetNextItem(const LinkList* list, int32_t item) {
  return Neighbour(list, item, &LinkListItem::nextLink);
}

QZ_API int32_t LinkList_GetPreviousItem(const LinkList* list, int32_t item) {
  return Neighbour(list, item, &LinkListItem::prevLink);
}

QZ_API int32_t LinkList_Convert_Index_To_Element(const LinkList* list, int32_t item) {
  return Valid(list, item) ? Items(list)[item].element : kNone;
}

QZ_API int32_t LinkList_AddItem(LinkList* list, int32_t item) {
  if (!Valid(list, item)) return kNone;
  LinkListItem* items = Items(list);
  if (items[item].status != 0) return items[item].status;
  items[item].status = 1;
  Unlink(items, &list->freeHead, item);
  PushHead(items, &list->usedHead, item);
  return 0;
}

QZ_API void LinkList_FreeItem(LinkList* list, int32_t item) {
  if (!Valid(list, item)) return;
  LinkListItem* items = Items(list);
  if (items[item].status != 1) return;
  items[item].status = 0;
  Unlink(items, &list->usedHead, item);
  PushHead(items, &list->freeHead, item);
}

QZ_API int32_t LinkList_ItemStatus(const LinkList* list, int32_t item) {
  return Valid(list, item) && Items(list)[item].status == 1 ? 1 : 0;
}

QZ_API LinkList* LinkList_Expand(LinkList* list, int32_t extra) {
  if (!list || extra < 1) return list;
  const int32_t n = list->listSize;
  const int32_t bytes = BlockBytes(int64_t{n} + extra);
  if (bytes == 0) return nullptr;
  auto* grown = static_cast<LinkList*>(QZ_AllocMem(bytes));
  if (!grown) return nullptr;
  std::memcpy(grown, list, static_cast<size_t>(BlockBytes(n)));
  const int32_t first = n + 1, last = n + extra;
  ChainAscending(Items(grown), first, last);
  grown->listSize = last;
  const int32_t tail = LastFree(list);
  if (tail == kNone) {
    LinkList_SetPreviousLink(grown, first, kNone);
    LinkList_SetFreeListPointer(grown, first);
  } else {
    LinkList_SetNextLink(grown, tail, first);
    LinkList_SetPreviousLink(grown, first, tail);
  }
  QZ_FreeMem(list);
  return grown;
}

QZ_API void LinkList_SetPreviousLink(LinkList* list, int32_t item, int32_t other) {
  SetLink(list, item, other, &LinkListItem::prevLink);
}

QZ_API void LinkList_SetNextLink(LinkList* list, int32_t item, int32_t other) {
  SetLink(list, item, other, &LinkListItem::nextLink);
}

QZ_API void LinkList_SetFreeListPointer(LinkList* list, int32_t item) {
  if (!list || (item != kNone && !Valid(list, item))) return;
  list->freeHead = LinkOf(item);
}

}  // extern "C"
