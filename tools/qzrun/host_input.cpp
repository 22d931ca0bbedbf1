// qzrun's input opcodes: the library's mouse and function-key functions.
#include "qz_system.h"

#include "tools/qzrun/display.h"
#include "tools/qzrun/input_state.h"
#include "tools/qzrun/machine.h"

namespace qz::qzrun {

// Hands the state of the mouse and keys to the program. MOUSE needs a screen and polls the input
// before it reads its four values, while FKEY and KEYS store their state without polling here.
Flow CarryMouse(Machine& m) {
  m.GetDisplay().RequireScreen();
  m.GetInput().Poll();
  const int32_t mouse = m.GetInput().Mouse();
  m.Set(0, QZ_MouseX(mouse));
  m.Set(1, QZ_MouseY(mouse));
  m.Set(2, QZ_MouseButton(mouse));
  m.Set(3, QZ_MouseZ(mouse));
  return Flow::Next;
}

Flow CarryFkey(Machine& m) {
  m.Set(0, QZ_KeyStateFKEYS());
  return Flow::Next;
}

Flow CarryKeys(Machine& m) {
  m.Set(0, m.GetInput().Keys());
  return Flow::Next;
}

}  // namespace qz::qzrun
