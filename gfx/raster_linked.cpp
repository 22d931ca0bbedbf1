// The raster library linked in (QZ_RASTER_LINKED, as in the WebAssembly
// build): its entries come from a table built at compile time, the same entry
// table that the loader fills by name from libQZ_VGFX.so elsewhere.
#include "gfx/raster_entries.h"
#include "gfx/raster_loader.h"
#include "gfx/raster_state.h"

namespace qz::gfx {

namespace {

#define QZ_RASTER_LINKED_ENTRY(prefix, name, bytes) &prefix##name,
constexpr RasterEntries kLinked = {QZ_RASTER_ENTRIES(QZ_RASTER_LINKED_ENTRY)};
#undef QZ_RASTER_LINKED_ENTRY

}  // namespace

// Whatever was held belonged to the library before, as when a file is loaded.
int32_t RasterLoad() {
  Raster = kLinked;
  ForgetHeldRaster();
  return 1;
}

// There is no file to load: any name stands for the library linked in.
int32_t RasterLoadFrom(const char* file) { return file ? RasterLoad() : 0; }

void RasterUnload() {
  Raster = {};
  ForgetHeldRaster();
}

}  // namespace qz::gfx
