// qzrun's display: the screen on the software display, the images made on
// it, and where finished frames go (PNG files, a window).
#ifndef QZ_QZRUN_DISPLAY_H
#define QZ_QZRUN_DISPLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz::qzrun {

class InputState;
class Window;

class Display {
 public:
  // png: the frame files (see RunOptions); window: show frames in a window;
  // rasterLoaded: the library found its raster library, without which no
  // screen is made (nothing would be drawn on it).
  Display(std::string png, bool window, bool rasterLoaded, InputState& input);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Makes the screen bank (one a run) and makes it current; throws HostError.
  int32_t MakeScreen(int32_t width, int32_t height, int32_t format);
  int32_t Screen() const { return screen_; }
  // The screen, or throws: drawing and images need one.
  int32_t RequireScreen() const;

  // Images the program made, deleted at the end of the run.
  void AddImage(int32_t image) { images_.push_back(image); }
  bool HasImage(int32_t image) const;
  void DeleteImage(int32_t image);

  // Shows the screen in the window now (headless: nothing).
  void Present();
  // The end of frame number frame (1 the first): writes its PNG, shows it and
  // keeps the window's pace; false when the window was asked to close.
  bool EndFrame(int64_t frame);
  // The end of the run: writes the last frame when one file was asked for.
  void Finish();

 private:
  void Write(const std::string& path) const;

  std::string png_;
  bool everyFrame_;
  bool rasterLoaded_;
  InputState& input_;
  std::unique_ptr<Window> window_;
  bool presented_ = false;  // in this frame
  int32_t screen_ = 0;
  std::vector<int32_t> images_;
};

// A --png name: with one %d form (%04d...) every frame gets a file. False
// when the name has another % form.
bool ValidFramePattern(const std::string& png);

}  // namespace qz::qzrun

#endif
