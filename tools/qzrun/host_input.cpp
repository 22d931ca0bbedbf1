// qzrun's input opcodes: the library's mouse and function-key functions.
#include "tools/qzrun/display.h"
#include "tools/qzrun/host_opcodes.h"
#include "tools/qzrun/input_state.h"
#include "tools/qzrun/machine.h"

#include "qz_system.h"

namespace qz::qzrun {

Flow CarryInput(Machine& m, int32_t opcode) {
  switch (opcode) {
    case HOST_MOUSE: {
      m.GetDisplay().RequireScreen();
      m.GetInput().Poll();
      const int32_t mouse = m.GetInput().Mouse();
      m.Set(0, QZ_MouseX(mouse));
      m.Set(1, QZ_MouseY(mouse));
      m.Set(2, QZ_MouseButton(mouse));
      m.Set(3, QZ_MouseZ(mouse));
      break;
    }
    case HOST_FKEY:
      m.Set(0, QZ_KeyStateFKEYS());
      break;
    case HOST_KEYS:
      m.Set(0, m.GetInput().Keys());
      break;
    default:
      throw HostError{"no input opcode " + std::to_string(opcode)};
  }
  return Flow::Next;
}

}  // namespace qz::qzrun
