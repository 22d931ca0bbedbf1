// The SDL2 back end on a virtual X display, through the library's own
// functions: real windows, synthetic events reaching the mouse and the key
// table, and presented screens read back from the X server.
#include <SDL.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_strings.h"
#include "qz_system.h"

#include "tests/platform/platform_fixture.h"
#include "tests/platform/sdl/window_pixels.h"

using namespace qz::test;

namespace {

// Runs the library against real SDL windows: it calls the window, mouse and key functions or
// queues SDL events, then compares the result with what SDL, the library or the X server reports.
// Each test opens the memory manager and allocates a window record, which MakeWindow fills with
// the newest handle. Queued events have no effect until QzWin_PumpEvents hands them on, so a pump
// stands between each push and its check. Presented pixels are read back from the window with
// retries, because they may arrive late.
class SdlBackEnd : public ::testing::Test {
 protected:
  // Done once, before the first window is made. Nothing here restores the headless back end, so a
  // test that expects it as the default cannot follow in the same process.
  static void SetUpTestSuite() { ASSERT_EQ(QzPlatform_SetBackEnd(QZ_BACKEND_SDL), QZ_OK) << SDL_GetError(); }
  void SetUp() override {
    // The manager must be open before the record can be allocated, and TearDown closes it last.
    VM_OpenMemoryManager(32);
    window = VM_Alloc(sizeof(WindowRecord));
  }
  void TearDown() override {
    // Uses the list and not the record, which holds just the last handle: the presenting test
    // makes four windows.
    for (int32_t h : windows) QzWin_Destroy(h);
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
  // A window on the SDL back end, away from the pointer (which starts in the
  // middle of the screen), with its handle in the window record.
  int32_t MakeWindow(int32_t width, int32_t height) {
    int32_t hwnd = QzWin_Create("qz test", 20, 20, width, height);
    EXPECT_GT(hwnd, 0);
    windows.push_back(hwnd);
    record()->hwnd = hwnd;
    QzWin_PumpEvents(hwnd, nullptr);  // whatever the display sent while mapping it
    return hwnd;
  }
  WindowRecord* record() { return static_cast<WindowRecord*>(VM_BankPtr(window)); }
  SDL_Window* Native(int32_t hwnd) { return static_cast<SDL_Window*>(QzWin_GetNativeWindow(hwnd)); }

  int32_t window = 0;
  std::vector<int32_t> windows;
};

TEST_F(SdlBackEnd, WindowsAreRealAndFollowTheWindowFunctions) {
  ASSERT_EQ(QzPlatform_GetBackEnd(), QZ_BACKEND_SDL);
  int32_t hwnd = MakeWindow(200, 150);
  SDL_Window* native = Native(hwnd);
  ASSERT_NE(native, nullptr);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ(w, 200) << "no window manager, so no frame: the client is the outer size";
  EXPECT_EQ(h, 150);

  // The changes go through the library and are then read from both SDL and the library, so a value
  // merely remembered in the record would not be enough.
  QZ_PositionWindow(window, 100, 60);
  QZ_SizeWindow(window, 320, 240);
  SDL_GetWindowPosition(native, &x, &y);
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(QZ_GetWindowX(window), 100);
  EXPECT_EQ(QZ_GetWindowY(window), 60);
  EXPECT_EQ(QZ_GetWindowWidth(window), 320);
  EXPECT_EQ(QZ_GetWindowHeight(window), 240);

  // A move made outside the library is what the next query reports.
  SDL_SetWindowPosition(native, 30, 40);
  EXPECT_EQ(QZ_GetWindowX(window), 30);
  EXPECT_EQ(QZ_GetWindowY(window), 40);

  // Takes the window handle itself, where the functions above take the record.
  EXPECT_NE(QZ_ShapeHWND(hwnd, 10, 20, 300, 200), 0);
  SDL_GetWindowPosition(native, &x, &y);
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 300, 200}));

  const int32_t title = VM_NewQZStr(16);
  VM_PeekMemToStr(title, "Level 3", 0);
  QZ_SetWindowTitle(window, title);
  EXPECT_STREQ(SDL_GetWindowTitle(native), "Level 3");
  // Created with 4 though the title has 7 characters: reading back all of "Level 3" shows that
  // this number does not cut the title short.
  const int32_t back = VM_NewQZStr(4);
  QZ_GetWindowTitle(window, back);
  EXPECT_EQ(std::string(VM_StrFirstChrPtr(back), size_t(VM_StrLen(back))), "Level 3");

  // The usable area can be smaller than the screen, so the expected size is asked of SDL and not
  // fixed here.
  SDL_Rect area{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0);
  QZ_FullScreenWindow(window);
  EXPECT_EQ(QZ_GetWindowWidth(window), area.w);
  EXPECT_EQ(QZ_GetWindowHeight(window), area.h);

  int32_t cw = 0, ch = 0;
  ASSERT_EQ(QzWin_GetClientSize(hwnd, &cw, &ch), QZ_OK);
  EXPECT_EQ(cw, area.w);
}

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// value on error, so a dropped event is a failure too. The assertion leaves this helper only; the
// calling test goes on.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The events a window's user makes, as SDL queues them for the window id.
void PushMotion(uint32_t id, int32_t dx, int32_t dy) {
  // Just the relative movement is filled in. The absolute position stays 0, so a mouse that
  // followed it would give wrong numbers.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  Push(e);
}

void PushWheel(uint32_t id, int32_t notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = id;
  e.wheel.y = notches;
  Push(e);
}

void PushButton(uint32_t id, uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = id;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  Push(e);
}

// The key symbol is left at 0, so the key has to be recognised by its scan code, which names a
// place on the keyboard and not a letter.
void PushKey(uint32_t id, SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = id;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  Push(e);
}

void PushWindowEvent(uint32_t id, SDL_WindowEventID event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = event;
  Push(e);
}

TEST_F(SdlBackEnd, EventsReachTheMouseTheKeyTableAndTheCloseCount) {
  int32_t hwnd = MakeWindow(160, 120);
  const uint32_t id = SDL_GetWindowID(Native(hwnd));
  QzMouseDevice* device = QzMouse_CreateSoftware();
  QzKeyboardDevice* keyboard = QzKeyboard_CreateSoftware();
  // The key function checked below takes no device, so this keyboard is made the current one.
  QzKeyboard_SetCurrent(keyboard);
  const int32_t mouse = VM_Alloc(sizeof(MouseRecord));
  auto* m = static_cast<MouseRecord*>(VM_BankPtr(mouse));
  m->width = 640;
  m->height = 480;
  // Far enough from the edges of 640 x 480 that the movements below do not reach one.
  m->x = 100;
  m->y = 100;
  m->deviceReady = 1;
  m->device = device;
  ASSERT_EQ(QZ_MouseAquire(mouse), 1);
  // Movement is used up by a read, so real pointer movement would otherwise be added to the
  // numbers expected below.
  QZ_MouseUpdateInputState(mouse);  // drop anything real

  // The two motions add up to 20 and -5, which takes the mouse from 100, 100 to 120, 95.
  PushMotion(id, 15, -4);
  PushMotion(id, 5, -1);
  PushWheel(id, 2);
  PushButton(id, SDL_BUTTON_LEFT, true);
  // SDL numbers the middle button 2, but the library reports it as bit 2: with the left button in
  // bit 0 that makes 1 + 4 = 5.
  PushButton(id, SDL_BUTTON_MIDDLE, true);
  PushKey(id, SDL_SCANCODE_F7, true);
  PushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);

  // The pump adds the request to the record, and QZ_GetWindowClose takes it from there: 1 on the
  // first call, 0 on the next.
  EXPECT_EQ(QzWin_PumpEvents(hwnd, &record()->closeRequests), 1);
  EXPECT_EQ(QZ_GetWindowClose(window), 1);
  EXPECT_EQ(QZ_GetWindowClose(window), 0);

  ASSERT_EQ(QZ_MouseUpdateInputState(mouse), 1);
  EXPECT_EQ(QZ_MouseX(mouse), 120);
  EXPECT_EQ(QZ_MouseY(mouse), 95);
  EXPECT_EQ(QZ_MouseMoveX(mouse), 20);
  EXPECT_EQ(QZ_MouseMoveZ(mouse), 240) << "two notches of 120";
  EXPECT_EQ(QZ_MouseButton(mouse), 5) << "primary and middle";
  EXPECT_EQ(QZ_KeyStateFKEYS(), 7);

  // Letting go of the left button leaves the middle one, 5 - 1 = 4. The movement is 0 because the
  // previous update has used it up.
  PushButton(id, SDL_BUTTON_LEFT, false);
  PushKey(id, SDL_SCANCODE_F7, false);
  QzWin_PumpEvents(hwnd, &record()->closeRequests);
  ASSERT_EQ(QZ_MouseUpdateInputState(mouse), 1);
  EXPECT_EQ(QZ_MouseButton(mouse), 4);
  EXPECT_EQ(QZ_MouseMoveX(mouse), 0);
  EXPECT_EQ(QZ_KeyStateFKEYS(), 0);

  // Focus going elsewhere loses the mouse (one poll, acquired again) and lets go of every key.
  QzKeyboard_SetKey(keyboard, QZ_KEY_F2, 1);
  PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
  QzWin_PumpEvents(hwnd, nullptr);
  // Taken before the failing poll, so that the check depends on the one added failure and not on
  // how many came earlier.
  const int32_t failures = QZ_WindowDebug(111);
  EXPECT_EQ(QZ_MouseUpdateInputState(mouse), 0);
  EXPECT_EQ(QZ_WindowDebug(111), failures + 1);
  EXPECT_EQ(QZ_MouseUpdateInputState(mouse), 1);
  EXPECT_EQ(QZ_KeyStateFKEYS(), 0);

  QzKeyboard_SetCurrent(nullptr);
  keyboard->vtbl->Release(keyboard);
  device->vtbl->Release(device);
}

TEST_F(SdlBackEnd, ScanCodesMapToTheKeyboardStatesCodes) {
  int32_t hwnd = MakeWindow(64, 64);
  // Not made current, unlike in the test above: the states are read from the device itself, and
  // the keys must arrive all the same.
  QzKeyboardDevice* keyboard = QzKeyboard_CreateSoftware();
  struct Case {
    SDL_Scancode sdl;
    int32_t code;
  };
  std::vector<Case> cases = {
      {SDL_SCANCODE_ESCAPE, QZ_KEY_ESCAPE},
      {SDL_SCANCODE_RETURN, QZ_KEY_RETURN},
      {SDL_SCANCODE_SPACE, QZ_KEY_SPACE},
      {SDL_SCANCODE_UP, QZ_KEY_UP},
      {SDL_SCANCODE_DOWN, QZ_KEY_DOWN},
      {SDL_SCANCODE_LEFT, QZ_KEY_LEFT},
      {SDL_SCANCODE_RIGHT, QZ_KEY_RIGHT},
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},
  };
  // Both numberings run on from F1 to F10, so 0x3B + 9 = 0x44 agrees with the F10 entry above. F11
  // and F12 break the run at 0x57 and are listed by hand.
  for (int i = 0; i < 10; ++i) cases.push_back({SDL_Scancode(SDL_SCANCODE_F1 + i), 0x3B + i});
  for (int i = 0; i < 26; ++i) {  // every letter, by the rows of the keyboard
    // SDL numbers letters by the alphabet, the keyboard state by rows, with gaps between them:
    // 0x19 ends the first row and 0x1E starts the second. For 'q' the SDL code is A + 16, paired
    // with 0x10.
    static const char* kRows = "qwertyuiopasdfghjklzxcvbnm";
    static const int kCodes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                                 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    cases.push_back({SDL_Scancode(SDL_SCANCODE_A + (kRows[i] - 'a')), kCodes[i]});
  }
  for (int i = 0; i < 9; ++i) cases.push_back({SDL_Scancode(SDL_SCANCODE_1 + i), 0x02 + i});
  const uint32_t id = SDL_GetWindowID(Native(hwnd));
  for (const Case& c : cases) {
    PushKey(id, c.sdl, true);
    QzWin_PumpEvents(hwnd, nullptr);
    uint8_t states[QZ_KEY_COUNT];
    ASSERT_EQ(keyboard->vtbl->GetDeviceState(keyboard, sizeof states, states), QZ_OK);
    // Looks through the whole table, so a key that sets a second entry is caught, as is one still
    // down from the round before.
    for (int k = 0; k < QZ_KEY_COUNT; ++k) {
      ASSERT_EQ(states[k], k == c.code ? QZ_KEY_DOWN_BIT : 0) << SDL_GetScancodeName(c.sdl) << " at " << k;
    }
    PushKey(id, c.sdl, false);
    QzWin_PumpEvents(hwnd, nullptr);
  }
  keyboard->vtbl->Release(keyboard);
}

// What a stored pixel shows: each channel widened to 8 bits by repeating its bits.
uint32_t Shown(int32_t format, uint32_t v) {
  // Blue 10 of 5 bits becomes 80 | 80 >> 5 = 82, and the full 31 becomes 248 | 7 = 255, so the
  // brightest value stays fully bright.
  auto widen = [](uint32_t c, int bits) {
    uint32_t out = c << (8 - bits);
    return (out | out >> bits) & 0xFF;
  };
  switch (format) {
    // Red needs no mask because raw values of this format are kept to 16 bits. The next format
    // masks it, since its red starts one bit lower and bit 15 carries no colour.
    case 1: return widen(v >> 11, 5) << 16 | widen((v >> 5) & 63, 6) << 8 | widen(v & 31, 5);
    case 2: return widen((v >> 10) & 31, 5) << 16 | widen((v >> 5) & 31, 5) << 8 | widen(v & 31, 5);
    default: return v & 0xFFFFFF;
  }
}

// The window shows what was presented once the X server has it; a present may take a moment.
bool Eventually(const std::function<bool()>& shown) {
  // Fifty tries 20 ms apart give up after about a second. Nothing is pumped here, so the condition
  // passed in has to do that itself.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (shown()) return true;
    SDL_Delay(20);
  }
  return false;
}

TEST_F(SdlBackEnd, PresentedScreensAreShownPixelForPixel) {
  constexpr int32_t kWidth = 64, kHeight = 48;
  for (int32_t format : {1, 2, 3, 4}) {
    SCOPED_TRACE(format);
    int32_t hwnd = MakeWindow(kWidth, kHeight);
    DisplayPtr display(QzDisplay_CreateSoftware(format));
    SurfacePtr screen = MakeSurface(display.get(), kWidth, kHeight);
    std::vector<uint32_t> raw, expected;
    const uint32_t mask = format <= 2 ? 0xFFFF : 0xFFFFFF;
    for (int32_t i = 0; i < kWidth * kHeight; ++i) {
      // The product wraps at 32 bits, which unsigned arithmetic allows, and scatters neighbouring
      // values so that shifted or swapped pixels stand out. With a 16-bit mask, pixel 0 is 0 and
      // pixel 1 is 0x6EF3.
      uint32_t v = (uint32_t(i) * 2654435761u >> 7) & mask;
      if (format == 2) v &= 0x7FFF;
      raw.push_back(v);
      expected.push_back(Shown(format, v));
    }
    WriteRaw(screen.get(), kWidth, raw);
    ASSERT_EQ(QzWin_Present(hwnd, screen.get()), QZ_OK);
    std::vector<uint32_t> seen;
    // Each try reads the window afresh into seen, so after a failure it holds the last picture for
    // the report below.
    EXPECT_TRUE(Eventually([&] {
      QzWin_PumpEvents(hwnd, nullptr);
      seen = qz::test::ReadWindowPixels(Native(hwnd), kWidth, kHeight);
      return seen == expected;
    }));
    // A failed read gives an empty vector, and the loop below would then find nothing wrong.
    ASSERT_EQ(seen.size(), expected.size());
    int wrong = 0;
    // Stops after five wrong pixels per format, as a broken format could otherwise report all
    // 3072.
    for (size_t i = 0; i < seen.size() && wrong < 5; ++i) {
      if (seen[i] != expected[i]) {
        ++wrong;
        ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": " << std::hex << seen[i] << " shown, "
                      << expected[i] << " presented (raw " << raw[i] << ")";
      }
    }
  }
}

TEST_F(SdlBackEnd, AScreenIsScaledToItsWindow) {
  int32_t hwnd = MakeWindow(160, 120);
  DisplayPtr display(QzDisplay_CreateSoftware(4));
  SurfacePtr screen = MakeSurface(display.get(), 4, 2);
  const std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                         0x808080, 0x123456, 0xFEDCBA, 0x000000};
  WriteRaw(screen.get(), 4, colours);
  ASSERT_EQ(QzWin_Present(hwnd, screen.get()), QZ_OK);
  // Each surface pixel covers a 40 x 60 block: its middle shows the pixel's colour.
  std::vector<uint32_t> seen;
  auto middles = [&] {
    std::vector<uint32_t> out;
    // Pixel 5 lies in the second row and second column of blocks: row 60 + 30 = 90, column 40 + 20
    // = 60, index 90 * 160 + 60 = 14460. Staying away from the block edges keeps blending between
    // neighbours out of the comparison.
    for (int i = 0; i < 8; ++i) out.push_back(seen.at(size_t((i / 4 * 60 + 30) * 160 + i % 4 * 40 + 20)));
    return out;
  };
  EXPECT_TRUE(Eventually([&] {
    QzWin_PumpEvents(hwnd, nullptr);
    seen = qz::test::ReadWindowPixels(Native(hwnd), 160, 120);
    // The size is tested first because at() throws when the read came back empty.
    return seen.size() == 160 * 120 && middles() == colours;
  }));
  ASSERT_EQ(seen.size(), 160u * 120u);
  EXPECT_EQ(middles(), colours);
}

}  // namespace
