// The software keyboard: key states by scan code, set by the host and by the
// SDL back end's event pump; and the keyboard the library reads.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qz_platform.h"

#include "platform/input_feed.h"
#include "platform/live_objects.h"

namespace qz::platform {

namespace {

struct SoftwareKeyboard;

std::vector<SoftwareKeyboard*>& Keyboards() {  // every live keyboard, for the pump to feed
  static auto* keyboards = new std::vector<SoftwareKeyboard*>;
  return *keyboards;
}

QzKeyboardDevice* current = nullptr;

struct SoftwareKeyboard {
  QzKeyboardDevice base;  // first, so a QzKeyboardDevice* is a SoftwareKeyboard*
  uint32_t refs;
  uint8_t keys[QZ_KEY_COUNT];
  ~SoftwareKeyboard() {
    std::erase(Keyboards(), this);
    if (current == &base) current = nullptr;
  }
};

using LiveKeyboards = LiveObjects<SoftwareKeyboard>;

uint32_t KeyboardRelease(QzKeyboardDevice* self) { return LiveKeyboards::Release(self); }

int32_t KeyboardGetDeviceState(QzKeyboardDevice* self, uint32_t size, void* state) {
  SoftwareKeyboard* k = LiveKeyboards::Find(self);
  if (!k) return QZ_ERR_INVALID_OBJECT;
  if (!state || size != QZ_KEY_COUNT) return QZ_ERR_INVALID_PARAMS;
  std::memcpy(state, k->keys, QZ_KEY_COUNT);
  return QZ_OK;
}

constexpr QzKeyboardDeviceVtbl kKeyboardVtbl = {KeyboardRelease, KeyboardGetDeviceState};

void SetKey(SoftwareKeyboard* k, int32_t scanCode, bool down) {
  if (scanCode >= 0 && scanCode < QZ_KEY_COUNT) k->keys[scanCode] = down ? QZ_KEY_DOWN_BIT : 0;
}

}  // namespace

void FeedKey(int32_t scanCode, bool down) {
  for (SoftwareKeyboard* k : Keyboards()) SetKey(k, scanCode, down);
}

void FeedKeysReleased() {
  for (SoftwareKeyboard* k : Keyboards()) std::memset(k->keys, 0, sizeof k->keys);
}

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API QzKeyboardDevice* QzKeyboard_CreateSoftware(void) {
  SoftwareKeyboard* k = MakeFedDevice(Keyboards, [] {
    return new (std::nothrow) SoftwareKeyboard{{&kKeyboardVtbl}, 1, {}};
  });
  return k ? &k->base : nullptr;
}

QZ_API void QzKeyboard_SetKey(QzKeyboardDevice* keyboard, int32_t scanCode, int32_t down) {
  if (SoftwareKeyboard* k = LiveKeyboards::Find(keyboard)) SetKey(k, scanCode, down != 0);
}

QZ_API void QzKeyboard_SetCurrent(QzKeyboardDevice* keyboard) { current = keyboard; }

QZ_API QzKeyboardDevice* QzKeyboard_GetCurrent(void) { return current; }

}  // extern "C"
