// SDL2's software fills and blits on the pictures of a case, wrapped in
// surfaces that share their pixels. Colour keys are set without run-length
// preprocessing.
#include <SDL.h>

#include "bench/raster/peers.h"

namespace qz::bench {

namespace {

Uint32 SdlFormat(int format) {
  return format == 1 ? SDL_PIXELFORMAT_RGB565 : format == 3 ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_RGB888;
}

std::shared_ptr<SDL_Surface> Wrap(const Frame& p) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p->bytes.data(), p->width, p->height, BytesOf(p->format) * 8,
                                                      p->pitch, SdlFormat(p->format));
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface);
}

}  // namespace

Side SdlFill(Frame dst, Boxes boxes, uint32_t colour) {
  auto surface = Wrap(dst);
  const Uint32 pixel = SDL_MapRGB(surface->format, Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour));
  return {"sdl2", [=] {
            for (const Box& b : *boxes) {
              SDL_Rect r{b.x, b.y, b.w, b.h};
              SDL_FillRect(surface.get(), &r, pixel);
            }
          }};
}

Side SdlBlit(Frame src, Frame dst, Boxes boxes, bool keyed) {
  auto from = Wrap(src), to = Wrap(dst);
  if (keyed) SDL_SetColorKey(from.get(), SDL_TRUE, Pack(src->format, kKey));
  return {"sdl2", [=] {
            for (const Box& b : *boxes) {
              SDL_Rect r{b.x, b.y, b.w, b.h};
              SDL_BlitSurface(from.get(), nullptr, to.get(), &r);
            }
          }};
}

}  // namespace qz::bench
