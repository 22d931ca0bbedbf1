// Loading the raster library: it is looked up beside the library that holds
// this code, then by plain name, and its entries are resolved into the entry
// table; unloading releases it and clears the table.
#include "gfx/raster_loader.h"

#include <dlfcn.h>

#include <string>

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
// code; empty when that folder is not known.
std::string BesideThisLibrary() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&RasterLoad), &info) || !info.dli_fname) return {};
  const std::string self = info.dli_fname;
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1) + kRasterFile;
}

}  // namespace

int32_t RasterLoad() {
  const std::string beside = BesideThisLibrary();
  LoadResult result = beside.empty() ? LoadResult::kAbsent : Load(beside.c_str());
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
