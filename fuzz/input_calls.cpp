// The window and mouse functions on random banks: the input is a script of
// calls on a pool of bank numbers (window and mouse records, banks too short
// for either, strings and other typed banks, a freed number, 0, numbers past
// the table and negative ones) with random numbers, and random results from a
// fake mouse device and keyboard. Records hold live, destroyed or made-up
// window handles. After every call, a guard bank beside the pool must be
// untouched and every string must keep its length within its capacity.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_strings.h"
#include "qz_system.h"

#include "fuzz/fresh_library.h"

namespace {

constexpr int32_t kGuardSize = 64;
constexpr uint8_t kGuardByte = 0xA5;

struct Script {
  FuzzedDataProvider input;

  uint8_t Byte() { return input.ConsumeIntegral<uint8_t>(); }
  bool More() { return input.remaining_bytes() > 0; }
  // Small values most of the time, the edges of int32 now and then.
  int32_t Number() {
    static const int32_t kEdges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 639, 640, INT32_MAX - 1, INT32_MAX};
    const uint8_t pick = Byte();
    if (pick < 150) return int32_t(pick % 50) - 10;
    if (pick < 220) return kEdges[pick % (sizeof kEdges / sizeof kEdges[0])];
    return input.ConsumeIntegral<int32_t>();
  }
};

Script* script = nullptr;  // the fakes draw their results from the running script

struct FakeMouse {
  QzMouseDevice base{&kVtbl};
  static uint32_t Release(QzMouseDevice*) { return 0; }
  static int32_t Acquire(QzMouseDevice*) { return script->Number(); }
  static int32_t GetDeviceState(QzMouseDevice*, uint32_t size, void* state) {
    static const int32_t kResults[] = {
        QZ_OK, 1, QZ_ERR_NOT_ACQUIRED, QZ_ERR_INPUT_LOST, QZ_ERR_GENERIC, QZ_ERR_INVALID_PARAMS};
    const int32_t hr = kResults[script->Byte() % 6];
    if (hr >= 0) {
      int32_t moves[3] = {script->Number(), script->Number(), script->Number()};
      std::memcpy(state, moves, sizeof moves);
      uint8_t* buttons = static_cast<uint8_t*>(state) + sizeof moves;
      for (int k = 0; k < 4; ++k) buttons[k] = script->Byte();
      (void)size;
    }
    return hr;
  }
  static constexpr QzMouseDeviceVtbl kVtbl = {Release, Acquire, GetDeviceState};
};

struct FakeKeyboard {
  QzKeyboardDevice base{&kVtbl};
  static uint32_t Release(QzKeyboardDevice*) { return 0; }
  static int32_t GetDeviceState(QzKeyboardDevice*, uint32_t size, void* state) {
    if (script->Byte() % 4 == 0) return QZ_ERR_INPUT_LOST;
    auto* keys = static_cast<uint8_t*>(state);
    std::memset(keys, 0, size);
    for (int n = script->Byte() % 4; n > 0; --n) keys[script->Byte() % size] = script->Byte();
    return QZ_OK;
  }
  static constexpr QzKeyboardDeviceVtbl kVtbl = {Release, GetDeviceState};
};

FakeMouse fakeMouse;
FakeKeyboard fakeKeyboard;

struct Pool {
  std::vector<int32_t> banks;
  std::vector<int32_t> strings;
  std::vector<int32_t> hwnds;  // live and destroyed
  int32_t handleBase = 0;      // the handle before this input's first window
  int32_t guard = 0;

  int32_t Pick(Script& s) {
    const uint8_t pick = s.Byte();
    switch (pick % 16) {
      case 12: return 0;
      case 13: return VM_MMCacheSize() + pick;
      case 14: return -1 - pick;
      case 15: return guard;
      default: return banks[pick % banks.size()];
    }
  }
  int32_t Hwnd(Script& s) {
    const uint8_t pick = s.Byte();
    return pick < 200 ? hwnds[pick % hwnds.size()] : MadeUp(s.Number());
  }
  // Handles count up over the whole process and are never reused, so a
  // made-up positive number counts from this input's first window: it names
  // the same window, or none, whatever inputs ran before. Numbers past the top
  // wrap to handles of earlier inputs, which are all destroyed.
  int32_t MadeUp(int32_t number) const {
    if (number <= 0) return number;
    const int32_t room = INT32_MAX - handleBase;
    return number <= room ? handleBase + number : number - room;
  }
};

void FillWindow(WindowRecord* w, Pool& pool, Script& s) {
  w->hwnd = pool.Hwnd(s);
  w->closeRequests = s.Number();
  w->placement.normal = {s.Number(), s.Number(), s.Number(), s.Number()};
}

void FillMouse(MouseRecord* m, Script& s) {
  m->width = s.Number();
  m->height = s.Number();
  m->deviceReady = s.Byte() % 4 != 0;
  m->device = s.Byte() % 8 ? &fakeMouse.base : nullptr;
  m->positionHeld = s.Byte() % 4 == 0;
  m->x = s.Number();
  m->y = s.Number();
  m->acquired = s.Byte() % 2;
}

void Call(Pool& pool, Script& s) {
  const int32_t b = pool.Pick(s);
  switch (s.Byte() % 30) {
    case 0: QZ_PositionWindow(b, s.Number(), s.Number()); break;
    case 1: QZ_SizeWindow(b, s.Number(), s.Number()); break;
    case 2: QZ_CenterWindow(b); break;
    case 3: QZ_FullScreenWindow(b); break;
    case 4:
      QZ_GetWindowX(b);
      QZ_GetWindowY(b);
      break;
    case 5:
      QZ_GetWindowWidth(b);
      QZ_GetWindowHeight(b);
      break;
    case 6:
      QZ_GetWindowHandle(b);
      QZ_GetWindowClose(b);
      break;
    case 7: QZ_GetWindowTitle(b, pool.Pick(s)); break;
    case 8: QZ_SetWindowTitle(b, pool.Pick(s)); break;
    case 9: QZ_PositionHWND(pool.Hwnd(s), s.Number(), s.Number()); break;
    case 10:
      QZ_GetHWNDX(pool.Hwnd(s));
      QZ_GetHWNDY(pool.Hwnd(s));
      break;
    case 11: QZ_ShapeHWND(pool.Hwnd(s), s.Number(), s.Number(), s.Number(), s.Number()); break;
    case 12: QZ_MouseAquire(b); break;
    case 13:
    case 14: QZ_MouseUpdateInputState(b); break;
    case 15:
      QZ_MouseX(b);
      QZ_MouseY(b);
      QZ_MouseZ(b);
      break;
    case 16:
      QZ_MouseMoveX(b);
      QZ_MouseMoveY(b);
      QZ_MouseMoveZ(b);
      break;
    case 17: QZ_MouseButton(b); break;
    case 18:
      QzKeyboard_SetCurrent(s.Byte() % 2 ? &fakeKeyboard.base : nullptr);
      QZ_KeyStateFKEYS();
      break;
    case 19:
      QZ_WindowDebug(s.Number());
      QZ_WindowDebug2(s.Number());
      break;
    case 20: QzWin_PostClose(pool.Hwnd(s)); break;
    case 21:
      if (void* w = VM_BankPtr(b); w && VM_BankSize(b) >= int32_t(sizeof(WindowRecord)))
        QzWin_PumpEvents(pool.Hwnd(s), &static_cast<WindowRecord*>(w)->closeRequests);
      break;
    case 22:
      if (pool.hwnds.size() < 64)
        pool.hwnds.push_back(QzWin_Create("fuzz", s.Number(), s.Number(), s.Number(), s.Number()));
      break;
    case 23: QzWin_Destroy(pool.Hwnd(s)); break;
    case 24: QzWin_SetScreenArea(s.Number(), s.Number()); break;
    case 25:
      if (b > 0 && b != pool.guard) VM_Free(b);
      break;
    case 26:
    case 27: {  // refill a record, of either kind, in whatever bank is big enough
      void* data = VM_BankPtr(b);
      if (!data || b == pool.guard) break;
      if (s.Byte() % 2 && VM_BankSize(b) >= int32_t(sizeof(MouseRecord))) {
        FillMouse(static_cast<MouseRecord*>(data), s);
      } else if (VM_BankSize(b) >= int32_t(sizeof(WindowRecord))) {
        FillWindow(static_cast<WindowRecord*>(data), pool, s);
      }
      break;
    }
    default: {  // a title of random text, of any length up to a few thousand
      const std::string text = s.input.ConsumeRandomLengthString(3000);
      QzWin_SetWindowTextA(pool.Hwnd(s), text.c_str());
      break;
    }
  }
}

void Check(const Pool& pool) {
  const auto* guard = static_cast<const uint8_t*>(VM_BankPtr(pool.guard));
  for (int32_t i = 0; i < kGuardSize; ++i) {
    if (guard[i] != kGuardByte) __builtin_trap();
  }
  for (int32_t s : pool.strings) {
    if (VM_BankPtr(s) && VM_StrLen(s) > VM_StrBufferSize(s)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Script s{FuzzedDataProvider(data, size)};
  script = &s;
  qz::test::FreshLibrary(64);
  // The screen area an earlier input set is put back to the window service's own.
  static const int32_t screenWidth = QzWin_GetSystemMetrics(QZ_METRIC_FULLSCREEN_WIDTH);
  static const int32_t screenHeight = QzWin_GetSystemMetrics(QZ_METRIC_FULLSCREEN_HEIGHT);
  QzWin_SetScreenArea(screenWidth, screenHeight);
  Pool pool;
  pool.hwnds = {QzWin_Create("one", 5, 5, 301, 201), QzWin_Create("two", 0, 0, 0, 0), 0, -1};
  pool.handleBase = std::max(pool.hwnds[0] - 1, 0);
  QzWin_Destroy(pool.hwnds[1]);  // a stale handle
  pool.hwnds.push_back(QzWin_Create("three", -10, -10, 50, 50));
  const int32_t sizes[] = {int32_t(sizeof(WindowRecord)),
                           int32_t(sizeof(MouseRecord)),
                           int32_t(sizeof(WindowRecord)) - 1,
                           int32_t(sizeof(MouseRecord)) - 4,
                           8,
                           1};
  for (int32_t size : sizes) pool.banks.push_back(VM_Alloc(size));
  for (int32_t type : {9, 13}) pool.banks.push_back(VM_TypedAlloc(200, type, 0));
  for (int32_t capacity : {0, 10, 300}) {
    pool.strings.push_back(VM_NewQZStr(capacity));
    pool.banks.push_back(pool.strings.back());
  }
  const int32_t freed = VM_Alloc(200);
  VM_Free(freed);
  pool.banks.push_back(freed);
  pool.guard = VM_Alloc(kGuardSize);
  std::memset(VM_BankPtr(pool.guard), kGuardByte, kGuardSize);
  FillWindow(static_cast<WindowRecord*>(VM_BankPtr(pool.banks[0])), pool, s);
  FillMouse(static_cast<MouseRecord*>(VM_BankPtr(pool.banks[1])), s);

  for (int calls = 0; calls < 400 && s.More(); ++calls) {
    Call(pool, s);
    Check(pool);
  }

  QzKeyboard_SetCurrent(nullptr);
  for (int32_t hwnd : pool.hwnds) QzWin_Destroy(hwnd);
  // The script makes no banks, so a number it freed is still free.
  for (int32_t bank : pool.banks) {
    if (VM_BankPtr(bank)) VM_Free(bank);
  }
  VM_Free(pool.guard);
  script = nullptr;
  return 0;
}
