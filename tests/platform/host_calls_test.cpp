// The host-facing calls of the headless platform: back end choice, the event
// pump and close requests, presenting, sizes, and the software keyboard.
#include <gtest/gtest.h>
#include <vector>

#include "qz_platform.h"

#include "tests/platform/platform_fixture.h"

using namespace qz::test;

namespace {

// Drives the headless platform through its C calls and checks the return codes and the values
// written back. Each HostWindow test gets a fresh 320 x 240 window, destroyed in TearDown;
// software displays and surfaces come from the shared helpers and release themselves. The chosen
// back end and the current keyboard are shared by the whole process, so this first test needs a
// process in which no other back end has been chosen. Objects called foreign carry a copy of a
// real function table: their calls can be made, yet the platform must tell them from its own.
TEST(BackEnd, HeadlessIsTheDefaultAndUnknownChoicesAreRefused) {
  EXPECT_EQ(QzPlatform_GetBackEnd(), QZ_BACKEND_HEADLESS);
  EXPECT_EQ(QzPlatform_SetBackEnd(7), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzPlatform_SetBackEnd(QZ_BACKEND_BROWSER), QZ_ERR_UNSUPPORTED) << "built for WebAssembly only";
  EXPECT_EQ(QzPlatform_GetBackEnd(), QZ_BACKEND_HEADLESS);
  EXPECT_EQ(QzPlatform_SetBackEnd(QZ_BACKEND_HEADLESS), QZ_OK);
  EXPECT_EQ(QzPlatform_GetBackEnd(), QZ_BACKEND_HEADLESS);
}

class HostWindow : public ::testing::Test {
 protected:
  void TearDown() override { QzWin_Destroy(hwnd); }
  int32_t hwnd = QzWin_Create("host", 10, 10, 320, 240);
};

TEST_F(HostWindow, ThePumpHandsOutEachWindowsCloseRequestsOnce) {
  int32_t other = QzWin_Create("other", 0, 0, 8, 8);
  QzWin_PostClose(hwnd);
  QzWin_PostClose(other);
  QzWin_PostClose(hwnd);
  QzWin_PostClose(0);
  // Starting at 5 shows that the pump adds to the caller's count instead of overwriting it: two
  // requests for this window give 5 + 2 = 7, while the one for the other window stays queued.
  int32_t requests = 5;
  EXPECT_EQ(QzWin_PumpEvents(hwnd, &requests), 2);
  EXPECT_EQ(requests, 7);
  EXPECT_EQ(QzWin_PumpEvents(hwnd, &requests), 0);
  EXPECT_EQ(QzWin_PumpEvents(other, nullptr), 1) << "null drops them";
  EXPECT_EQ(QzWin_PumpEvents(other, &requests), 0);
  // The return value still tells of the one new request, though the caller's count has no room to
  // grow.
  requests = INT32_MAX;
  QzWin_PostClose(hwnd);
  EXPECT_EQ(QzWin_PumpEvents(hwnd, &requests), 1);
  EXPECT_EQ(requests, INT32_MAX) << "the count saturates";
  EXPECT_EQ(QzWin_PumpEvents(0, &requests), 0);
  QzWin_Destroy(other);
}

TEST_F(HostWindow, SizesOfWindowsAndSurfaces) {
  int32_t width = 0, height = 0;
  ASSERT_EQ(QzWin_GetClientSize(hwnd, &width, &height), QZ_OK);
  EXPECT_EQ(width, 320) << "headless windows have no frame";
  EXPECT_EQ(height, 240);
  EXPECT_EQ(QzWin_GetClientSize(0, &width, &height), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzWin_GetClientSize(hwnd, nullptr, &height), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzWin_GetNativeWindow(hwnd), nullptr);

  DisplayPtr display(QzDisplay_CreateSoftware(1));
  // An odd size would give away a width or height rounded up to some alignment.
  SurfacePtr screen = MakeSurface(display.get(), 33, 17);
  ASSERT_EQ(QzSurface_GetSize(screen.get(), &width, &height), QZ_OK);
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 17);
  // The copy has the same functions at another address, so the refusal cannot come from a null or
  // empty table.
  QzSurfaceVtbl table = *screen->vtbl;
  QzSurface foreign{&table};
  EXPECT_EQ(QzSurface_GetSize(&foreign, &width, &height), QZ_ERR_INVALID_OBJECT);
  EXPECT_EQ(QzSurface_GetSize(nullptr, &width, &height), QZ_ERR_INVALID_OBJECT);
}

TEST_F(HostWindow, PresentingChecksTheWindowAndTheSurface) {
  DisplayPtr display(QzDisplay_CreateSoftware(4));
  SurfacePtr screen = MakeSurface(display.get(), 16, 16);
  EXPECT_EQ(QzWin_Present(hwnd, screen.get()), QZ_OK);
  EXPECT_EQ(QzWin_Present(0, screen.get()), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzWin_Present(hwnd, nullptr), QZ_ERR_INVALID_OBJECT);
  QzLockedRect locked{};
  // The lock is held across the next present. That Unlock then succeeds shows the refused present
  // did not release it, and the last present shows that busy is a passing state.
  ASSERT_EQ(screen->vtbl->Lock(screen.get(), &locked, QZ_LOCK_WAIT), QZ_OK);
  EXPECT_EQ(QzWin_Present(hwnd, screen.get()), QZ_ERR_SURFACE_BUSY) << "a locked surface stays locked";
  EXPECT_EQ(screen->vtbl->Unlock(screen.get()), QZ_OK);
  EXPECT_EQ(QzWin_Present(hwnd, screen.get()), QZ_OK);
}

TEST(Keyboard, StatesHaveTheHighBitOfEachKeyDown) {
  QzKeyboardDevice* k = QzKeyboard_CreateSoftware();
  ASSERT_NE(k, nullptr);
  // The 0xEE filling proves that a read writes all the bytes, with 0 for keys that are up, and not
  // just those of pressed keys.
  std::vector<uint8_t> state(QZ_KEY_COUNT, 0xEE);
  ASSERT_EQ(k->vtbl->GetDeviceState(k, QZ_KEY_COUNT, state.data()), QZ_OK);
  EXPECT_EQ(state, std::vector<uint8_t>(QZ_KEY_COUNT, 0));
  QzKeyboard_SetKey(k, QZ_KEY_SPACE, 1);
  // Any nonzero value means down: the 5 must read back as the down bit, not as 5.
  QzKeyboard_SetKey(k, QZ_KEY_DOWN, 5);
  QzKeyboard_SetKey(k, QZ_KEY_A, 1);
  QzKeyboard_SetKey(k, QZ_KEY_A, 0);
  // One below the range, the first code past it and the largest value: the loop below would find a
  // stray byte if one of them were wrapped or clamped into the table.
  for (int32_t bad : {-1, QZ_KEY_COUNT, INT32_MAX}) QzKeyboard_SetKey(k, bad, 1);
  ASSERT_EQ(k->vtbl->GetDeviceState(k, QZ_KEY_COUNT, state.data()), QZ_OK);
  for (int code = 0; code < QZ_KEY_COUNT; ++code) {
    EXPECT_EQ(state[code], code == QZ_KEY_SPACE || code == QZ_KEY_DOWN ? QZ_KEY_DOWN_BIT : 0) << code;
  }
  EXPECT_EQ(k->vtbl->GetDeviceState(k, 255, state.data()), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(k->vtbl->GetDeviceState(k, QZ_KEY_COUNT, nullptr), QZ_ERR_INVALID_PARAMS);

  // Copied while k is alive, since the second Release below has to be reached without reading the
  // function table through k.
  QzKeyboardDeviceVtbl table = *k->vtbl;
  QzKeyboardDevice foreign{&table};
  EXPECT_EQ(table.GetDeviceState(&foreign, QZ_KEY_COUNT, state.data()), QZ_ERR_INVALID_OBJECT);
  QzKeyboard_SetKey(&foreign, QZ_KEY_A, 1);  // not ours: ignored
  QzKeyboard_SetKey(nullptr, QZ_KEY_A, 1);

  EXPECT_EQ(QzKeyboard_GetCurrent(), nullptr);
  QzKeyboard_SetCurrent(&foreign);
  EXPECT_EQ(QzKeyboard_GetCurrent(), &foreign);
  // Made current again so that the release can be seen to clear the current keyboard.
  QzKeyboard_SetCurrent(k);
  EXPECT_EQ(k->vtbl->Release(k), 0u);
  EXPECT_EQ(QzKeyboard_GetCurrent(), nullptr);
  EXPECT_EQ(table.Release(k), 0u) << "a released keyboard is refused";
}

}  // namespace
