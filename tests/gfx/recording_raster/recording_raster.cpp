// A raster library for the loader's tests: a few entries that record their
// calls. Built a second time with QZ_FOREIGN_RASTER, it also exports
// VGFX_Init_Lib, which marks a raster library that is not ours.
#include <initializer_list>

#include "qz_vgfx.h"

#include "tests/gfx/recording_raster/recorder_log.h"

using namespace qz::test;

namespace {

RecorderLog Log{};

void Record(const char* entry, std::initializer_list<intptr_t> args) {
  ++Log.calls;
  Log.lastEntry = entry;
  int i = 0;
  for (intptr_t arg : args) Log.args[i++] = arg;
}

}  // namespace

extern "C" {

QZ_API const RecorderLog* Recorder_Log() { return &Log; }

QZ_API void VGFX_SetBuffer(void* pixels, int32_t pitch, int32_t format) {
  Record("VGFX_SetBuffer", {reinterpret_cast<intptr_t>(pixels), pitch, format});
}

QZ_API int32_t VGFX_Box(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour, int32_t mode) {
  Record("VGFX_Box", {left, top, right, bottom, colour, mode});
  return 1;
}

QZ_API int32_t QZ_Rnd(int32_t range) {
  Record("QZ_Rnd", {range});
  return range - 1;
}

#ifdef QZ_FOREIGN_RASTER
QZ_API int32_t VGFX_Init_Lib() { return 1; }
#endif
}
