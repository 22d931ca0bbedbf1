// The browser back end's row in the table of back ends: the page's canvas
// (#canvas) shows presented screens, its mouse and the page's keys feed input.
#ifndef QZ_PLATFORM_BROWSER_BROWSER_BACK_END_H
#define QZ_PLATFORM_BROWSER_BROWSER_BACK_END_H

#include <cstdint>

#include "platform/native_windows.h"

namespace qz::platform::browser {

#ifdef QZ_PLATFORM_BROWSER
// The page's canvas and events, taken on first use.
NativeWindows* Windows();
#else
inline NativeWindows* Windows() { return nullptr; }  // not built into this library
#endif

// The scan code (QzScanCode) of a key event's physical key name
// ("KeyA", "ArrowLeft", "F1"), or 0 for a key without one.
int32_t ScanCodeOf(const char* code);

}  // namespace qz::platform::browser

#endif
