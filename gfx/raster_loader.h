// Loading and unloading of the raster library.
#ifndef QZ_GFX_RASTER_LOADER_H
#define QZ_GFX_RASTER_LOADER_H

#include <cstdint>

// Loads the raster library and resolves its entries; 1 when loaded, else 0.
int32_t RasterLoad();
// Unloads it and clears every entry.
void RasterUnload();

#endif
