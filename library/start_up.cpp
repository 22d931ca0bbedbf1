// The library's start and stop: the bank table and the raster library.
#include "qz_memory.h"

#include "gfx/raster_loader.h"
#include "memory/bank_table.h"

extern "C" {

QZ_API int32_t VM_OpenMemoryManager(int32_t slots) {
  qz::memory::OpenBankTable(slots);
  return qz::gfx::RasterLoad();
}

QZ_API void VM_CloseMemoryManager(void) {
  qz::gfx::RasterUnload();
  qz::memory::CloseBankTable();
}

}  // extern "C"
