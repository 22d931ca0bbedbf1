// What the recording raster library saw: every call in order, by entry name
// with its arguments (pointers as integers).
#ifndef QZ_TESTS_GFX_RASTER_CALLS_H
#define QZ_TESTS_GFX_RASTER_CALLS_H

#include <cstdint>

namespace qz::test {

struct RasterCallRecord {
  const char* entry;  // the ELF name, "VGFX_Blit"
  int32_t count;      // arguments held
  intptr_t args[12];
};

// Exported by the recording library (C names, looked up with dlsym).
using RasterCallsFn = int32_t (*)();                              // "RecordedCallCount"
using RasterCallFn = const RasterCallRecord* (*)(int32_t index);  // "RecordedCall"
using RasterClearFn = void (*)();                                 // "ClearRecordedCalls"

}  // namespace qz::test

#endif
