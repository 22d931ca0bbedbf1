// The rectangle effects of a surface's viewport: fade, grey scale, mirror,
// colour mask, phong map and light.
#include "gfx/effect_frame.h"

namespace qz::gfx {

namespace {

// Runs one raster call on the surface's viewport in the effect frame.
template <class Call>
void Effect(int32_t surface, Call call) {
  InEffectFrame(surface, true, [&](const TargetBracket&) { call(RectOf(CurrentSurface)); });
}

}  // namespace

}  // namespace qz::gfx

using namespace qz::gfx;

extern "C" {

QZ_API void QZ_ImageFade(int32_t surface, int32_t level) {
  Effect(surface, [&](const int32_t* r) { RasterCall(Raster.FillRect_Fade, r, level); });
}

QZ_API void QZ_ImageGreyScale(int32_t surface) {
  Effect(surface, [&](const int32_t* r) { RasterCall(Raster.FillRect_GreyScale, r); });
}

QZ_API void QZ_ImageMirror(int32_t surface, int32_t p1, int32_t p2) {
  Effect(surface, [&](const int32_t* r) { RasterCall(Raster.MirrorRect, r, p1, p2); });
}

QZ_API void QZ_ImageRGBMask(int32_t surface, int32_t colour, int32_t mode) {
  Effect(surface, [&](const int32_t* r) { RasterCall(Raster.Box, r[0], r[1], r[2], r[3], colour, mode); });
}

QZ_API void QZ_ImagePhongMap(int32_t surface, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5) {
  Effect(surface, [&](const int32_t* r) { RasterCall(Raster.FillRect_PhongMap, r, p1, p2, p3, p4, p5); });
}

QZ_API void QZ_ImageLight(int32_t surface, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  Effect(surface, [&](const int32_t* r) { RasterCall(Raster.FillRect_Light, r, p1, p2, p3, p4); });
}

}  // extern "C"
