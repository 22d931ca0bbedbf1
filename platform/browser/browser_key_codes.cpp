// The page's physical key names mapped to the keyboard state's scan codes.
#include <cstring>
#include <utility>

#include "platform/browser/browser_back_end.h"

namespace qz::platform::browser {

namespace {

// Translates the page's physical key names into the scan codes the keyboard state uses, through
// one constant table and a linear search over it. A name stands for a key's position, not the
// character it types, so "KeyQ" is the same key under every keyboard layout. Keys that share a
// meaning keep rows of their own: "Enter" and "NumpadEnter", or "ShiftLeft" and "ShiftRight", give
// different codes. The search takes the first row that matches, so row order doesn't matter as
// long as no name appears twice; a second row for a name would never be reached.
constexpr std::pair<const char*, QzScanCode> kScanCodes[] = {
    {"Escape", QZ_KEY_ESCAPE},       {"Digit1", QZ_KEY_1},
    {"Digit2", QZ_KEY_2},            {"Digit3", QZ_KEY_3},
    {"Digit4", QZ_KEY_4},            {"Digit5", QZ_KEY_5},
    {"Digit6", QZ_KEY_6},            {"Digit7", QZ_KEY_7},
    {"Digit8", QZ_KEY_8},            {"Digit9", QZ_KEY_9},
    {"Digit0", QZ_KEY_0},            {"Minus", QZ_KEY_MINUS},
    {"Equal", QZ_KEY_EQUALS},        {"Backspace", QZ_KEY_BACKSPACE},
    {"Tab", QZ_KEY_TAB},             {"KeyQ", QZ_KEY_Q},
    {"KeyW", QZ_KEY_W},              {"KeyE", QZ_KEY_E},
    {"KeyR", QZ_KEY_R},              {"KeyT", QZ_KEY_T},
    {"KeyY", QZ_KEY_Y},              {"KeyU", QZ_KEY_U},
    {"KeyI", QZ_KEY_I},              {"KeyO", QZ_KEY_O},
    {"KeyP", QZ_KEY_P},              {"BracketLeft", QZ_KEY_LEFTBRACKET},
    {"BracketRight", QZ_KEY_RIGHTBRACKET}, {"Enter", QZ_KEY_RETURN},
    {"ControlLeft", QZ_KEY_LCTRL},   {"KeyA", QZ_KEY_A},
    {"KeyS", QZ_KEY_S},              {"KeyD", QZ_KEY_D},
    {"KeyF", QZ_KEY_F},              {"KeyG", QZ_KEY_G},
    {"KeyH", QZ_KEY_H},              {"KeyJ", QZ_KEY_J},
    {"KeyK", QZ_KEY_K},              {"KeyL", QZ_KEY_L},
    {"Semicolon", QZ_KEY_SEMICOLON}, {"Quote", QZ_KEY_APOSTROPHE},
    {"Backquote", QZ_KEY_GRAVE},     {"ShiftLeft", QZ_KEY_LSHIFT},
    {"Backslash", QZ_KEY_BACKSLASH}, {"KeyZ", QZ_KEY_Z},
    {"KeyX", QZ_KEY_X},              {"KeyC", QZ_KEY_C},
    {"KeyV", QZ_KEY_V},              {"KeyB", QZ_KEY_B},
    {"KeyN", QZ_KEY_N},              {"KeyM", QZ_KEY_M},
    {"Comma", QZ_KEY_COMMA},         {"Period", QZ_KEY_PERIOD},
    {"Slash", QZ_KEY_SLASH},         {"ShiftRight", QZ_KEY_RSHIFT},
    {"NumpadMultiply", QZ_KEY_KP_MULTIPLY}, {"AltLeft", QZ_KEY_LALT},
    {"Space", QZ_KEY_SPACE},         {"CapsLock", QZ_KEY_CAPSLOCK},
    {"F1", QZ_KEY_F1},               {"F2", QZ_KEY_F2},
    {"F3", QZ_KEY_F3},               {"F4", QZ_KEY_F4},
    {"F5", QZ_KEY_F5},               {"F6", QZ_KEY_F6},
    {"F7", QZ_KEY_F7},               {"F8", QZ_KEY_F8},
    {"F9", QZ_KEY_F9},               {"F10", QZ_KEY_F10},
    {"NumLock", QZ_KEY_NUMLOCK},     {"ScrollLock", QZ_KEY_SCROLLLOCK},
    {"Numpad7", QZ_KEY_KP_7},        {"Numpad8", QZ_KEY_KP_8},
    {"Numpad9", QZ_KEY_KP_9},        {"NumpadSubtract", QZ_KEY_KP_MINUS},
    {"Numpad4", QZ_KEY_KP_4},        {"Numpad5", QZ_KEY_KP_5},
    {"Numpad6", QZ_KEY_KP_6},        {"NumpadAdd", QZ_KEY_KP_PLUS},
    {"Numpad1", QZ_KEY_KP_1},        {"Numpad2", QZ_KEY_KP_2},
    {"Numpad3", QZ_KEY_KP_3},        {"Numpad0", QZ_KEY_KP_0},
    {"NumpadDecimal", QZ_KEY_KP_PERIOD}, {"F11", QZ_KEY_F11},
    {"F12", QZ_KEY_F12},             {"NumpadEnter", QZ_KEY_KP_ENTER},
    {"ControlRight", QZ_KEY_RCTRL},  {"NumpadDivide", QZ_KEY_KP_DIVIDE},
    {"PrintScreen", QZ_KEY_PRINTSCREEN}, {"AltRight", QZ_KEY_RALT},
    {"Pause", QZ_KEY_PAUSE},         {"Home", QZ_KEY_HOME},
    {"ArrowUp", QZ_KEY_UP},          {"PageUp", QZ_KEY_PAGEUP},
    {"ArrowLeft", QZ_KEY_LEFT},      {"ArrowRight", QZ_KEY_RIGHT},
    {"End", QZ_KEY_END},             {"ArrowDown", QZ_KEY_DOWN},
    {"PageDown", QZ_KEY_PAGEDOWN},   {"Insert", QZ_KEY_INSERT},
    {"Delete", QZ_KEY_DELETE},       {"MetaLeft", QZ_KEY_LGUI},
    {"MetaRight", QZ_KEY_RGUI},      {"ContextMenu", QZ_KEY_APPLICATION},
};

}  // namespace

// Holds no state and changes nothing, so equal names give equal results whatever was asked before.
// "ArrowLeft" passes the rows before it and returns QZ_KEY_LEFT.
int32_t ScanCodeOf(const char* code) {
  // Must come before the loop, since strcmp may not be given a null pointer. A null name thus ends
  // like an unknown one.
  if (!code) return 0;
  // Compares the text, not the pointers, as the caller's string lies elsewhere than the table's.
  // The match is exact and case-sensitive: "keya" or "Key" finds no row, though "KeyA" does.
  for (const auto& [name, scanCode] : kScanCodes)
    if (!std::strcmp(name, code)) return scanCode;
  // Reached by an empty name too, as no row has one. Callers can tell 0 from a key only while no
  // row maps to scan code 0.
  return 0;
}

}  // namespace qz::platform::browser
