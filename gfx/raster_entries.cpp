// The raster library's entry table and its resolution by name.
#include "gfx/raster_entries.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <iterator>

#include "gfx/raster_state.h"

namespace qz::gfx {

RasterEntries Raster{};

#define QZ_RASTER_NAME(prefix, name, bytes) "_" #prefix #name "@" #bytes,
const std::string_view kRasterEntryNames[] = {QZ_RASTER_ENTRIES(QZ_RASTER_NAME)};
#undef QZ_RASTER_NAME
const int32_t kRasterEntryCount = std::size(kRasterEntryNames);

namespace {

// Looks an entry up by the ELF form of its decorated name; null when the
// library has no such entry or there is no library. The name is put
// together on the stack: start-up allocates nothing here that could fail.
template <typename Entry>
Entry Lookup(void* library, std::string_view decorated, int32_t& found) {
  if (!library) return nullptr;
  char name[64] = {};
  const std::string_view elf = ElfEntryName(decorated);
  std::memcpy(name, elf.data(), std::min(elf.size(), sizeof name - 1));
  auto entry = reinterpret_cast<Entry>(dlsym(library, name));
  found += entry != nullptr;
  return entry;
}

}  // namespace

std::string_view ElfEntryName(std::string_view decorated) {
  if (decorated.starts_with('_')) decorated.remove_prefix(1);
  return decorated.substr(0, decorated.rfind('@'));
}

int32_t ResolveRasterEntries(void* library) {
  int32_t found = 0;
  int32_t index = 0;
#define QZ_RASTER_RESOLVE(prefix, name, bytes) \
  Raster.name = Lookup<decltype(Raster.name)>(library, kRasterEntryNames[index++], found);
  QZ_RASTER_ENTRIES(QZ_RASTER_RESOLVE)
#undef QZ_RASTER_RESOLVE
  // Whatever was held belonged to the library before.
  ForgetHeldRaster();
  return found;
}

}  // namespace qz::gfx
