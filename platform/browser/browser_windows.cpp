// The browser back end: every window shows on the page's canvas, which takes
// the presented screen's size (the page scales it); the canvas's mouse and
// the page's keys are queued as they come and fed to input when pumped.
#include <algorithm>
#include <cmath>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>
#include <new>
#include <string>
#include <vector>

#include "platform/browser/browser_back_end.h"
#include "platform/input_feed.h"
#include "platform/presented_pixels.h"

namespace qz::platform::browser {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int32_t kWheelNotch = 120;  // one notch of the wheel, as relative mice report it
// How far the page scrolls for one notch, in each of the wheel event's units.
constexpr double kNotchPixels = 100, kNotchLines = 3, kNotchPages = 1;

// The page's canvas, at the presented size, given the pixels (R, G, B, A bytes).
EM_JS(void, ShowOnCanvas, (const char* selector, const void* pixels, int width, int height), {
  if (!Module.qzCanvas) Module.qzCanvas = document.querySelector(UTF8ToString(selector));
  const canvas = Module.qzCanvas;
  if (!canvas) return;
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  if (!Module.qzContext) Module.qzContext = canvas.getContext("2d");
  Module.qzContext.putImageData(new ImageData(bytes, width, height), 0, 0);
});

EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(int, PageWidth, (), { return window.innerWidth; });
EM_JS(int, PageHeight, (), { return window.innerHeight; });

struct BrowserWindow {
  std::string title;
  QzRect outer{};
  int32_t showCommand = 1;  // normal
};

struct Event {
  enum class Kind { Motion, Button, Key, FocusLost } kind;
  int32_t a = 0, b = 0, c = 0;  // dx, dy, dz; button, down; scan code, down
};

BrowserWindow* Of(void* window) { return static_cast<BrowserWindow*>(window); }

int32_t MouseButtonOf(unsigned short button) {
  switch (button) {
    case 0: return 0;  // primary
    case 2: return 1;  // secondary
    case 1: return 2;  // middle
    case 3: return 3;  // back, the fourth
    default: return -1;
  }
}

class PageWindowSystem final : public NativeWindows {
 public:
  PageWindowSystem() {
    emscripten_set_mousemove_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mousedown_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, true, OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, true, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnBlur);
  }

  void* Create(const char* title, const QzRect& outer) override {
    auto* w = new (std::nothrow) BrowserWindow;
    if (!w) return nullptr;
    w->title = title;
    w->outer = outer;
    SetPageTitle(title);
    return w;
  }

  void Destroy(void* window) override { delete Of(window); }
  void SetOuterRect(void* window, const QzRect& outer) override { Of(window)->outer = outer; }
  QzRect OuterRect(void* window) override { return Of(window)->outer; }
  QzRect Frame(void*) override { return {}; }  // the page draws no frame
  void SetShowCommand(void* window, int32_t showCmd) override { Of(window)->showCommand = showCmd; }
  int32_t ShowCommand(void* window) override { return Of(window)->showCommand; }

  void SetTitle(void* window, const char* title) override {
    Of(window)->title = title;
    SetPageTitle(title);
  }

  bool ScreenArea(int32_t* width, int32_t* height) override {
    *width = PageWidth();
    *height = PageHeight();
    return true;
  }

  // The page has no close button of its own: only input is fed.
  void Pump(void (*)(void*)) override {
    for (const Event& e : queue_) {
      switch (e.kind) {
        case Event::Kind::Motion: FeedMouseMotion(e.a, e.b, e.c); break;
        case Event::Kind::Button: FeedMouseButton(e.a, e.b != 0); break;
        case Event::Kind::Key: FeedKey(e.a, e.b != 0); break;
        case Event::Kind::FocusLost:
          FeedMiceLost();
          FeedKeysReleased();
          break;
      }
    }
    queue_.clear();
  }

  int32_t Present(void*, const QzLockedRect& pixels, int32_t width, int32_t height) override {
    try {
      rgba_.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    } catch (const std::bad_alloc&) {
      return QZ_ERR_OUT_OF_MEMORY;
    }
    const int32_t result = WidenPixels(pixels, width, height, kRgbaBytes, rgba_.data(), int64_t(width) * 4);
    if (result == QZ_OK) ShowOnCanvas(kCanvas, rgba_.data(), width, height);
    return result;
  }

  // The page's canvas, by its selector.
  void* Handle(void*) override { return const_cast<char*>(kCanvas); }

 private:
  void Queue(Event e) {
    try {
      queue_.push_back(e);
    } catch (const std::bad_alloc&) {
    }  // an event the page has no memory left for is dropped
  }

  // The pointer in screen pixels: the canvas is scaled on the page, and the
  // mice see movements in its own pixels, kept inside it.
  void MoveTo(long cssX, long cssY) {
    int width = 0, height = 0;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    if (width < 1 || height < 1 || cssWidth <= 0 || cssHeight <= 0) return;
    const int32_t x = std::clamp(int32_t(std::floor(double(cssX) * width / cssWidth)), 0, width - 1);
    const int32_t y = std::clamp(int32_t(std::floor(double(cssY) * height / cssHeight)), 0, height - 1);
    if (x != x_ || y != y_) Queue({Event::Kind::Motion, x - x_, y - y_, 0});
    x_ = x;
    y_ = y;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* system = static_cast<PageWindowSystem*>(self);
    system->MoveTo(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_TRUE;
    const int32_t button = MouseButtonOf(e->button);
    if (button >= 0) system->Queue({Event::Kind::Button, button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, 0});
    return EM_TRUE;
  }

  // Notches are counted from the page's scroll distance, so a fine-grained
  // wheel or touch pad adds up to whole notches; away from the user is up.
  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
    auto* system = static_cast<PageWindowSystem*>(self);
    const double notch = e->deltaMode == DOM_DELTA_LINE   ? kNotchLines
                         : e->deltaMode == DOM_DELTA_PAGE ? kNotchPages
                                                          : kNotchPixels;
    system->wheel_ += -e->deltaY / notch;
    const double notches = std::trunc(system->wheel_);
    if (notches != 0) {
      system->wheel_ -= notches;
      const double dz = std::clamp(notches * kWheelNotch, double(INT32_MIN), double(INT32_MAX));
      system->Queue({Event::Kind::Motion, 0, 0, int32_t(dz)});
    }
    return EM_TRUE;
  }

  // A key the keyboard state knows is the game's: the page does not scroll
  // or act on it. Others (browser shortcuts) go on to the page.
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    const int32_t code = ScanCodeOf(e->code);
    if (!code) return EM_FALSE;
    static_cast<PageWindowSystem*>(self)->Queue({Event::Kind::Key, code, type == EMSCRIPTEN_EVENT_KEYDOWN, 0});
    return EM_TRUE;
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<PageWindowSystem*>(self)->Queue({Event::Kind::FocusLost});
    return EM_FALSE;
  }

  std::vector<Event> queue_;
  std::vector<uint8_t> rgba_;  // the last presented screen, as the canvas takes it
  int32_t x_ = 0, y_ = 0;      // the pointer, in screen pixels
  double wheel_ = 0;           // notches not yet whole
};

}  // namespace

NativeWindows* Windows() {
  static PageWindowSystem* windows = new (std::nothrow) PageWindowSystem;
  return windows;
}

}  // namespace qz::platform::browser
