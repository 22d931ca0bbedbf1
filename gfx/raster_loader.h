// Loading and unloading of the raster library, libQZ_VGFX.so.
#ifndef QZ_GFX_RASTER_LOADER_H
#define QZ_GFX_RASTER_LOADER_H

#include <cstdint>

namespace qz::gfx {

// Loads the raster library from the folder of the library that holds this
// code, else by plain name from the loader's search path, and resolves its
// entries; 1 when loaded, else 0 (every entry null).
int32_t RasterLoad();
// Loads the raster library from one file name (a path, or a plain name that
// the loader searches for); 1 when loaded, else 0.
int32_t RasterLoadFrom(const char* file);
// Unloads it and clears every entry.
void RasterUnload();

}  // namespace qz::gfx

#endif
