// The SDL back end: real windows behind the window service, and the event
// pump that feeds the mice and keyboards and counts close requests.
#include <algorithm>
#include <new>

#include "platform/input_feed.h"
#include "platform/sdl/sdl_back_end.h"
#include "platform/sdl/sdl_window.h"

namespace qz::platform::sdl {

namespace {

// Puts SDL2 windows behind the NativeWindows interface. Create allocates an SdlWindow, and its
// address is the opaque pointer that the other methods cast back with Of. The same address is
// stored on the SDL window, so an event that carries only a window ID can be led back to its
// record. Pump drains SDL's queue into the input feed and reports closes through a callback.
// Windows starts SDL's video before it hands out the one shared object.
constexpr const char* kWindowKey = "qz";  // the SDL window's data that names its SdlWindow
constexpr int32_t kWheelNotch = 120;      // one notch of the wheel, as relative mice report it
// Sizes and positions the window system is given stay within what X11 can take.
constexpr int32_t kMaxSize = 16384;
constexpr int32_t kMaxPosition = 32000;

// SetShowCommand takes a value not listed here, such as 5, through its default branch as a plain
// show; ShowCommand reports only 0 to 3.
enum ShowCommand : int32_t {
  kHide = 0,
  kNormal = 1,
  kMinimized = 2,
  kMaximized = 3,
  kMinimize = 6,
  kMinimizedNoActive = 7
};

SdlWindow* Of(void* window) { return static_cast<SdlWindow*>(window); }

// SDL numbers left, middle and right 1, 2 and 3, so subtracting one would swap the middle and
// right buttons. A button without a case gives -1, which Pump still passes on.
int32_t MouseButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

class SdlWindowSystem final : public NativeWindows {
 public:
  void* Create(const char* title, const QzRect& outer) override {
    auto* w = new (std::nothrow) SdlWindow;
    if (!w) return nullptr;
    // The 1 x 1 size is a placeholder: the borders can't be measured before the window exists, so
    // SetOuterRect gives the real size and position below.
    w->window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                 SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!w->window) {
      delete w;
      return nullptr;
    }
    SDL_SetWindowData(w->window, kWindowKey, w);
    SetOuterRect(w, outer);  // the frame is known once the window shows
    return w;
  }

  void Destroy(void* window) override {
    SdlWindow* w = Of(window);
    // The texture goes before its renderer, because destroying a renderer also frees its textures
    // and would leave this pointer dangling.
    if (w->texture) SDL_DestroyTexture(w->texture);
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    SDL_DestroyWindow(w->window);
    delete w;
  }

  // Callers give the rectangle with its frame, while SDL sizes the client area, so the borders
  // come off first. With 4-pixel side borders, left 100 and right 740 become a client width of 632
  // at x 104. The 64-bit sums keep extreme edges from overflowing, and an empty rectangle still
  // gets a 1 x 1 client area.
  void SetOuterRect(void* window, const QzRect& outer) override {
    SdlWindow* w = Of(window);
    QzRect f = Frame(w);
    auto clampSize = [](int64_t v) { return int(std::clamp<int64_t>(v, 1, kMaxSize)); };
    auto clampPosition = [](int64_t v) { return int(std::clamp<int64_t>(v, -kMaxPosition, kMaxPosition)); };
    SDL_SetWindowSize(w->window, clampSize(int64_t(outer.right) - outer.left - f.left - f.right),
                      clampSize(int64_t(outer.bottom) - outer.top - f.top - f.bottom));
    SDL_SetWindowPosition(w->window, clampPosition(int64_t(outer.left) + f.left),
                          clampPosition(int64_t(outer.top) + f.top));
  }

  QzRect OuterRect(void* window) override {
    SdlWindow* w = Of(window);
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w->window, &x, &y);
    SDL_GetWindowSize(w->window, &width, &height);
    QzRect f = Frame(w);
    return {x - f.left, y - f.top, x + width + f.right, y + height + f.bottom};
  }

  QzRect Frame(void* window) override {
    int top = 0, left = 0, bottom = 0, right = 0;
    // Where SDL can't tell the borders, the frame counts as zero and the outer and client
    // rectangles coincide.
    if (SDL_GetWindowBordersSize(Of(window)->window, &top, &left, &bottom, &right) != 0) return {};
    return {left, top, right, bottom};
  }

  void SetShowCommand(void* window, int32_t showCmd) override {
    SDL_Window* w = Of(window)->window;
    switch (showCmd) {
      case kHide: SDL_HideWindow(w); return;
      case kMinimized:
      case kMinimize:
      case kMinimizedNoActive: SDL_MinimizeWindow(w); return;
      case kMaximized:
        SDL_ShowWindow(w);
        SDL_MaximizeWindow(w);
        return;
      default:
        // Restoring is only for a minimized or maximized window; a hidden one needs just the show
        // that follows.
        if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(w);
        SDL_ShowWindow(w);
    }
  }

  int32_t ShowCommand(void* window) override {
    uint32_t flags = SDL_GetWindowFlags(Of(window)->window);
    // Several flags can be set at once, so the order decides: a window both hidden and maximized
    // reads as hidden.
    if (flags & SDL_WINDOW_HIDDEN) return kHide;
    if (flags & SDL_WINDOW_MINIMIZED) return kMinimized;
    if (flags & SDL_WINDOW_MAXIMIZED) return kMaximized;
    return kNormal;
  }

  void SetTitle(void* window, const char* title) override { SDL_SetWindowTitle(Of(window)->window, title); }

  bool ScreenArea(int32_t* width, int32_t* height) override {
    SDL_Rect area{};
    // On failure the outputs stay untouched, so QzWin_GetSystemMetrics keeps the sizes it put
    // there beforehand.
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) return false;
    *width = area.w;
    *height = area.h;
    return true;
  }

  void Pump(void (*closed)(void* window)) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        // A quit names no window; the null makes CountClose add a request to every window that has
        // a native one.
        case SDL_QUIT: closed(nullptr); break;
        case SDL_WINDOWEVENT: WindowEvent(e.window, closed); break;
        case SDL_MOUSEMOTION: FeedMouseMotion(e.motion.xrel, e.motion.yrel, 0); break;
        case SDL_MOUSEWHEEL: {
          // A flipped wheel reports its direction reversed, so the sign is turned back. Three
          // notches then feed 360, and the 64-bit product is clamped because large counts times
          // 120 would overflow int32.
          int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
          FeedMouseMotion(0, 0, int32_t(std::clamp<int64_t>(int64_t(notches) * kWheelNotch, INT32_MIN, INT32_MAX)));
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: FeedMouseButton(MouseButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (int32_t code = ScanCodeOf(e.key.keysym.scancode)) FeedKey(code, e.type == SDL_KEYDOWN);
          break;
        default: break;
      }
    }
  }

  int32_t Present(void* window, const QzLockedRect& pixels, int32_t width, int32_t height) override {
    return sdl::Present(*Of(window), pixels, width, height);
  }

  void* Handle(void* window) override { return Of(window)->window; }

 private:
  static void WindowEvent(const SDL_WindowEvent& e, void (*closed)(void* window)) {
    if (e.event == SDL_WINDOWEVENT_CLOSE) {
      SDL_Window* window = SDL_GetWindowFromID(e.windowID);
      // A close event can still be queued after its window was destroyed; the ID then finds
      // nothing and the event is dropped.
      if (void* w = window ? SDL_GetWindowData(window, kWindowKey) : nullptr) closed(w);
    } else if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      // Releases made while another window has the focus may not arrive here, so held input is let
      // go now.
      FeedMiceLost();
      FeedKeysReleased();
    }
  }
};

}  // namespace

NativeWindows* Windows() {
  static SdlWindowSystem* windows = nullptr;
  if (windows) return windows;
  // Ctrl-C keeps ending the program, and closing the last window is a close
  // request like any other rather than a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The signal hint is read while SDL starts, so it has to be set before this call. A failure
  // leaves the static pointer null, and the next call tries again.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  windows = new (std::nothrow) SdlWindowSystem;
  return windows;
}

}  // namespace qz::platform::sdl
