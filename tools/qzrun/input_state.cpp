// qzrun's input state: scripted and window events into the platform's mouse
// and keyboard, which the library's mouse and function-key functions read.
#include "tools/qzrun/input_state.h"

#include "qz_memory.h"
#include "qz_system.h"

#include "tools/qzrun/machine.h"

namespace qz::qzrun {
namespace {

// The scan code of each Key, in the order of Key.
constexpr int32_t kScanCodes[] = {QZ_KEY_LEFT, QZ_KEY_RIGHT, QZ_KEY_UP,  QZ_KEY_DOWN, QZ_KEY_SPACE, QZ_KEY_F1,
                                  QZ_KEY_F2,   QZ_KEY_F3,    QZ_KEY_F4,  QZ_KEY_F5,   QZ_KEY_F6,    QZ_KEY_F7,
                                  QZ_KEY_F8,   QZ_KEY_F9,    QZ_KEY_F10, QZ_KEY_F11,  QZ_KEY_F12};
// SetKey and Keys index the table by Key, so a Key added without a scan code stops the build. Only
// the count is checked (5 + 12 = 17), not the order.
static_assert(std::size(kScanCodes) == static_cast<size_t>(Key::Count));

}  // namespace

InputState::InputState(std::vector<InputEvent> events)
    : events_(std::move(events)), keyboard_(QzKeyboard_CreateSoftware()), device_(QzMouse_CreateSoftware()) {
  mouse_ = VM_Alloc(sizeof(MouseRecord));
  MouseRecord* record = mouse_ > 0 ? static_cast<MouseRecord*>(VM_BankPtr(mouse_)) : nullptr;
  if (!keyboard_ || !device_ || !record) {
    // The destructor does not run when a constructor throws, so a device that was created is
    // released here.
    if (keyboard_) keyboard_->vtbl->Release(keyboard_);
    if (device_) device_->vtbl->Release(device_);
    throw HostError{"not enough memory for the mouse and keyboard"};
  }
  QzKeyboard_SetCurrent(keyboard_);
  // The record gets its device before the acquire call, which is given nothing but the bank.
  record->device = device_;
  record->deviceReady = 1;
  QZ_MouseAquire(mouse_);
}

InputState::~InputState() {
  // The bank holds a pointer to the device, so it goes before the device does.
  VM_Free(mouse_);
  device_->vtbl->Release(device_);
  keyboard_->vtbl->Release(keyboard_);
}

void InputState::SetArea(int32_t width, int32_t height) {
  MouseRecord* record = static_cast<MouseRecord*>(VM_BankPtr(mouse_));
  record->width = width;
  record->height = height;
}

void InputState::MouseTo(int32_t x, int32_t y) {
  // The device reports movements, which the library adds up to a position at
  // its next poll; movements made since the last poll count as made.
  const int32_t dx = x - QZ_MouseX(mouse_) - pendingX_, dy = y - QZ_MouseY(mouse_) - pendingY_;
  // With the pointer at x 10, a move to 50 sends 40; a second move to 30 before any poll sends 30
  // - 10 - 40 = -20, which adds up to 20.
  QzMouse_Move(device_, dx, dy, 0);
  pendingX_ += dx;
  pendingY_ += dy;
}

void InputState::Poll() {
  QZ_MouseUpdateInputState(mouse_);
  // The polled position now includes these movements; kept any longer, they would be subtracted
  // twice in the next MouseTo.
  pendingX_ = pendingY_ = 0;
}

void InputState::SetButtons(uint32_t buttons) { QzMouse_SetButtons(device_, buttons); }

void InputState::Wheel(int32_t dz) { QzMouse_Move(device_, 0, 0, dz); }

void InputState::SetKey(Key key, bool down) {
  QzKeyboard_SetKey(keyboard_, kScanCodes[static_cast<size_t>(key)], down);
}

int32_t InputState::Keys() const {
  uint8_t state[QZ_KEY_COUNT] = {};
  // If the state cannot be read, no key counts as held.
  if (keyboard_->vtbl->GetDeviceState(keyboard_, sizeof state, state) < 0) return 0;
  int32_t keys = 0;
  // The loop stops before F1, so function keys never show up here. Left and Space held together
  // give 1 + 16 = 17.
  for (int32_t k = 0; k < static_cast<int32_t>(Key::F1); ++k)
    if (state[kScanCodes[k]] & QZ_KEY_DOWN_BIT) keys |= 1 << k;
  return keys;
}

bool InputState::BeginFrame(int64_t frame) {
  // next_ carries over between calls, so an event is applied once, and events of frames that were
  // passed over are caught up on the next call.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const InputEvent& e = events_[next_];
    switch (e.kind) {
      case InputEvent::Kind::Mouse: MouseTo(e.a, e.b); break;
      case InputEvent::Kind::Button: SetButtons(static_cast<uint32_t>(e.a)); break;
      case InputEvent::Kind::Wheel: Wheel(e.a); break;
      case InputEvent::Kind::KeyDown: SetKey(static_cast<Key>(e.a), true); break;
      case InputEvent::Kind::KeyUp: SetKey(static_cast<Key>(e.a), false); break;
      // The break leaves the switch, not the loop: later events of the frame still apply. closing_
      // is not reset, so later calls return false as well.
      case InputEvent::Kind::Close: closing_ = true; break;
    }
  }
  return !closing_;
}

}  // namespace qz::qzrun
