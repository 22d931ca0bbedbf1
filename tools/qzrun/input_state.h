// What qzrun's input opcodes read: the mouse record and device and the
// keyboard, fed by the input script and by the window's events.
#ifndef QZ_QZRUN_INPUT_STATE_H
#define QZ_QZRUN_INPUT_STATE_H

#include <cstdint>
#include <vector>

#include "qz_platform.h"

#include "tools/qzrun/input_script.h"

namespace qz::qzrun {

class InputState {
 public:
  explicit InputState(std::vector<InputEvent> events);
  ~InputState();
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  // Applies the scripted events of a frame (0 the first); false once the
  // script asked to close (a window's close request ends the run through the
  // display).
  bool BeginFrame(int64_t frame);

  // The pointer stays inside width x height (the screen's size).
  void SetArea(int32_t width, int32_t height);
  // The mouse bank the library's mouse functions read.
  int32_t Mouse() const { return mouse_; }
  // Reads the mouse device into the mouse record (QZ_MouseUpdateInputState).
  void Poll();

  // The script's events.
  void MouseTo(int32_t x, int32_t y);
  void SetButtons(uint32_t buttons);
  void Wheel(int32_t dz);
  void SetKey(Key key, bool down);

  // KEYS: bit k for each of the first five keys of Key that is held.
  int32_t Keys() const;

 private:
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  bool closing_ = false;
  QzKeyboardDevice* keyboard_ = nullptr;  // the library's function keys read it
  QzMouseDevice* device_ = nullptr;
  int32_t mouse_ = 0;
  int32_t pendingX_ = 0, pendingY_ = 0;  // moved by MouseTo since the last poll
};

}  // namespace qz::qzrun

#endif
