// qzrun's graphics opcodes: the screen, images, blits, drawing and effects,
// all through the library's surface functions.
#include "qz_gfx.h"

#include "tools/qzrun/display.h"
#include "tools/qzrun/font.h"
#include "tools/qzrun/machine.h"
#include "tools/qzrun/picture_size.h"
#include "tools/qzrun/png_file.h"

namespace qz::qzrun {
namespace {

// The surface of operand k: the screen or an image of this program.
int32_t Surface(const Machine& m, size_t k) {
  const int32_t surface = m.Int(k);
  // Zero is refused before the comparison with Screen(), so 0 never passes as a surface, whatever
  // Screen() returns.
  if (surface == 0 || (surface != m.GetDisplay().Screen() && !m.GetDisplay().HasImage(surface)))
    throw HostError{"surface " + std::to_string(surface) + " is neither the screen nor an image of this program"};
  return surface;
}

// Drawing goes to the current surface; there is one once the screen is made.
void RequireTarget(const Machine& m) {
  // The screen is checked first, so a program that has made none gets that error and not the one
  // about the current surface.
  m.GetDisplay().RequireScreen();
  if (!QZ_GetCurrentSurface()) throw HostError{"there is no current surface (SURFACE chooses one)"};
}

// Shared by IMAGE_NEW and IMAGE_LOAD. The screen must exist first because the image takes its
// depth from it, and the size is checked before the library is asked for memory. AddImage
// registers the image with the display, whose HasImage check in Surface() decides which numbers
// the program may use.
int32_t NewImage(Machine& m, int32_t width, int32_t height) {
  const int32_t screen = m.GetDisplay().RequireScreen();
  if (!PictureSizeFits(width, height)) throw HostError{PictureSizeRefused("an image", width, height)};
  // FX images: the raster library draws them and blits from them directly.
  const int32_t image = QZ_ImageCreate(screen, width, height, QZ_SurfaceDepth(screen), QZ_IMAGE_FX);
  if (image <= 0) throw HostError{"not enough memory for an image"};
  m.GetDisplay().AddImage(image);
  return image;
}

// A PNG's pixels into a new image, written with the library's fast dots
// while the image is locked and current: IMAGE_LOAD's name and mask colour.
int32_t LoadImage(Machine& m) {
  RgbPicture picture;
  std::string error;
  if (!LoadPng(m.Path(1), picture, error)) throw HostError{error};
  const int32_t image = NewImage(m, picture.width, picture.height);
  // Loading borrows the current surface for the fast dots, so the program's own choice is kept
  // here and put back below, whether or not the lock succeeds.
  const int32_t saved = QZ_GetCurrentSurface();
  QZ_SetCurrentSurface(image);
  const bool locked = QZ_LockSurface(image);
  if (locked) {
    // Comes after the image is made current and locked, since the fast dots write to the buffer
    // chosen here.
    QZ_FastDot_SetCurrentBuffer();
    const uint32_t* pixel = picture.pixels.data();
    // The pixels are read row by row from the top with no gap between rows: in a picture 3 wide,
    // dot (1, 2) takes pixel 2 * 3 + 1 = 7.
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x) QZ_FastDot(x, y, static_cast<int32_t>(*pixel++), 1);
    QZ_UnLockSurface(image);
  }
  QZ_SetCurrentSurface(saved);
  // Thrown only now, so that the program's current surface is already restored when the error
  // leaves.
  if (!locked) throw HostError{"the new image for '" + m.Path(1) + "' cannot be locked to write its pixels"};
  QZ_ImageMaskColour(image, m.Int(2));
  return image;
}

// Right and bottom are edges just past the last pixel, so an image of 32 x 32 accepts (0, 0) -
// (32, 32) and refuses a right edge of 33. Equal edges pass as an empty rectangle, while reversed
// ones are refused.
void BlitRect(const Machine& m) {
  const int32_t image = m.Image(0);
  int32_t rect[4] = {m.Int(1), m.Int(2), m.Int(3), m.Int(4)};
  // The library reads the rectangle from the image's pixels unchecked.
  if (rect[0] < 0 || rect[1] < 0 || rect[0] > rect[2] || rect[1] > rect[3] || rect[2] > QZ_SurfaceWidth(image) ||
      rect[3] > QZ_SurfaceHeight(image))
    throw HostError{"the rectangle (" + std::to_string(rect[0]) + ", " + std::to_string(rect[1]) + ") - (" +
                    std::to_string(rect[2]) + ", " + std::to_string(rect[3]) + ") is not inside image " +
                    std::to_string(image)};
  QZ_ImageBltRect(image, rect, m.Int(5), m.Int(6), m.Int(7));
}

}  // namespace

Flow CarryScreen(Machine& m) {
  m.Set(0, m.GetDisplay().MakeScreen(m.Int(1), m.Int(2), m.Int(3)));
  return Flow::Next;
}

Flow CarryImageLoad(Machine& m) {
  m.Set(0, LoadImage(m));
  return Flow::Next;
}

Flow CarryImageNew(Machine& m) {
  m.Set(0, NewImage(m, m.Int(1), m.Int(2)));
  return Flow::Next;
}

Flow CarryImageDelete(Machine& m) {
  m.GetDisplay().DeleteImage(m.Image(0));
  return Flow::Next;
}

Flow CarryImageMask(Machine& m) {
  QZ_ImageMaskColour(m.Image(0), m.Int(1));
  return Flow::Next;
}

Flow CarryImageSize(Machine& m) {
  // The surface is looked up before either result is stored, so a program may name the same
  // variable for the surface and for a result.
  const int32_t surface = Surface(m, 2);
  m.Set(0, QZ_SurfaceWidth(surface));
  m.Set(1, QZ_SurfaceHeight(surface));
  return Flow::Next;
}

Flow CarrySurface(Machine& m) {
  // Once an image is chosen here, the drawing instructions go to that image until another SURFACE
  // or a change of the current surface.
  QZ_SetCurrentSurface(Surface(m, 0));
  return Flow::Next;
}

Flow CarryPresent(Machine& m) {
  m.GetDisplay().Present();
  return Flow::Next;
}

// The rest draws onto the current surface.

Flow CarryBlit(Machine& m) {
  RequireTarget(m);
  QZ_ImageBlt(m.Image(0), m.Int(1), m.Int(2), m.Int(3));
  return Flow::Next;
}

Flow CarryBlitRect(Machine& m) {
  RequireTarget(m);
  // The rectangle is checked against the image it is read from, not against the surface it is
  // drawn on; x and y are passed on as they are.
  BlitRect(m);
  return Flow::Next;
}

Flow CarryBlitTile(Machine& m) {
  RequireTarget(m);
  QZ_ImageBltTile(m.Image(0), m.Int(1), m.Int(2), m.Int(3));
  return Flow::Next;
}

Flow CarryCls(Machine& m) {
  RequireTarget(m);
  QZ_Cls(m.Int(0));
  return Flow::Next;
}

Flow CarryDot(Machine& m) {
  RequireTarget(m);
  QZ_Dot(m.Int(0), m.Int(1), m.Int(2), 1);
  return Flow::Next;
}

Flow CarryPoint(Machine& m) {
  RequireTarget(m);
  // Reads from the current surface, so after SURFACE has chosen an image this gives that image's
  // colour and not the screen's.
  m.Set(0, QZ_Point(m.Int(1), m.Int(2)));
  return Flow::Next;
}

Flow CarryBox(Machine& m) {
  RequireTarget(m);
  QZ_Box(m.Int(0), m.Int(1), m.Int(2), m.Int(3), m.Int(4), m.Int(5));
  return Flow::Next;
}

Flow CarryCircle(Machine& m) {
  RequireTarget(m);
  QZ_Circle(m.Int(0), m.Int(1), m.Int(2), m.Int(3), m.Int(4));
  return Flow::Next;
}

Flow CarryLine(Machine& m) {
  RequireTarget(m);
  // The end points are read as floats, unlike those of BOX and CIRCLE, so fractions in f variables
  // reach the library.
  QZ_Line(m.Float(0), m.Float(1), m.Float(2), m.Float(3), m.Int(4), m.Int(5));
  return Flow::Next;
}

Flow CarryText(Machine& m) {
  RequireTarget(m);
  DrawText(m.Int(0), m.Int(1), m.Text(2), m.Int(3), m.Int(4));
  return Flow::Next;
}

Flow CarryFade(Machine& m) {
  RequireTarget(m);
  // The surface to fade is operand 0, which need not be the current one, though a current surface
  // must exist. BLUR and GREY work the same way.
  QZ_ImageFade(Surface(m, 0), m.Int(1));
  return Flow::Next;
}

Flow CarryBlur(Machine& m) {
  RequireTarget(m);
  QZ_ImageBlur(Surface(m, 0), m.Float(1));
  return Flow::Next;
}

Flow CarryGrey(Machine& m) {
  RequireTarget(m);
  QZ_ImageGreyScale(Surface(m, 0));
  return Flow::Next;
}

}  // namespace qz::qzrun
