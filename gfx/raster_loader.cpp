#include "gfx/raster_loader.h"

int32_t RasterLoad() { return 0; }
void RasterUnload() {}
