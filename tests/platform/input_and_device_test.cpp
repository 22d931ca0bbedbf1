// The software mouse's reads and acquisition, and the 3D device's texture formats.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "qz_platform.h"

namespace {

// Checks which texture formats the software 3D device offers and in what order, then how the
// software mouse collects input between reads. A Chooser travels through EnumTextureFormats as the
// context pointer: depth is the request, the other fields are the answer Choose leaves behind. The
// Mouse fixture creates a device that is not yet acquired, so a test has to call Acquire before
// Read can succeed. Movement adds up and is used up by a read, while buttons keep their state
// until they are set again.
struct Chooser {  // the texture format rule of the library: plain RGB of the screen's depth
  uint32_t depth;
  int calls = 0;
  QzPixelFormat chosen{};
  bool found = false;
};

// Returning 1 asks for the next format and 0 ends the enumeration. The count goes up before the
// test, so rejected formats are included.
int32_t Choose(const QzPixelFormat* f, void* context) {
  auto* c = static_cast<Chooser*>(context);
  ++c->calls;
  if ((f->flags & (0xE0000 | QZ_PF_ALPHAPIXELS)) || f->fourCC || f->rgbBitCount != c->depth) {
    return 1;
  }
  c->chosen = *f;
  c->found = true;
  return 0;
}

TEST(Device3D, TextureFormatsComeInOrderUntilTheChooserStops) {
  QzDevice3D* device = QzDevice3D_CreateSoftware();
  struct Case {
    uint32_t depth;
    int calls;
    bool found;
    uint32_t greenMask;
  };
  // Depth 32 is met at the third format and 16 at the fourth. Nothing fits 24, so all five are
  // offered and the zeroed chosen format keeps a green mask of 0.
  for (const Case& c : {Case{32, 3, true, 0xFF00}, Case{16, 4, true, 0x7E0}, Case{24, 5, false, 0}}) {
    Chooser chooser{c.depth};
    ASSERT_EQ(device->vtbl->EnumTextureFormats(device, Choose, &chooser), QZ_OK);
    EXPECT_EQ(chooser.calls, c.calls) << c.depth;
    EXPECT_EQ(chooser.found, c.found) << c.depth;
    EXPECT_EQ(chooser.chosen.greenMask, c.greenMask) << c.depth;
  }
  std::vector<QzPixelFormat> all;
  // Answering 1 each time keeps the enumeration going to its end, which gives the full list in
  // order.
  auto collect = [](const QzPixelFormat* f, void* context) -> int32_t {
    static_cast<std::vector<QzPixelFormat>*>(context)->push_back(*f);
    return 1;
  };
  ASSERT_EQ(device->vtbl->EnumTextureFormats(device, collect, &all), QZ_OK);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].flags, QZ_PF_LUMINANCE);
  EXPECT_EQ(all[1].flags, QZ_PF_RGB | QZ_PF_ALPHAPIXELS);
  EXPECT_EQ(all[4].greenMask, 0x3E0u);
  EXPECT_EQ(device->vtbl->EnumTextureFormats(device, nullptr, nullptr), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(device->vtbl->Release(device), 0u);
}

// The layout a read fills in: three 4-byte movements and four button bytes, 16 bytes in all. Read
// passes this size, and other sizes are refused.
struct State {
  int32_t dx, dy, dz;
  uint8_t buttons[4];
};

class Mouse : public ::testing::Test {
 protected:
  void TearDown() override { mouse->vtbl->Release(mouse); }
  int32_t Read(State* s) { return mouse->vtbl->GetDeviceState(mouse, sizeof *s, s); }
  QzMouseDevice* mouse = QzMouse_CreateSoftware();
};

TEST_F(Mouse, ReadsReportTheMovementSinceTheLastReadAndTheButtons) {
  State s{};
  EXPECT_EQ(Read(&s), QZ_ERR_NOT_ACQUIRED);
  EXPECT_EQ(mouse->vtbl->Acquire(mouse), QZ_OK);
  EXPECT_EQ(mouse->vtbl->Acquire(mouse), 1) << "already acquired: no effect";
  QzMouse_Move(mouse, 20, -3, 120);
  QzMouse_Move(mouse, 5, 0, 0);
  // Bits 0 and 2 are set, so button bytes 0 and 2 read 128 and the other two 0.
  QzMouse_SetButtons(mouse, 0x5);
  ASSERT_EQ(Read(&s), QZ_OK);
  EXPECT_EQ(s.dx, 25);
  EXPECT_EQ(s.dy, -3);
  EXPECT_EQ(s.dz, 120);
  EXPECT_EQ(std::vector<uint8_t>(s.buttons, s.buttons + 4), (std::vector<uint8_t>{128, 0, 128, 0}));
  ASSERT_EQ(Read(&s), QZ_OK);
  EXPECT_EQ(s.dx, 0);
  EXPECT_EQ(s.dz, 0);
  EXPECT_EQ(s.buttons[0], 128) << "buttons stay pressed";
  // The sums saturate on both sides: one more step past either limit must not wrap to the opposite
  // sign.
  QzMouse_Move(mouse, INT32_MAX, INT32_MIN, 0);
  QzMouse_Move(mouse, 1, -1, 0);
  ASSERT_EQ(Read(&s), QZ_OK);
  EXPECT_EQ(s.dx, INT32_MAX);
  EXPECT_EQ(s.dy, INT32_MIN);
}

TEST_F(Mouse, LostInputMustBeAcquiredAgain) {
  State s{};
  mouse->vtbl->Acquire(mouse);
  QzMouse_Move(mouse, 7, 7, 7);
  QzMouse_LoseInput(mouse);
  EXPECT_EQ(Read(&s), QZ_ERR_INPUT_LOST);
  // A failed read does not clear the loss; it takes an Acquire to make reads work again.
  EXPECT_EQ(Read(&s), QZ_ERR_INPUT_LOST);
  EXPECT_EQ(mouse->vtbl->Acquire(mouse), QZ_OK);
  ASSERT_EQ(Read(&s), QZ_OK);
  EXPECT_EQ(s.dx, 0) << "movement before the loss is dropped";
}

TEST_F(Mouse, BadReadsAndOtherDevicesAreRefused) {
  mouse->vtbl->Acquire(mouse);
  State s{};
  // The buffer is valid here, so the size of 20 alone causes the refusal.
  EXPECT_EQ(mouse->vtbl->GetDeviceState(mouse, 20, &s), QZ_ERR_INVALID_PARAMS);
  EXPECT_EQ(mouse->vtbl->GetDeviceState(mouse, 16, nullptr), QZ_ERR_INVALID_PARAMS);
  QzMouseDeviceVtbl table = *mouse->vtbl;
  QzMouseDevice foreign{&table};
  QzMouse_Move(&foreign, 1, 1, 1);  // not ours: ignored
  QzMouse_Move(nullptr, 1, 1, 1);
  QzMouse_SetButtons(nullptr, 1);
  QzMouse_LoseInput(nullptr);
}

}  // namespace
