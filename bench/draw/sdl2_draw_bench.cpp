// The same figures through SDL2's software renderer over a surface ("sdl2"
// in the names); each iteration ends with a flush, so every figure is drawn.
#include <SDL.h>

#include "draw_scene.h"

namespace qz::bench {

namespace {

// The colour is set here for each figure, so draw only issues the shape and its cost includes one
// colour change.
template <class Draw>
void Run(benchmark::State& state, int32_t format, int32_t count, Draw draw) {
  // Format 1 gives 16-bit 5-6-5; any other value gives 32 bits without alpha.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, format == 1 ? 16 : 32,
                                                        format == 1 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  // Seed 7 matches the library's own runs, so equal counts give identical figures.
  const std::vector<Figure> figures = Figures(count, 7);
  for (auto _ : state) {
    for (const Figure& f : figures) {
      // The casts keep the low byte: 0x123456 becomes 0x12, 0x34, 0x56.
      SDL_SetRenderDrawColor(renderer, Uint8(f.colour >> 16), Uint8(f.colour >> 8), Uint8(f.colour), 255);
      draw(renderer, f);
    }
    // SDL may queue draw calls, so the flush must stay inside the timed loop.
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
  // The renderer draws into the surface's pixels, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

void Register() {
  for (int32_t format : kFormats) {
    benchmark::RegisterBenchmark(Name("lines", format, "sdl2").c_str(), [=](benchmark::State& s) {
      Run(s, format, kLines, [](SDL_Renderer* r, const Figure& f) { SDL_RenderDrawLine(r, f.x1, f.y1, f.x2, f.y2); });
    });
    benchmark::RegisterBenchmark(Name("boxes", format, "sdl2").c_str(), [=](benchmark::State& s) {
      Run(s, format, kBoxes, [](SDL_Renderer* r, const Figure& f) {
        // SDL takes a width and height, not a second corner: x2 = 130 gives width 2.
        const SDL_Rect rect{f.x1, f.y1, f.x2 % 64, f.y2 % 48};
        SDL_RenderFillRect(r, &rect);
      });
    });
    // One SDL case runs under all three names, giving each dot variant a peer with a matching
    // name.
    for (const char* dots : {"dots", "dots-locked", "dots-fast"}) {
      benchmark::RegisterBenchmark(Name(dots, format, "sdl2").c_str(), [=](benchmark::State& s) {
        Run(s, format, kDots, [](SDL_Renderer* r, const Figure& f) { SDL_RenderDrawPoint(r, f.x1, f.y1); });
      });
    }
  }
}

// The comma expression registers the cases during static initialisation, before main runs them.
const bool kRegistered = (Register(), true);

}  // namespace

}  // namespace qz::bench
