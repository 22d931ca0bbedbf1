// A raster library that records every call to the entries surfaces, images
// and blits use, in order, and draws nothing (the gfx suites load it). It
// counts its state changes as ours does, without recording the query.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "qz_vgfx.h"

#include "raster_calls.h"

using qz::test::RasterCallRecord;

namespace {

// Every export below meets in this one list: an entry point passes its arguments to Record, which
// appends a record, and a test reads the list back by index and then clears it. Being a
// function-local static, the list is built on first use, whichever export runs first.
std::vector<RasterCallRecord>& Calls() {
  static std::vector<RasterCallRecord> calls;
  return calls;
}

// Clearing the recorded calls does not reset this count, so it only grows and a caller has to
// compare two readings.
int32_t StateChanges = 0;

// The entry pointer is stored, not copied, so pass a string literal. At most twelve arguments fit
// a record, and VGFX_BlitFX uses all twelve. The count goes by name: an entry starting with
// "VGFX_Set" raises it, a blit does not.
void Record(const char* entry, std::initializer_list<intptr_t> args) {
  if (std::string_view(entry).starts_with("VGFX_Set")) ++StateChanges;
  RasterCallRecord r{entry, 0, {}};
  for (intptr_t a : args) r.args[r.count++] = a;
  Calls().push_back(r);
}

intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

extern "C" {

QZ_API int32_t RecordedCallCount() { return int32_t(Calls().size()); }
// The pointer leads into the vector, so it holds only until the next recorded call or a clear.
QZ_API const RasterCallRecord* RecordedCall(int32_t index) {
  return index >= 0 && index < int32_t(Calls().size()) ? &Calls()[size_t(index)] : nullptr;
}
QZ_API void ClearRecordedCalls() { Calls().clear(); }

QZ_API int32_t VGFX_StateChanges(void) { return StateChanges; }

QZ_API void VGFX_SetBuffer(void* pixels, int32_t pitch, int32_t format) {
  Record("VGFX_SetBuffer", {P(pixels), pitch, format});
}
QZ_API void VGFX_SetSrcBuffer(void* pixels, int32_t pitch, int32_t format) {
  Record("VGFX_SetSrcBuffer", {P(pixels), pitch, format});
}
QZ_API void VGFX_SetSrcBlendBuffer(void* pixels, int32_t pitch, int32_t format) {
  Record("VGFX_SetSrcBlendBuffer", {P(pixels), pitch, format});
}
QZ_API void VGFX_SetBufferViewPort(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Record("VGFX_SetBufferViewPort", {left, top, right, bottom});
}
QZ_API int32_t VGFX_Blit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, int32_t mask,
                         int32_t mode) {
  Record("VGFX_Blit", {left, top, right, bottom, x, y, mask, mode});
  return 1;
}
QZ_API int32_t VGFX_BlitFX(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y, int32_t mode,
                           int32_t mask, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  Record("VGFX_BlitFX", {left, top, right, bottom, x, y, mode, mask, p1, p2, p3, p4});
  return 1;
}

}  // extern "C"
