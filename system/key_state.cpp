// The key state table, filled from the chosen keyboard, and the function-key query.
#include <iterator>

#include "qz_system.h"

namespace qz::system {

namespace {

// One entry per scan code. The first int32 is 0 while the key is held and 1
// while it is up, so the query finds the first function key held; the
// zero-filled table reads as all held until a keyboard has been read.
struct KeyEntry {
  int32_t up;
  uint8_t unused[4];
};
static_assert(sizeof(KeyEntry) == 8);

KeyEntry KeyStateTable[QZ_KEY_COUNT];

constexpr int32_t kFunctionKeys[] = {QZ_KEY_F1, QZ_KEY_F2, QZ_KEY_F3, QZ_KEY_F4,  QZ_KEY_F5,  QZ_KEY_F6,
                                     QZ_KEY_F7, QZ_KEY_F8, QZ_KEY_F9, QZ_KEY_F10, QZ_KEY_F11, QZ_KEY_F12};

// A keyboard that cannot be read leaves the table as it was.
void ReadKeyboard() {
  QzKeyboardDevice* keyboard = QzKeyboard_GetCurrent();
  uint8_t states[QZ_KEY_COUNT];
  if (!keyboard || keyboard->vtbl->GetDeviceState(keyboard, sizeof states, states) < 0) return;
  for (int32_t k = 0; k < QZ_KEY_COUNT; ++k) KeyStateTable[k].up = (states[k] & QZ_KEY_DOWN_BIT) ? 0 : 1;
}

int32_t FirstHeldFunctionKey() {
  for (int32_t i = 0; i < int32_t(std::size(kFunctionKeys)); ++i) {
    if (KeyStateTable[kFunctionKeys[i]].up == 0) return i + 1;
  }
  return 0;
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" QZ_API int32_t QZ_KeyStateFKEYS(void) {
  ReadKeyboard();
  return FirstHeldFunctionKey();
}
