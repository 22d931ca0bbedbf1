// The string cache: a block of 16-byte entries, each of which can be taken
// into use with a 128-byte buffer. The block records its entry count in a
// hidden entry in front of the one handed out, so that it can be released whole.
#include <algorithm>
#include <cstring>

#include "qz_memory.h"
#include "qz_strings.h"

namespace qz::strings {

namespace {

constexpr int32_t kBufferSize = 128;

// The hidden entry before entry 0 holds the number of entries.
int32_t EntryCount(const StringCacheEntry* cache) {
  int32_t count;
  std::memcpy(&count, cache - 1, 4);
  return count;
}

}  // namespace

}  // namespace qz::strings

using namespace qz::strings;

extern "C" {

QZ_API StringCacheEntry* Create_VM_StringCache(int32_t count) {
  count = std::clamp(count, 0, INT32_MAX / int32_t{sizeof(StringCacheEntry)} - 2);
  auto* block = static_cast<StringCacheEntry*>(QZ_AllocMem((count + 2) * int32_t{sizeof(StringCacheEntry)}));
  if (!block) return nullptr;
  const int32_t entries = count + 1;
  std::memcpy(block, &entries, 4);
  return block + 1;
}

QZ_API StringCacheEntry* StringCache_AllocString(StringCacheEntry* entry, int32_t) {
  if (!entry) return nullptr;
  // An entry already in use keeps its buffer, cleared, instead of leaking it.
  if (entry->inUse == 1 && entry->buffer) {
    std::memset(entry->buffer, 0, kBufferSize);
    return entry;
  }
  // Without a buffer the entry stays free and the caller is told so, rather
  // than handed an entry in use whose buffer is null.
  entry->buffer = QZ_AllocMem(kBufferSize);
  if (!entry->buffer) return nullptr;
  entry->inUse = 1;
  return entry;
}

QZ_API void StringCache_FreeString(StringCacheEntry* cache, int32_t index) {
  if (!cache || index < 0 || index >= EntryCount(cache)) return;
  StringCacheEntry& entry = cache[index];
  if (entry.inUse != 1) return;
  QZ_FreeMem(entry.buffer);
  std::memset(&entry, 0, sizeof entry);
}

QZ_API void Destory_VM_StringCache(StringCacheEntry* cache) {
  if (!cache) return;
  for (int32_t i = 0, count = EntryCount(cache); i < count; ++i) StringCache_FreeString(cache, i);
  QZ_FreeMem(cache - 1);
}
}
