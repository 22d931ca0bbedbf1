// Uses each installed library once: the VM library finds the raster library
// beside itself, the raster library draws into a buffer, and the platform
// library makes a software screen.
#include <cstdint>
#include <cstdio>

#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_vgfx.h"

int main() {
  int failures = 0;
  auto expect = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "consumer: %s\n", what);
      ++failures;
    }
  };

  expect(VM_OpenMemoryManager(16) == 1, "libQZ_VM.so did not load the raster library beside it");
  const int32_t bank = VM_Alloc(8);
  expect(bank > 0 && VM_BankSize(bank) == 8, "no bank");
  VM_FreeALLBanks();
  VM_CloseMemoryManager();

  uint32_t pixels[4 * 4] = {};
  VGFX_SetBuffer(pixels, 4 * 4, 4);
  VGFX_SetBufferViewPort(0, 0, 4, 4);
  VGFX_Box(1, 1, 3, 3, 0x123456, VGFX_MODE_FILLED);
  expect(VGFX_Point(2, 2) == 0x123456 && VGFX_Point(0, 0) == 0, "the raster library did not draw the box");

  QzDisplay* display = QzDisplay_CreateSoftware(4);
  QzSurface* screen = nullptr;
  expect(display && QzDisplay_CreateScreen(display, 8, 8, &screen) == QZ_OK && screen, "no software screen");
  if (screen) screen->vtbl->Release(screen);
  if (display) display->vtbl->Release(display);

  if (!failures) std::puts("consumer: ok");
  return failures ? 1 : 0;
}
