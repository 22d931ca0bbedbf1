// Scripted input for qzrun (--input FILE): mouse and key events, each at the
// start of a frame, for repeatable runs, tests and bug reports.
#ifndef QZ_QZRUN_INPUT_SCRIPT_H
#define QZ_QZRUN_INPUT_SCRIPT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::qzrun {

// The keys qzrun follows: KEYS reports the first five as bits 1, 2, 4, 8, 16;
// F1 to F12 feed the library's function-key state.
enum class Key : int32_t { Left, Right, Up, Down, Space, F1, F12 = F1 + 11, Count };

struct InputEvent {
  enum class Kind { Mouse, Button, Wheel, KeyDown, KeyUp, Close };
  int64_t frame = 0;  // applied before the program draws this frame (0 is the first)
  Kind kind = Kind::Mouse;
  int32_t a = 0, b = 0;  // mouse x, y; button bits; wheel steps; the Key
  int line = 0;          // source line, for messages
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Reads a script: one event a line, "frame event values", '#' or ';' starts a
// comment. Events: "mouse x y" (pointer to x, y), "button bits" (bit 0 the
// primary button), "wheel steps", "key name down|up" (left right up down space
// f1..f12), "close". Returns the events in frame order; false with error set
// on a bad line.
bool ParseInputScript(std::string_view text, std::vector<InputEvent>& events, ScriptError& error);

// The key of a name ("left", "F3"...), or Key::Count.
Key KeyByName(std::string_view name);

}  // namespace qz::qzrun

#endif
