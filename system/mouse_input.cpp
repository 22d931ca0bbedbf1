// The mouse functions on a mouse bank: acquiring the device, polling it into
// the record, and the position, movement, wheel and button queries.
#include "qz_system.h"

#include "system/debug_counters.h"
#include "system/host_record.h"

namespace qz::system {

namespace {

struct MouseState {  // what the device delivers: relative moves, four button bytes
  int32_t lX, lY, lZ;
  uint8_t rgbButtons[4];
};
static_assert(sizeof(MouseState) == 16);

constexpr uint8_t kPressed = 0x80;

MouseState StateBuffer;  // the last state read, shared by every mouse

// A mouse record whose host marked its device ready: with deviceReady 0 every
// function returns 0 and changes nothing, the queries included.
MouseRecord* ReadyRecord(int32_t bank) {
  MouseRecord* m = HostRecord<MouseRecord>(bank);
  return m && m->deviceReady ? m : nullptr;
}

// A ready record that also names its device.
MouseRecord* ReadyMouse(int32_t bank) {
  MouseRecord* m = ReadyRecord(bank);
  return m && m->device ? m : nullptr;
}

int32_t Acquire(MouseRecord& m) {
  if (m.acquired) return 0;
  m.device->vtbl->Acquire(m.device);  // its result tells nothing the next poll will not
  m.acquired = 1;
  return 1;
}

// The pointer moved by delta, kept within 0 to extent - 1 (an extent of 0 or
// less gives extent - 1, as the two bounds are applied in that order).
int32_t Clamp(int32_t position, int32_t delta, int32_t extent) {
  int64_t v = int64_t(position) + delta;
  if (v < 0) v = 0;
  if (v >= extent) v = int64_t(extent) - 1;
  return Saturate(v);
}

int32_t PackButtons(const MouseState& s) {
  int32_t bits = 0;
  for (int k = 0; k < 4; ++k) bits |= (s.rgbButtons[k] & kPressed) ? 1 << k : 0;
  return bits;
}

int32_t Poll(MouseRecord& m) {
  const int32_t hr = m.device->vtbl->GetDeviceState(m.device, sizeof StateBuffer, &StateBuffer);
  if (hr == QZ_ERR_NOT_ACQUIRED || hr == QZ_ERR_INPUT_LOST) {
    m.acquired = 0;
    if (Acquire(m)) CountDebug(QZ_DEBUG_MOUSE_FAILURES);
    return 0;
  }
  if (hr < 0) {
    CountDebug(QZ_DEBUG_MOUSE_FAILURES);
    return 0;
  }
  const MouseState& s = StateBuffer;
  if (!m.positionHeld) {
    m.moveX = s.lX;
    m.moveY = s.lY;
    m.x = Clamp(m.x, s.lX, m.width);
    m.y = Clamp(m.y, s.lY, m.height);
  }
  m.moveZ = s.lZ;
  m.buttons = PackButtons(s);
  return 1;
}

// Returns a field and clears it.
int32_t Take(int32_t bank, int32_t MouseRecord::*field) {
  MouseRecord* m = ReadyRecord(bank);
  if (!m) return 0;
  const int32_t value = m->*field;
  m->*field = 0;
  return value;
}

}  // namespace

}  // namespace qz::system

using namespace qz::system;

extern "C" {

QZ_API int32_t QZ_MouseAquire(int32_t mouse) {
  MouseRecord* m = ReadyMouse(mouse);
  return m ? Acquire(*m) : 0;
}

QZ_API int32_t QZ_MouseUpdateInputState(int32_t mouse) {
  MouseRecord* m = ReadyMouse(mouse);
  return m ? Poll(*m) : 0;
}

QZ_API int32_t QZ_MouseX(int32_t mouse) {
  MouseRecord* m = ReadyRecord(mouse);
  return m ? m->x : 0;
}

QZ_API int32_t QZ_MouseY(int32_t mouse) {
  MouseRecord* m = ReadyRecord(mouse);
  return m ? m->y : 0;
}

// The total wraps as an int32 does, after about 17 million notches one way.
QZ_API int32_t QZ_MouseZ(int32_t mouse) {
  MouseRecord* m = ReadyRecord(mouse);
  if (!m) return 0;
  m->wheelTotal = int32_t(uint32_t(m->wheelTotal) + uint32_t(m->moveZ));
  return m->wheelTotal;
}

QZ_API int32_t QZ_MouseMoveX(int32_t mouse) { return Take(mouse, &MouseRecord::moveX); }

QZ_API int32_t QZ_MouseMoveY(int32_t mouse) { return Take(mouse, &MouseRecord::moveY); }

QZ_API int32_t QZ_MouseMoveZ(int32_t mouse) { return Take(mouse, &MouseRecord::moveZ); }

QZ_API int32_t QZ_MouseButton(int32_t mouse) {
  MouseRecord* m = ReadyRecord(mouse);
  return m && m->buttons > 0 ? m->buttons : 0;
}

}  // extern "C"
