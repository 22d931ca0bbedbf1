// The peers of the raster library's cases: what each draws is a list of
// rectangles in a shared destination picture, from a shared source picture
// for copies. The C library and string-instruction peers are in
// raster_bench.cpp; SDL2's and pixman's are built when those are installed.
#ifndef QZ_BENCH_RASTER_PEERS_H
#define QZ_BENCH_RASTER_PEERS_H

#include <memory>
#include <vector>

#include "bench/raster/frames.h"
#include "bench/raster/paired.h"

namespace qz::bench {

struct Box {
  int x, y, w, h;
};

using Frame = std::shared_ptr<Picture>;
using Boxes = std::shared_ptr<const std::vector<Box>>;

// Fills each box of dst with colour (0xRRGGBB).
Side SdlFill(Frame dst, Boxes boxes, uint32_t colour);
Side PixmanFill(Frame dst, Boxes boxes, uint32_t colour);  // 16-bit and 32-bit only

// The platform library's colour fill of a whole w x h surface of format,
// against memset of its bytes.
Sides PlatformFillSides(int format, int w, int h);

// Copies src whole to each box of dst (boxes the size of src), past the key when keyed.
Side SdlBlit(Frame src, Frame dst, Boxes boxes, bool keyed);

}  // namespace qz::bench

#endif
