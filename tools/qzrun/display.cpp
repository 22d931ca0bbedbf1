// qzrun's screen, images and frame output.
#include "tools/qzrun/display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "qz_gfx.h"
#include "qz_memory.h"
#include "qz_platform.h"

#include "tools/qzrun/input_state.h"
#include "tools/qzrun/machine.h"
#include "tools/qzrun/picture_size.h"
#include "tools/qzrun/window.h"

namespace qz::qzrun {
namespace {

ScreenRecord* Record(int32_t screen) { return static_cast<ScreenRecord*>(VM_BankPtr(screen)); }

// The number of %d forms (%d, %04d...) in a --png name, or -1 when it holds
// another % form; %% stands for a plain %.
int FrameForms(const std::string& png) {
  int forms = 0;
  for (size_t k = 0; k < png.size(); ++k) {
    if (png[k] != '%') continue;
    if (k + 1 < png.size() && png[k + 1] == '%') {
      ++k;
      continue;
    }
    size_t at = k + 1;
    while (at < png.size() && std::isdigit(static_cast<unsigned char>(png[at]))) ++at;
    if (at == png.size() || png[at] != 'd' || at - k > 4) return -1;
    ++forms;
    k = at;
  }
  return forms;
}

}  // namespace

bool ValidFramePattern(const std::string& png) {
  const int forms = FrameForms(png);
  return forms == 0 || forms == 1;
}

Display::Display(std::string png, bool window, bool rasterLoaded, InputState& input)
    : png_(std::move(png)), everyFrame_(FrameForms(png_) == 1), rasterLoaded_(rasterLoaded), input_(input) {
  if (window) window_ = std::make_unique<Window>(!png_.empty());
}

Display::~Display() {
  for (int32_t image : images_) QZ_ImageDelete(image);
  if (screen_) {
    QzScreen_Release(Record(screen_));
    VM_Free(screen_);
  }
}

int32_t Display::MakeScreen(int32_t width, int32_t height, int32_t format) {
  if (screen_) throw HostError{"the screen is made already (one a run)"};
  if (!rasterLoaded_)
    throw HostError{"the library could not load its raster library libQZ_VGFX.so, so nothing would be drawn"};
  if (!PictureSizeFits(width, height)) throw HostError{PictureSizeRefused("a screen", width, height)};
  if (format < 1 || format > 4) throw HostError{"screen format " + std::to_string(format) + " is not 1 to 4"};
  const int32_t bank = VM_TypedAlloc(sizeof(ScreenRecord), QZ_BANK_SCREEN, 0);
  if (bank <= 0) throw HostError{"not enough memory for the screen"};
  if (QzScreen_InitSoftware(Record(bank), format, width, height) != QZ_OK) {
    VM_Free(bank);
    throw HostError{"the software display cannot make a screen of that size"};
  }
  screen_ = bank;
  QZ_SetCurrentSurface(screen_);
  input_.SetArea(width, height);
  if (window_) window_->Open(width, height);
  return screen_;
}

int32_t Display::RequireScreen() const {
  if (!screen_) throw HostError{"there is no screen yet (SCREEN makes it)"};
  return screen_;
}

bool Display::HasImage(int32_t image) const {
  return std::find(images_.begin(), images_.end(), image) != images_.end();
}

void Display::DeleteImage(int32_t image) {
  QZ_ImageDelete(image);
  std::erase(images_, image);
}

void Display::Present() {
  if (!window_ || !screen_) return;
  window_->Show(Record(screen_)->surface);
  presented_ = true;
}

bool Display::EndFrame(int64_t frame) {
  if (screen_ && everyFrame_) {
    std::string path(png_.size() + 32, '\0');
    path.resize(static_cast<size_t>(std::snprintf(path.data(), path.size(), png_.c_str(), static_cast<int>(frame))));
    Write(path);
  }
  if (!window_) return true;
  if (!presented_) Present();
  presented_ = false;
  return window_->Pace();
}

void Display::Finish() {
  // What the program drew after its last frame is shown too, so a window (or
  // a page) keeps the run's last picture and its screenshot is that picture.
  if (window_ && screen_) Present();
  if (screen_ && !png_.empty() && !everyFrame_) Write(png_);
}

// A window's frames are screenshots of it, so a test sees what it shows.
void Display::Write(const std::string& path) const {
  if (window_) return window_->Screenshot(path);
  if (QzSurface_WritePng(Record(screen_)->surface, path.c_str()) != QZ_OK)
    throw HostError{"cannot write the frame to '" + path + "'"};
}

}  // namespace qz::qzrun
