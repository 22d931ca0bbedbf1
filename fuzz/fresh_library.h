// Every fuzz input starts from a fresh library, so that what it does depends
// on that input alone: a crash reproduces when its artifact runs by itself,
// and a stored corpus replays the same way each time.
#ifndef QZ_FUZZ_FRESH_LIBRARY_H
#define QZ_FUZZ_FRESH_LIBRARY_H

#include <cstdint>

#include "qz_memory.h"

#include "gfx/raster_entries.h"
#include "gfx/raster_loader.h"
#include "memory/bank_table.h"

namespace qz::test {

// Starts the library once per process (with the raster library from the file
// named, when one is), then for every input frees the banks the last input
// left and opens a new bank table, which lets go of the library's own banks
// and gives out bank numbers from the start again. The raster library stays
// loaded: unloading it would unmap coverage counters the fuzzer still reads;
// the spans it keeps of the last figure filled (QZ_DrawShape draws them again)
// are emptied by a triangle of no area, which draws nothing.
// Returns whether the library (and the raster library asked for) started.
inline bool FreshLibrary(int32_t slots, const char* rasterFile = nullptr) {
  static const bool started = (VM_OpenMemoryManager(slots), !rasterFile || gfx::RasterLoadFrom(rasterFile) == 1);
  // A bank with references left needs one round for each; stop once a round frees none.
  for (int32_t left = VM_UsedBankQuantity(); left > 0;) {
    VM_FreeALLBanks();
    const int32_t now = VM_UsedBankQuantity();
    if (now >= left) break;
    left = now;
  }
  memory::OpenBankTable(slots);
  if (rasterFile && gfx::Raster.Triangle) gfx::Raster.Triangle(0, 0, 0, 0, 0, 0, 0);
  return started;
}

}  // namespace qz::test

#endif
