// The headless window service: handles, rectangles, placement, metrics and titles.
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "qz_platform.h"

namespace {

// Checks the headless window service, which keeps a rectangle, show command and title for each
// window handle. Every test starts with a new 301 x 201 window at (5, 5), made in SetUp and
// destroyed in TearDown. Tests change it through the QzWin calls and read the rectangle back
// through Normal, which asks for the window's placement. A call on a handle that names no window
// answers 0. The screen area is set without a handle, so it belongs to the service and not to one
// window.
class WindowService : public ::testing::Test {
 protected:
  void SetUp() override { hwnd = QzWin_Create("Game", 5, 5, 301, 201); }
  void TearDown() override { QzWin_Destroy(hwnd); }
  QzRect Normal() {
    QzWindowPlacement p{};
    EXPECT_NE(QzWin_GetWindowPlacement(hwnd, &p), 0);
    return p.normal;
  }
  int32_t hwnd = 0;
};

void ExpectRect(const QzRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST_F(WindowService, CreateGivesDistinctPositiveHandlesAndTheOuterRectangle) {
  int32_t other = QzWin_Create(nullptr, 0, 0, 10, 10);
  EXPECT_GT(hwnd, 0);
  EXPECT_GT(other, hwnd);
  QzWindowPlacement p{};
  ASSERT_NE(QzWin_GetWindowPlacement(hwnd, &p), 0);
  EXPECT_EQ(p.length, 44);
  // The rectangle holds edges, not a size: 5 + 301 = 306 and 5 + 201 = 206.
  ExpectRect(p.normal, 5, 5, 306, 206);
  QzWin_Destroy(other);
  EXPECT_EQ(QzWin_GetWindowPlacement(other, &p), 0);
  EXPECT_GT(QzWin_Create("again", 0, 0, 1, 1), other) << "handles are not reused";
}

TEST_F(WindowService, SetWindowPosMovesOrSizesWithoutChangingTheOther) {
  // With a last argument of 5 the size arguments are ignored and the old size kept: 40 + 301 =
  // 341, 50 + 201 = 251. With 6 the position is kept instead, and 40 + 640 = 680.
  ASSERT_NE(QzWin_SetWindowPos(hwnd, 0, 40, 50, 0, 0, 5), 0);
  ExpectRect(Normal(), 40, 50, 341, 251);
  ASSERT_NE(QzWin_SetWindowPos(hwnd, 0, 0, 0, 640, 480, 6), 0);
  ExpectRect(Normal(), 40, 50, 680, 530);
  // With 4 both position and size apply. The negative width counts as 0, so right equals left,
  // while bottom is 2 + 3 = 5.
  ASSERT_NE(QzWin_SetWindowPos(hwnd, 0, 1, 2, -5, 3, 4), 0);
  ExpectRect(Normal(), 1, 2, 1, 5);
  EXPECT_EQ(QzWin_SetWindowPos(hwnd + 1000, 0, 1, 1, 1, 1, 4), 0);
}

TEST_F(WindowService, RectanglesNearTheIntegerLimitsSaturate) {
  // INT_MAX - 5 + 100 would overflow, so right stops at INT_MAX; INT_MIN + 100 fits and stays
  // exact.
  ASSERT_NE(QzWin_SetWindowPos(hwnd, 0, INT_MAX - 5, INT_MIN, 100, 100, 4), 0);
  ExpectRect(Normal(), INT_MAX - 5, INT_MIN, INT_MAX, INT_MIN + 100);
}

TEST_F(WindowService, PlacementRoundTripsAndNeedsItsLength) {
  QzWindowPlacement p{};
  // Reading the placement first also fills in the length, which SetWindowPlacement requires.
  ASSERT_NE(QzWin_GetWindowPlacement(hwnd, &p), 0);
  p.normal = {10, 20, 310, 220};
  p.showCmd = 3;
  ASSERT_NE(QzWin_SetWindowPlacement(hwnd, &p), 0);
  QzWindowPlacement back{};
  ASSERT_NE(QzWin_GetWindowPlacement(hwnd, &back), 0);
  ExpectRect(back.normal, 10, 20, 310, 220);
  EXPECT_EQ(back.showCmd, 3);

  // A length other than 44 must refuse the whole call, leaving the earlier rectangle in place.
  p.length = 40;
  p.normal = {0, 0, 1, 1};
  EXPECT_EQ(QzWin_SetWindowPlacement(hwnd, &p), 0);
  ExpectRect(Normal(), 10, 20, 310, 220);
  EXPECT_EQ(QzWin_SetWindowPlacement(hwnd, nullptr), 0);
  EXPECT_EQ(QzWin_GetWindowPlacement(hwnd, nullptr), 0);
  EXPECT_EQ(QzWin_GetWindowPlacement(0, &p), 0);
}

TEST_F(WindowService, SystemMetricsReportTheScreenArea) {
  QzWin_SetScreenArea(1024, 738);
  EXPECT_EQ(QzWin_GetSystemMetrics(16), 1024);
  EXPECT_EQ(QzWin_GetSystemMetrics(17), 738);
  EXPECT_EQ(QzWin_GetSystemMetrics(0), 0);
}

TEST_F(WindowService, TitleCopiesAreCutToTheBufferWithTheirNul) {
  ASSERT_NE(QzWin_SetWindowTextA(hwnd, "Hello"), 0);
  struct Case {
    int32_t max;
    int32_t copied;
    std::string text;
  };
  // The size includes the NUL but the result does not: 6 just holds "Hello", 5 leaves room for
  // "Hell", and 1 holds the NUL alone.
  for (const Case& c : {Case{64, 5, "Hello"}, Case{6, 5, "Hello"}, Case{5, 4, "Hell"}, Case{1, 0, ""}}) {
    char buffer[80];
    // The filler lets the check on buffer[c.max] notice a write one byte too far.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(QzWin_GetWindowTextA(hwnd, buffer, c.max), c.copied) << c.max;
    EXPECT_EQ(std::string(buffer), c.text) << c.max;
    EXPECT_EQ(buffer[c.max], 'x') << "nothing written past max " << c.max;
  }
  char untouched[2] = {'x', 'x'};
  // With a size of 0 not even the NUL may be written.
  EXPECT_EQ(QzWin_GetWindowTextA(hwnd, untouched, 0), 0);
  EXPECT_EQ(untouched[0], 'x');
  char none[8] = "old";
  EXPECT_EQ(QzWin_GetWindowTextA(0, none, 8), 0);
  EXPECT_STREQ(none, "") << "no window reads as an empty title";
  EXPECT_EQ(QzWin_SetWindowTextA(0, "x"), 0);
  ASSERT_NE(QzWin_SetWindowTextA(hwnd, nullptr), 0);
  EXPECT_EQ(QzWin_GetWindowTextA(hwnd, none, 8), 0);
}

TEST_F(WindowService, InstanceHandleIsStableAndPositiveForLiveWindows) {
  int32_t other = QzWin_Create("b", 0, 0, 1, 1);
  // Index -6 gives one value shared by all live windows; -16 gives 0 even for a live one.
  int32_t instance = QzWin_GetWindowLongA(hwnd, -6);
  EXPECT_GT(instance, 0);
  EXPECT_EQ(QzWin_GetWindowLongA(other, -6), instance);
  EXPECT_EQ(QzWin_GetWindowLongA(hwnd, -16), 0);
  EXPECT_EQ(QzWin_GetWindowLongA(0, -6), 0);
  QzWin_Destroy(other);
  EXPECT_EQ(QzWin_GetWindowLongA(other, -6), 0);
}

}  // namespace
