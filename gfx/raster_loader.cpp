// Loading the raster library: it is looked up beside the library that holds
// this code, then by plain name, and its entries are resolved into the entry
// table; unloading releases it and clears the table.
#include "gfx/raster_loader.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>

#include "gfx/raster_entries.h"

namespace qz::gfx {

namespace {

constexpr char kRasterFile[] = "libQZ_VGFX.so";

void* RasterLibrary = nullptr;

enum class LoadResult { kLoaded, kAbsent, kForeign };

LoadResult Load(const char* file) {
  RasterUnload();
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) return LoadResult::kAbsent;
  // A raster library that exports VGFX_Init_Lib is not one of ours: it is
  // released untouched and nothing is resolved.
  if (dlsym(library, "VGFX_Init_Lib")) {
    dlclose(library);
    return LoadResult::kForeign;
  }
  RasterLibrary = library;
  ResolveRasterEntries(library);
  return LoadResult::kLoaded;
}

// The raster library's path in the folder of the object that holds this
// code, put together in path (start-up allocates nothing here that could
// fail); false when that folder is not known.
bool BesideThisLibrary(char (&path)[PATH_MAX]) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&RasterLoad), &info) || !info.dli_fname) return false;
  const char* slash = std::strrchr(info.dli_fname, '/');
  if (!slash) return false;
  const size_t folder = size_t(slash - info.dli_fname) + 1;
  if (folder + sizeof kRasterFile > sizeof path) return false;
  std::memcpy(path, info.dli_fname, folder);
  std::memcpy(path + folder, kRasterFile, sizeof kRasterFile);
  return true;
}

}  // namespace

int32_t RasterLoad() {
  char beside[PATH_MAX];
  LoadResult result = BesideThisLibrary(beside) ? Load(beside) : LoadResult::kAbsent;
  if (result == LoadResult::kAbsent) result = Load(kRasterFile);
  return result == LoadResult::kLoaded ? 1 : 0;
}

int32_t RasterLoadFrom(const char* file) { return file && Load(file) == LoadResult::kLoaded ? 1 : 0; }

void RasterUnload() {
  if (RasterLibrary) dlclose(RasterLibrary);
  RasterLibrary = nullptr;
  ResolveRasterEntries(nullptr);
}

}  // namespace qz::gfx
