// The window functions on a window bank and on a window handle, over the
// headless window service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_strings.h"
#include "qz_system.h"

namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    VM_OpenMemoryManager(32);
    QzWin_SetScreenArea(1024, 738);
    // Odd sizes make the rounding in the centring tests visible. The normal rectangle starts as 5,
    // 5, 306, 206, which later tests use to prove that nothing moved.
    hwnd = QzWin_Create("Game", 5, 5, 301, 201);
    bank = VM_Alloc(sizeof(WindowRecord));
    // The handle is the one field the fixture fills in; the placement stays blank until a library
    // call refreshes it.
    record()->hwnd = hwnd;
  }
  void TearDown() override {
    QzWin_Destroy(hwnd);
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
  WindowRecord* record() { return static_cast<WindowRecord*>(VM_BankPtr(bank)); }
  // Asks the window service directly, so a check on it does not depend on the copy in the record.
  QzRect Normal() {
    QzWindowPlacement p{};
    EXPECT_NE(QzWin_GetWindowPlacement(hwnd, &p), 0);
    return p.normal;
  }
  static std::string Text(int32_t s) { return {VM_StrFirstChrPtr(s), size_t(VM_StrLen(s))}; }
  static int32_t Str(const char* text) {
    const int32_t s = VM_NewQZStr(16);
    VM_PeekMemToStr(s, text, 0);
    return s;
  }

  int32_t hwnd = 0;
  int32_t bank = 0;
};

// The empty description lets gMock build the failure text from the matcher's name and its four
// values.
MATCHER_P4(IsRect, left, top, right, bottom, "") {
  return arg.left == left && arg.top == top && arg.right == right && arg.bottom == bottom;
}

TEST_F(Window, PlacesTheWindowAndAnswersFromItsNormalRectangle) {
  // Each half is truncated before subtracting: 512 - 150 = 362 and 369 - 100 = 269. Halving the
  // difference instead, (1024 - 301) / 2, would give 361. The right and bottom edges then add the
  // size, 362 + 301 = 663 and 269 + 201 = 470.
  QZ_CenterWindow(bank);
  EXPECT_THAT(Normal(), IsRect(362, 269, 663, 470)) << "1024 / 2 - 301 / 2, 738 / 2 - 201 / 2";
  EXPECT_THAT(record()->placement.normal, IsRect(362, 269, 663, 470)) << "the record keeps its copy";

  QZ_SizeWindow(bank, 640, 480);
  EXPECT_EQ(QZ_GetWindowWidth(bank), 640);
  EXPECT_EQ(QZ_GetWindowHeight(bank), 480);
  EXPECT_EQ(QZ_GetWindowX(bank), 362) << "sizing keeps the position";

  QZ_PositionWindow(bank, -20, 30);
  EXPECT_EQ(QZ_GetWindowX(bank), -20);
  EXPECT_EQ(QZ_GetWindowY(bank), 30);
  EXPECT_EQ(QZ_GetWindowWidth(bank), 640) << "moving keeps the size";

  QZ_FullScreenWindow(bank);
  EXPECT_THAT(Normal(), IsRect(0, 0, 1024, 738));
  EXPECT_EQ(QZ_GetWindowHandle(bank), hwnd);
}

TEST_F(Window, QueriesRefreshTheRecordsCopy) {
  // Width and height are passed as 0, yet the window keeps 301 x 201, hence the right edge 70 +
  // 301 = 371 and the bottom edge 80 + 201 = 281 below.
  ASSERT_NE(QzWin_SetWindowPos(hwnd, 0, 70, 80, 0, 0, 5), 0);  // moved behind the library's back
  // Blanked so that the values checked next can come only from a fresh query.
  record()->placement.normal = {};
  EXPECT_EQ(QZ_GetWindowX(bank), 70);
  EXPECT_THAT(record()->placement.normal, IsRect(70, 80, 371, 281));
  EXPECT_EQ(record()->placement.length, 44);
}

TEST_F(Window, CentringAnOddWindowOnAnOddAreaTruncatesEachHalf) {
  // 101 / 2 - 11 / 2 is 50 - 5 = 45, and 51 / 2 - 7 / 2 is 25 - 3 = 22.
  QzWin_SetScreenArea(101, 51);
  QZ_SizeWindow(bank, 11, 7);
  QZ_CenterWindow(bank);
  EXPECT_THAT(Normal(), IsRect(45, 22, 56, 29));
  // The result is not held to the screen: 50 - 150 = -100 and 25 - 100 = -75, and the size is
  // kept, so the right edge is -100 + 301 = 201.
  QZ_SizeWindow(bank, 301, 201);  // wider than the area: the left edge goes negative
  QZ_CenterWindow(bank);
  EXPECT_THAT(Normal(), IsRect(-100, -75, 201, 126));
}

TEST_F(Window, CloseRequestsAreTakenOneAtATime) {
  // Each query that finds a positive count takes one request off it and answers 1, so two requests
  // give 1, 1, 0.
  record()->closeRequests = 2;
  EXPECT_EQ(QZ_GetWindowClose(bank), 1);
  EXPECT_EQ(QZ_GetWindowClose(bank), 1);
  EXPECT_EQ(QZ_GetWindowClose(bank), 0);
  // A negative count reads as no request and is not counted down any further.
  record()->closeRequests = -3;
  EXPECT_EQ(QZ_GetWindowClose(bank), 0);
  EXPECT_EQ(record()->closeRequests, -3);

  // The host's pump adds what the window service counted.
  record()->closeRequests = 0;
  QzWin_PostClose(hwnd);
  QzWin_PostClose(hwnd);
  // The pump adds to the counter it is given and answers how many it added, so the second call
  // leaves the 2 in place.
  EXPECT_EQ(QzWin_PumpEvents(hwnd, &record()->closeRequests), 2);
  EXPECT_EQ(QzWin_PumpEvents(hwnd, &record()->closeRequests), 0) << "each request is handed out once";
  EXPECT_EQ(QZ_GetWindowClose(bank), 1);
  EXPECT_EQ(QZ_GetWindowClose(bank), 1);
  EXPECT_EQ(QZ_GetWindowClose(bank), 0);
}

TEST_F(Window, TitlesGoThroughStrings) {
  // Starts at 10 so that the growth to 1024 is seen to come from the title query.
  const int32_t s = VM_NewQZStr(10);
  ASSERT_EQ(VM_StrBufferSize(s), 10);
  QZ_GetWindowTitle(bank, s);
  EXPECT_EQ(VM_StrBufferSize(s), 1024);
  EXPECT_EQ(Text(s), "Game");

  const int32_t title = Str("Level 2");
  QZ_SetWindowTitle(bank, title);
  QZ_GetWindowTitle(bank, s);
  EXPECT_EQ(Text(s), "Level 2");

  const std::string long_title(1500, 'q');
  // Set through the window service, so that the cut to 1023 characters, one less than the
  // 1024-byte buffer, belongs to the query.
  ASSERT_NE(QzWin_SetWindowTextA(hwnd, long_title.c_str()), 0);
  QZ_GetWindowTitle(bank, s);
  EXPECT_EQ(VM_StrLen(s), 1023);
  EXPECT_EQ(Text(s), long_title.substr(0, 1023));

  // String 0 is ignored; a bank that is not a string reads as empty and is not written.
  QZ_SetWindowTitle(bank, 0);
  QZ_GetWindowTitle(bank, 0);
  const int32_t plain = VM_Alloc(8);
  QZ_GetWindowTitle(bank, plain);
  EXPECT_EQ(VM_BankSize(plain), 8);
  // The plain bank is taken as an empty text and still replaces the title, so the query into s
  // must clear the 1023 characters left there.
  QZ_SetWindowTitle(bank, plain);
  QZ_GetWindowTitle(bank, s);
  EXPECT_EQ(Text(s), "");
}

TEST_F(Window, BanksOfTheLibrarysOwnTypesAreNoRecords) {
  // Each holds a record's worth of bytes whose handle names the live window.
  for (int32_t type :
       {BANK_STRING, BANK_STRING_HOST, BANK_STRING_NUL, BANK_SCREEN, BANK_IMAGE, BANK_MAP, BANK_MAP_LEVEL}) {
    SCOPED_TRACE(type);
    // Hides the fixture's bank of the same name; the handle stored in it is the live window's, so
    // a wrongly accepted bank would really move the window.
    const int32_t bank = VM_TypedAlloc(200, type, 0);
    static_cast<WindowRecord*>(VM_BankPtr(bank))->hwnd = hwnd;
    EXPECT_EQ(QZ_GetWindowHandle(bank), 0);
    QZ_PositionWindow(bank, 40, 40);
    VM_Free(bank);
  }
  EXPECT_THAT(Normal(), IsRect(5, 5, 306, 206));
  // The host's own types hold records.
  const int32_t own = VM_TypedAlloc(sizeof(WindowRecord), 100, 0);
  static_cast<WindowRecord*>(VM_BankPtr(own))->hwnd = hwnd;
  EXPECT_EQ(QZ_GetWindowHandle(own), hwnd);
}

TEST_F(Window, NoRecordMeansNothingIsDone) {
  const int32_t freed = VM_Alloc(sizeof(WindowRecord));
  VM_Free(freed);
  const int32_t short_bank = VM_Alloc(sizeof(WindowRecord) - 1);
  const int32_t title = Str("no");
  for (int32_t w : {0, -1, freed, short_bank, 31, 32, 1 << 30}) {
    SCOPED_TRACE(w);
    QZ_PositionWindow(w, 1, 1);
    QZ_SizeWindow(w, 1, 1);
    QZ_CenterWindow(w);
    QZ_FullScreenWindow(w);
    QZ_SetWindowTitle(w, title);
    // The title string doubles as the target here; if a bad record were accepted, its text would
    // no longer be "no".
    QZ_GetWindowTitle(w, title);
    for (auto query :
         {QZ_GetWindowX, QZ_GetWindowY, QZ_GetWindowWidth, QZ_GetWindowHeight, QZ_GetWindowHandle, QZ_GetWindowClose}) {
      EXPECT_EQ(query(w), 0);
    }
  }
  EXPECT_THAT(Normal(), IsRect(5, 5, 306, 206));
  EXPECT_EQ(Text(title), "no");
}

TEST_F(Window, ARecordWithoutALiveWindowKeepsItsStaleCopy) {
  // Fills the record's copy while the window still exists; centring after the window is gone takes
  // the 301 x 201 size from it.
  QZ_GetWindowX(bank);
  QzWin_Destroy(hwnd);
  QZ_CenterWindow(bank);  // computed from the copy, applied to no window
  EXPECT_THAT(record()->placement.normal, IsRect(362, 269, 663, 470));
  EXPECT_EQ(QZ_GetWindowWidth(bank), 301);
  // The window is already destroyed, so TearDown must not pass its old handle on.
  hwnd = 0;
}

TEST_F(Window, HandleFunctionsUseAPlacementOfTheirOwn) {
  EXPECT_NE(QZ_ShapeHWND(hwnd, 10, 20, 300, 200), 0);
  EXPECT_THAT(Normal(), IsRect(10, 20, 310, 220));
  // Moving keeps the 300 x 200 size set above, so the right edge is 40 + 300 = 340 and the bottom
  // edge 50 + 200 = 250.
  EXPECT_NE(QZ_PositionHWND(hwnd, 40, 50), 0);
  EXPECT_EQ(QZ_GetHWNDX(hwnd), 40);
  EXPECT_EQ(QZ_GetHWNDY(hwnd), 50);
  EXPECT_THAT(Normal(), IsRect(40, 50, 340, 250));
  // INT32_MAX - 1 + 10 does not fit and stops at INT32_MAX. A negative height is taken as given
  // and puts the bottom at -10, above the top.
  EXPECT_NE(QZ_ShapeHWND(hwnd, INT32_MAX - 1, 0, 10, -10), 0);
  EXPECT_THAT(Normal(), IsRect(INT32_MAX - 1, 0, INT32_MAX, -10)) << "edges saturate";
  for (int32_t h : {0, -1, hwnd + 1000}) {
    EXPECT_EQ(QZ_PositionHWND(h, 1, 1), 0);
    EXPECT_EQ(QZ_GetHWNDX(h), 0);
    EXPECT_EQ(QZ_GetHWNDY(h), 0);
    EXPECT_EQ(QZ_ShapeHWND(h, 1, 1, 1, 1), 0);
  }
}

}  // namespace
