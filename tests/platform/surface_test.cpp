// Pixel formats, the software display's surfaces and textures, locks and fills.
#include <climits>

#include "tests/platform/platform_fixture.h"

using namespace qz::test;

namespace {

// Exercises the software display through its function tables: format masks, surface creation and
// its refusals, locks, colour fills, and calls made on objects already released. A test makes a
// display for one format code, makes surfaces from it, and reads their pixels back through Lock or
// ReadRaw. DisplayPtr and SurfacePtr own the displays and surfaces except where a test needs the
// count that Release returns or a pointer to a dead object. PlainDesc asks for system memory and a
// size alone; tests that want a pixel format or a faulty request alter a copy. A held lock must be
// undone first, since a fill or a second lock meanwhile answers QZ_ERR_SURFACE_BUSY.
QzSurfaceDesc PlainDesc(int32_t width, int32_t height) {
  QzSurfaceDesc desc{};
  desc.flags = QZ_SD_CAPS | QZ_SD_WIDTH | QZ_SD_HEIGHT;
  desc.caps = QZ_CAPS_SYSTEMMEMORY;
  desc.width = width;
  desc.height = height;
  return desc;
}

TEST(PixelFormats, CodesGiveTheirMasks) {
  struct Case {
    int32_t code;
    uint32_t bits, red, green, blue;
  };
  for (const Case& c :
       {Case{VGFX_FORMAT_RGB565, 16, 0xF800, 0x7E0, 0x1F}, Case{VGFX_FORMAT_RGB555, 16, 0x7C00, 0x3E0, 0x1F},
        Case{VGFX_FORMAT_RGB888, 24, 0xFF0000, 0xFF00, 0xFF}, Case{VGFX_FORMAT_XRGB8888, 32, 0xFF0000, 0xFF00, 0xFF}}) {
    QzPixelFormat pf{};
    ASSERT_EQ(QzPixelFormat_FromCode(c.code, &pf), QZ_OK);
    EXPECT_EQ(pf.flags, QZ_PF_RGB) << c.code;
    EXPECT_EQ(pf.rgbBitCount, c.bits) << c.code;
    EXPECT_EQ(pf.redMask, c.red) << c.code;
    EXPECT_EQ(pf.greenMask, c.green) << c.code;
    EXPECT_EQ(pf.blueMask, c.blue) << c.code;
    EXPECT_EQ(pf.alphaMask, 0u) << c.code;
  }
  QzPixelFormat pf{};
  // Code 0 and the _HOST code are refused here and again below, where a display is created from
  // them. CreateSoftware has no status to return, so a null pointer is its only sign of failure.
  EXPECT_EQ(QzPixelFormat_FromCode(0, &pf), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzPixelFormat_FromCode(VGFX_FORMAT_XRGB8888_HOST, &pf), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzPixelFormat_FromCode(VGFX_FORMAT_RGB565, nullptr), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(QzDisplay_CreateSoftware(0), nullptr);
  EXPECT_EQ(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888_HOST), nullptr);
}

TEST(SoftwareDisplay, SurfacesTakeTheDisplayFormatUnlessOneIsAsked) {
  // RGB555 and RGB565 both take 16 bits, so the green mask is what tells them apart: 0x3E0 below
  // proves the screen took the display's own format.
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_RGB555));
  QzSurface* screen = nullptr;
  ASSERT_EQ(QzDisplay_CreateScreen(display.get(), 640, 480, &screen), QZ_OK);
  SurfacePtr owned(screen);
  SurfacePtr texture = MakeSurface(display.get(), 3, 2, VGFX_FORMAT_XRGB8888);
  QzLockedRect lr{};
  ASSERT_EQ(screen->vtbl->Lock(screen, &lr, QZ_LOCK_WAIT), QZ_OK);
  EXPECT_EQ(lr.format.greenMask, 0x3E0u);
  // The pitch is in bytes and may include padding, so only its lower bound is checked: 640 pixels
  // of 2 bytes need at least 1280.
  EXPECT_GE(lr.pitch, 640 * 2);
  screen->vtbl->Unlock(screen);
  ASSERT_EQ(texture->vtbl->Lock(texture.get(), &lr, QZ_LOCK_WAIT), QZ_OK);
  EXPECT_EQ(lr.format.rgbBitCount, 32u);
  EXPECT_GE(lr.pitch, 3 * 4);
  texture->vtbl->Unlock(texture.get());
  EXPECT_EQ(ReadRaw(texture.get(), 3, 2), std::vector<uint32_t>(6, 0)) << "new surfaces are zero";
}

TEST(SoftwareDisplay, CreateSurfaceRefusesWhatItCannotMake) {
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888));
  struct Case {
    const char* what;
    QzSurfaceDesc desc;
    int32_t result;
  };
  QzSurfaceDesc noWidth = PlainDesc(4, 4);
  // The width field still holds 4; clearing the flag alone must make the request invalid, so the
  // flags decide which fields count.
  noWidth.flags &= ~QZ_SD_WIDTH;
  QzSurfaceDesc bothMemories = PlainDesc(4, 4);
  bothMemories.caps = QZ_CAPS_SYSTEMMEMORY | QZ_CAPS_VIDEOMEMORY;
  QzSurfaceDesc luminance = PlainDesc(4, 4);
  luminance.flags |= QZ_SD_PIXELFORMAT;
  luminance.format = {QZ_PF_LUMINANCE, 0, 16, 0xFFFF, 0, 0, 0};
  // Copied from luminance to keep QZ_SD_PIXELFORMAT set; only the format is replaced, here and in
  // oddMasks.
  QzSurfaceDesc alpha = luminance;
  alpha.format = {QZ_PF_RGB | QZ_PF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  QzSurfaceDesc oddMasks = luminance;
  // Three masks of four bits each match none of the format codes, though 16 bits is a depth that
  // RGB565 and RGB555 use.
  oddMasks.format = {QZ_PF_RGB, 0, 16, 0xF000, 0x0F00, 0x00F0, 0};
  // At the display's 4 bytes a pixel, 32768 x 16385 comes to 2147614720 bytes, one row of 131072
  // above 2 GiB. INT_MAX x INT_MAX guards the arithmetic: in 32 bits the product would wrap to 1
  // pixel, or 4 bytes, and look like a tiny surface.
  for (const Case& c :
       {Case{"no width", noWidth, QZ_ERR_INVALID_PARAMS}, Case{"zero width", PlainDesc(0, 4), QZ_ERR_INVALID_PARAMS},
        Case{"negative height", PlainDesc(4, -1), QZ_ERR_INVALID_PARAMS},
        Case{"both memories", bothMemories, QZ_ERR_INVALID_PARAMS},
        Case{"luminance", luminance, QZ_ERR_INVALID_PIXEL_FORMAT}, Case{"alpha", alpha, QZ_ERR_INVALID_PIXEL_FORMAT},
        Case{"other masks", oddMasks, QZ_ERR_INVALID_PIXEL_FORMAT},
        Case{"over 2 GiB", PlainDesc(32768, 16385), QZ_ERR_OUT_OF_MEMORY},
        Case{"too big", PlainDesc(INT_MAX, INT_MAX), QZ_ERR_OUT_OF_MEMORY}}) {
    // A non-null starting value that is never dereferenced; finding null afterwards proves that a
    // failed CreateSurface clears the output pointer.
    QzSurface* s = reinterpret_cast<QzSurface*>(&display);
    EXPECT_EQ(display->vtbl->CreateSurface(display.get(), &c.desc, &s), c.result) << c.what;
    EXPECT_EQ(s, nullptr) << c.what;
  }
  QzSurfaceDesc desc = PlainDesc(1, 1);
  EXPECT_EQ(display->vtbl->CreateSurface(display.get(), &desc, nullptr), QZ_ERR_INVALID_PARAMS);
  QzSurface* s = nullptr;
  EXPECT_EQ(display->vtbl->CreateSurface(display.get(), nullptr, &s), QZ_ERR_INVALID_PARAMS);
}

// Each surface holds a reference on its display, so dropping the creator's reference leaves 2 and
// the surfaces can still be copied. Releasing a surface returns that surface's own count, hence 0
// both times.
TEST(SoftwareDisplay, TheDisplayLivesUntilItsLastSurfaceIsReleased) {
  QzDisplay* display = QzDisplay_CreateSoftware(VGFX_FORMAT_RGB565);
  QzSurface* a = MakeSurface(display, 2, 2).release();
  QzSurface* b = MakeSurface(display, 2, 2).release();
  EXPECT_EQ(display->vtbl->Release(display), 2u);
  EXPECT_EQ(a->vtbl->Blt(a, nullptr, b, nullptr, QZ_BLT_WAIT, 0), QZ_OK);
  EXPECT_EQ(a->vtbl->Release(a), 0u);
  EXPECT_EQ(b->vtbl->Release(b), 0u);
}

TEST(SoftwareSurface, OneLockAtATimeInEachFormat) {
  for (int32_t code : kDisplayFormats) {
    DisplayPtr display(QzDisplay_CreateSoftware(code));
    SurfacePtr s = MakeSurface(display.get(), 5, 3);
    QzPixelFormat expected{};
    QzPixelFormat_FromCode(code, &expected);
    QzLockedRect first{}, second{};
    ASSERT_EQ(s->vtbl->Lock(s.get(), &first, QZ_LOCK_WAIT), QZ_OK);
    EXPECT_NE(first.pixels, nullptr);
    EXPECT_GE(first.pitch, 5 * BytesOf(code)) << code;
    // Comparing the whole struct also covers the fields that the mask test leaves out, such as
    // fourCC. Both structs start zeroed.
    EXPECT_EQ(std::memcmp(&first.format, &expected, sizeof expected), 0) << code;
    EXPECT_EQ(s->vtbl->Lock(s.get(), &second, QZ_LOCK_WAIT), QZ_ERR_SURFACE_BUSY);
    // A refused lock must not hand out the pixels that the first holder is using.
    EXPECT_EQ(second.pixels, nullptr);
    EXPECT_EQ(s->vtbl->Unlock(s.get()), QZ_OK);
    EXPECT_EQ(s->vtbl->Unlock(s.get()), QZ_ERR_NOT_LOCKED);
    // The null argument must fail without taking the lock; otherwise the Lock on the next line
    // would find the surface busy.
    EXPECT_EQ(s->vtbl->Lock(s.get(), nullptr, 0), QZ_ERR_INVALID_PARAMS);
    ASSERT_EQ(s->vtbl->Lock(s.get(), &second, 0), QZ_OK);
    EXPECT_EQ(second.pixels, first.pixels) << "pixels stay where they are";
    s->vtbl->Unlock(s.get());
  }
}

// The pixels of a big surface released go to the next surface of about its
// size, which starts zero-filled all the same; a smaller one does not take them.
TEST(SoftwareSurface, ANewSurfaceOnThePixelsOfOneReleasedStartsZeroFilled) {
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888));
  // Returns the address after unlocking, for comparison only. This relies on a surface's pixels
  // staying at one address between locks, which OneLockAtATimeInEachFormat checks.
  const auto pixelsOf = [](QzSurface* s) {
    QzLockedRect lr{};
    EXPECT_EQ(s->vtbl->Lock(s, &lr, QZ_LOCK_WAIT), QZ_OK);
    s->vtbl->Unlock(s);
    return lr.pixels;
  };
  SurfacePtr first = MakeSurface(display.get(), 640, 480);
  // White makes leftovers visible: if the reused memory were not cleared, the last check would
  // find 0xFFFFFF instead of 0.
  ASSERT_EQ(first->vtbl->Blt(first.get(), nullptr, nullptr, nullptr, QZ_BLT_COLORFILL, 0xFFFFFF), QZ_OK);
  const void* pixels = pixelsOf(first.get());
  first.reset();
  // Made before the 600 x 480 surface, while the released pixels are still free to take. At 4
  // bytes a pixel it needs 256000 bytes against the 1228800 released, too small to be given them;
  // 600 x 480 needs 1152000 and is.
  SurfacePtr small = MakeSurface(display.get(), 320, 200);
  EXPECT_NE(pixelsOf(small.get()), pixels);
  SurfacePtr again = MakeSurface(display.get(), 600, 480);
  EXPECT_EQ(pixelsOf(again.get()), pixels);
  EXPECT_EQ(ReadRaw(again.get(), 600, 480), std::vector<uint32_t>(600 * 480, 0));
}

// A texture made the way the library makes one: the device's first plain RGB
// format of the screen's depth, a source key of 0, whatever the display's format.
TEST(SoftwareDisplay, TexturesTakeTheFormatChosenFromTheDevice) {
  QzDevice3D* device = QzDevice3D_CreateSoftware();
  QzSurfaceDesc desc{};
  // Returning 1 passes over a format and 0 accepts it, after copying it into the descriptor that
  // arrives through context.
  auto choose = [](const QzPixelFormat* f, void* context) -> int32_t {
    if ((f->flags & (0xE0000 | QZ_PF_ALPHAPIXELS)) || f->fourCC || f->rgbBitCount != 16) return 1;
    static_cast<QzSurfaceDesc*>(context)->format = *f;
    return 0;
  };
  ASSERT_EQ(device->vtbl->EnumTextureFormats(device, choose, &desc), QZ_OK);
  device->vtbl->Release(device);
  desc.flags = 0x111007;
  desc.caps = QZ_CAPS_TEXTURE | QZ_CAPS_VIDEOMEMORY;
  desc.width = 2;
  desc.height = 1;
  // The display is RGB555 while the chosen texture format has green mask 0x7E0, so the mask check
  // below shows that the descriptor's format wins.
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_RGB555));
  QzSurface* raw = nullptr;
  ASSERT_EQ(display->vtbl->CreateSurface(display.get(), &desc, &raw), QZ_OK);
  SurfacePtr texture(raw);
  QzLockedRect lr{};
  ASSERT_EQ(texture->vtbl->Lock(texture.get(), &lr, QZ_LOCK_WAIT), QZ_OK);
  EXPECT_EQ(lr.format.greenMask, 0x7E0u);
  texture->vtbl->Unlock(texture.get());
  WriteRaw(texture.get(), 2, {0, 0xF800});
  SurfacePtr out = MakeSurface(display.get(), 2, 1, VGFX_FORMAT_RGB565);
  // The background value shows which pixels are written. Texel 0 equals the key, so 0x1234
  // survives; texel 0xF800 is copied unchanged because both surfaces are RGB565.
  WriteRaw(out.get(), 2, {0x1234, 0x1234});
  ASSERT_EQ(out->vtbl->BltFast(out.get(), 0, 0, texture.get(), nullptr, 0x11), QZ_OK);
  EXPECT_EQ(ReadRaw(out.get(), 2, 1), (std::vector<uint32_t>{0x1234, 0xF800})) << "key 0 skips";
}

// Objects are known by address: one that was released, or was never ours,
// is refused without being read (the sanitizer build would see a read).
TEST(SoftwareObjects, ReleasedAndForeignObjectsAreRefused) {
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888));
  SurfacePtr live = MakeSurface(display.get(), 2, 2);
  // Kept apart because reading gone->vtbl after the release would touch freed memory; the calls on
  // bad objects go through this pointer.
  const QzSurfaceVtbl* table = live->vtbl;
  QzSurface* gone = MakeSurface(display.get(), 2, 2).release();
  ASSERT_EQ(table->Release(gone), 0u);
  // The foreign object has a working table with the same functions, so only its address can give
  // it away.
  QzSurfaceVtbl copied = *table;
  QzSurface foreign{&copied};
  QzLockedRect lr{};
  for (QzSurface* bad : {gone, &foreign, static_cast<QzSurface*>(nullptr)}) {
    // Release returns a count rather than a status, so 0 is its answer for a bad object.
    EXPECT_EQ(table->Release(bad), 0u);
    EXPECT_EQ(table->Lock(bad, &lr, 0), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(table->Unlock(bad), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(table->SetColorKey(bad, QZ_CKEY_SRCBLT, 0, 0), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(table->Blt(bad, nullptr, live.get(), nullptr, 0, 0), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(table->Blt(bad, nullptr, nullptr, nullptr, QZ_BLT_COLORFILL, 0), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(table->BltFast(bad, 0, 0, live.get(), nullptr, 0), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(QzSurface_WritePng(bad, "x.png"), QZ_ERR_INVALID_PARAMS);
  }
  // Here the bad object is the source. Null is left out because fills pass a null source to Blt,
  // so it does not mean a bad object there.
  for (QzSurface* bad : {gone, &foreign}) {
    EXPECT_EQ(live->vtbl->Blt(live.get(), nullptr, bad, nullptr, 0, 0), QZ_ERR_INVALID_OBJECT);
    EXPECT_EQ(live->vtbl->BltFast(live.get(), 0, 0, bad, nullptr, 0), QZ_ERR_INVALID_OBJECT);
  }

  const QzDisplayVtbl* displayTable = display->vtbl;
  QzDisplay* goneDisplay = QzDisplay_CreateSoftware(VGFX_FORMAT_RGB565);
  ASSERT_EQ(displayTable->Release(goneDisplay), 0u);
  QzSurfaceDesc desc = PlainDesc(1, 1);
  // Starts as a live surface without owning it, so that null afterwards shows the failed call
  // cleared it.
  QzSurface* made = live.get();
  EXPECT_EQ(displayTable->CreateSurface(goneDisplay, &desc, &made), QZ_ERR_INVALID_OBJECT);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(QzDisplay_CreateScreen(goneDisplay, 1, 1, &made), QZ_ERR_INVALID_OBJECT);
  EXPECT_EQ(displayTable->Release(goneDisplay), 0u);
  // A null display counts as a bad parameter, while a released one is a bad object.
  EXPECT_EQ(QzDisplay_CreateScreen(nullptr, 1, 1, &made), QZ_ERR_INVALID_PARAMS);

  QzDevice3D* device = QzDevice3D_CreateSoftware();
  const QzDevice3DVtbl* deviceTable = device->vtbl;
  ASSERT_EQ(deviceTable->Release(device), 0u);
  auto never = [](const QzPixelFormat*, void*) -> int32_t {
    ADD_FAILURE() << "a released device offers nothing";
    return 0;
  };
  EXPECT_EQ(deviceTable->EnumTextureFormats(device, never, nullptr), QZ_ERR_INVALID_OBJECT);
  EXPECT_EQ(deviceTable->Release(device), 0u);

  QzMouseDevice* mouse = QzMouse_CreateSoftware();
  const QzMouseDeviceVtbl* mouseTable = mouse->vtbl;
  ASSERT_EQ(mouseTable->Release(mouse), 0u);
  uint8_t state[16] = {};
  EXPECT_EQ(mouseTable->Acquire(mouse), QZ_ERR_INVALID_OBJECT);
  EXPECT_EQ(mouseTable->GetDeviceState(mouse, 16, state), QZ_ERR_INVALID_OBJECT);
  EXPECT_EQ(mouseTable->Release(mouse), 0u);
  // These three calls give no result to check; the test is that they leave the dead mouse alone.
  QzMouse_Move(mouse, 1, 1, 1);
  QzMouse_SetButtons(mouse, 1);
  QzMouse_LoseInput(mouse);
}

// Fill colours are 0xRRGGBB, stored in the surface's format; bits 24-31 are ignored.
TEST(SoftwareSurface, FillsConvertColoursToEachFormat) {
  struct Case {
    int32_t code;
    uint32_t colour, raw;
  };
  // Channels are cut down by dropping low bits, not rounded. For 0x123456 in RGB565, 0x12 >> 3 is
  // 2, 0x34 >> 2 is 13 and 0x56 >> 3 is 10; RGB555 keeps only 5 bits of green, so 0x34 >> 3 is 6.
  // 0x07030F gives 0, 0 and 1, where rounding would give 1 for red and 2 for blue.
  for (const Case& c :
       {Case{VGFX_FORMAT_RGB565, 0x123456, (2u << 11) | (13u << 5) | 10u}, Case{VGFX_FORMAT_RGB565, 0xFFFFFF, 0xFFFF},
        Case{VGFX_FORMAT_RGB565, 0x07030F, 0x0001}, Case{VGFX_FORMAT_RGB555, 0x123456, (2u << 10) | (6u << 5) | 10u},
        Case{VGFX_FORMAT_RGB555, 0xFFFFFFFF, 0x7FFF}, Case{VGFX_FORMAT_RGB888, 0xAB123456, 0x123456},
        Case{VGFX_FORMAT_XRGB8888, 0xFF123456, 0x00123456}}) {
    DisplayPtr display(QzDisplay_CreateSoftware(c.code));
    SurfacePtr s = MakeSurface(display.get(), 4, 3);
    // Right and bottom are exclusive, so the rectangle covers x 1 and 2 of row 1. With 4 pixels a
    // row these are entries 1 * 4 + 1 = 5 and 6 of the pixels read back.
    QzRect r{1, 1, 3, 2};
    ASSERT_EQ(s->vtbl->Blt(s.get(), &r, nullptr, nullptr, QZ_BLT_COLORFILL, c.colour), QZ_OK);
    std::vector<uint32_t> expected(12, 0);
    expected[5] = expected[6] = c.raw;
    EXPECT_EQ(ReadRaw(s.get(), 4, 3), expected) << c.code << " " << std::hex << c.colour;
  }
}

TEST(SoftwareSurface, FillsRefuseRectanglesOutsideAndLockedSurfaces) {
  DisplayPtr display(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888));
  SurfacePtr s = MakeSurface(display.get(), 4, 3);
  // The rectangles cross each edge in turn, then come an empty one, an inverted one, and one whose
  // width, INT_MAX - INT_MIN, does not fit in 32 bits. Each is refused outright, not clipped.
  for (QzRect r : {QzRect{-1, 0, 2, 2}, QzRect{0, -1, 2, 2}, QzRect{0, 0, 5, 2}, QzRect{0, 0, 2, 4}, QzRect{2, 0, 2, 2},
                   QzRect{3, 0, 1, 2}, QzRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
    EXPECT_EQ(s->vtbl->Blt(s.get(), &r, nullptr, nullptr, QZ_BLT_COLORFILL, 0xFFFFFF), QZ_ERR_INVALID_RECT)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  QzLockedRect lr{};
  ASSERT_EQ(s->vtbl->Lock(s.get(), &lr, 0), QZ_OK);
  EXPECT_EQ(s->vtbl->Blt(s.get(), nullptr, nullptr, nullptr, QZ_BLT_COLORFILL, 0xFFFFFF), QZ_ERR_SURFACE_BUSY);
  s->vtbl->Unlock(s.get());
  // Proves that none of the refused fills, nor the one on the locked surface, wrote a pixel.
  EXPECT_EQ(ReadRaw(s.get(), 4, 3), std::vector<uint32_t>(12, 0));
  ASSERT_EQ(s->vtbl->Blt(s.get(), nullptr, nullptr, nullptr, 0x1000600, 0x0000FF), QZ_OK);
  EXPECT_EQ(ReadRaw(s.get(), 4, 3), std::vector<uint32_t>(12, 0xFF)) << "null rectangle is whole";
}

}  // namespace
