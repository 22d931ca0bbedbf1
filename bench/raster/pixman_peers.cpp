// pixman's solid fill on the pictures of a case.
#include <pixman.h>

#include "bench/raster/peers.h"

namespace qz::bench {

Side PixmanFill(Frame dst, Boxes boxes, uint32_t colour) {
  const int bpp = BytesOf(dst->format) * 8;
  const uint32_t pixel = Pack(dst->format, colour);
  return {"pixman", [=] {
            auto* bits = reinterpret_cast<uint32_t*>(dst->bytes.data());
            for (const Box& b : *boxes) pixman_fill(bits, dst->pitch / 4, bpp, b.x, b.y, b.w, b.h, pixel);
          }};
}

}  // namespace qz::bench
