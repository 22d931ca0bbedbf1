// The software mouse: the host feeds movement and buttons, and so does the
// SDL back end's event pump; state reads report them the way a relative mouse
// device does.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qz_platform.h"

#include "platform/input_feed.h"
#include "platform/live_objects.h"

namespace qz::platform {

namespace {

struct MouseState {  // the 16-byte state a read delivers
  int32_t dx, dy, dz;
  uint8_t buttons[4];
};
static_assert(sizeof(MouseState) == 16);

constexpr uint32_t kButtonPressed = 0x80;
constexpr int32_t kButtonCount = 4;

struct SoftwareMouse;

// Every live mouse, in the order made, for the event pump to feed.
std::vector<SoftwareMouse*>& Mice() {
  static auto* mice = new std::vector<SoftwareMouse*>;
  return *mice;
}

struct SoftwareMouse {
  QzMouseDevice base;  // first, so a QzMouseDevice* is a SoftwareMouse*
  uint32_t refs;
  bool acquired;
  bool lost;           // input was taken away: reads say so until the next acquire
  int32_t dx, dy, dz;  // movement since the last read
  uint32_t buttons;
  ~SoftwareMouse() { std::erase(Mice(), this); }
};

using LiveMice = LiveObjects<SoftwareMouse>;

uint32_t MouseRelease(QzMouseDevice* self) { return LiveMice::Release(self); }

// Acquiring an acquired device succeeds with no effect (1).
int32_t MouseAcquire(QzMouseDevice* self) {
  SoftwareMouse* m = LiveMice::Find(self);
  if (!m) return QZ_ERR_INVALID_OBJECT;
  if (m->acquired) return 1;
  m->acquired = true;
  m->lost = false;
  return QZ_OK;
}

// Each read reports and clears the movement since the previous one.
int32_t MouseGetDeviceState(QzMouseDevice* self, uint32_t size, void* state) {
  SoftwareMouse* m = LiveMice::Find(self);
  if (!m) return QZ_ERR_INVALID_OBJECT;
  if (!state || size != sizeof(MouseState)) return QZ_ERR_INVALID_PARAMS;
  if (!m->acquired) return m->lost ? QZ_ERR_INPUT_LOST : QZ_ERR_NOT_ACQUIRED;
  MouseState out{m->dx, m->dy, m->dz, {}};
  for (int k = 0; k < kButtonCount; ++k) out.buttons[k] = (m->buttons >> k) & 1 ? kButtonPressed : 0;
  std::memcpy(state, &out, sizeof out);
  m->dx = m->dy = m->dz = 0;
  return QZ_OK;
}

constexpr QzMouseDeviceVtbl kMouseVtbl = {MouseRelease, MouseAcquire, MouseGetDeviceState};

// Movement saturates rather than wrapping when a host feeds a lot between reads.
int32_t AddSaturated(int32_t a, int32_t b) {
  int64_t sum = int64_t(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

void Move(SoftwareMouse* m, int32_t dx, int32_t dy, int32_t dz) {
  m->dx = AddSaturated(m->dx, dx);
  m->dy = AddSaturated(m->dy, dy);
  m->dz = AddSaturated(m->dz, dz);
}

// Movement not yet read is dropped with the input.
void LoseInput(SoftwareMouse* m) {
  m->acquired = false;
  m->lost = true;
  m->dx = m->dy = m->dz = 0;
}

}  // namespace

void FeedMouseMotion(int32_t dx, int32_t dy, int32_t dz) {
  for (SoftwareMouse* m : Mice()) Move(m, dx, dy, dz);
}

void FeedMouseButton(int32_t button, bool down) {
  if (button < 0 || button >= kButtonCount) return;
  for (SoftwareMouse* m : Mice()) {
    m->buttons = down ? m->buttons | (1u << button) : m->buttons & ~(1u << button);
  }
}

void FeedMiceLost() {
  for (SoftwareMouse* m : Mice()) LoseInput(m);
}

}  // namespace qz::platform

using namespace qz::platform;

extern "C" {

QZ_API QzMouseDevice* QzMouse_CreateSoftware(void) {
  SoftwareMouse* m =
      MakeFedDevice(Mice, [] { return new (std::nothrow) SoftwareMouse{{&kMouseVtbl}, 1, false, false, 0, 0, 0, 0}; });
  return m ? &m->base : nullptr;
}

QZ_API void QzMouse_Move(QzMouseDevice* mouse, int32_t dx, int32_t dy, int32_t dz) {
  if (SoftwareMouse* m = LiveMice::Find(mouse)) Move(m, dx, dy, dz);
}

QZ_API void QzMouse_SetButtons(QzMouseDevice* mouse, uint32_t buttons) {
  if (SoftwareMouse* m = LiveMice::Find(mouse)) m->buttons = buttons & 0xF;
}

QZ_API void QzMouse_LoseInput(QzMouseDevice* mouse) {
  if (SoftwareMouse* m = LiveMice::Find(mouse)) LoseInput(m);
}

}  // extern "C"
