// The raster library's entry table and its resolution by name.
#include "gfx/raster_entries.h"

#include <dlfcn.h>

#include <iterator>

namespace qz::gfx {

RasterEntries Raster{};

#define QZ_RASTER_NAME(prefix, name, bytes) "_" #prefix #name "@" #bytes,
const std::string_view kRasterEntryNames[] = {QZ_RASTER_ENTRIES(QZ_RASTER_NAME)};
#undef QZ_RASTER_NAME
const int32_t kRasterEntryCount = std::size(kRasterEntryNames);

namespace {

// Looks an entry up by the ELF form of its decorated name; null when the
// library has no such entry or there is no library.
template <typename Entry>
Entry Lookup(void* library, std::string_view decorated, int32_t& found) {
  if (!library) return nullptr;
  auto entry = reinterpret_cast<Entry>(dlsym(library, ElfEntryName(decorated).c_str()));
  found += entry != nullptr;
  return entry;
}

}  // namespace

std::string ElfEntryName(std::string_view decorated) {
  if (decorated.starts_with('_')) decorated.remove_prefix(1);
  return std::string(decorated.substr(0, decorated.rfind('@')));
}

int32_t ResolveRasterEntries(void* library) {
  int32_t found = 0;
  int32_t index = 0;
#define QZ_RASTER_RESOLVE(prefix, name, bytes) \
  Raster.name = Lookup<decltype(Raster.name)>(library, kRasterEntryNames[index++], found);
  QZ_RASTER_ENTRIES(QZ_RASTER_RESOLVE)
#undef QZ_RASTER_RESOLVE
  return found;
}

}  // namespace qz::gfx
