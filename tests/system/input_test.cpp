// The mouse functions over a fake mouse device of the test's own, the debug
// counters, and the function-key query over a fake keyboard.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>

#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_system.h"

namespace {

// Three 4-byte integers and four button bytes make the 16 bytes that GetDeviceState expects to be
// asked for.
struct State {
  int32_t lX, lY, lZ;
  uint8_t buttons[4];
};

// A mouse device that replays queued results; with nothing queued it reads no movement.
struct FakeMouse {
  struct Result {
    int32_t hr;
    State state;
  };
  // Must stay the first member: Of casts a pointer to base straight back to the whole fake.
  QzMouseDevice base{&kVtbl};
  std::deque<Result> results;
  int acquires = 0;
  int reads = 0;

  static FakeMouse* Of(QzMouseDevice* d) { return reinterpret_cast<FakeMouse*>(d); }
  static uint32_t Release(QzMouseDevice*) { return 0; }
  static int32_t Acquire(QzMouseDevice* d) {
    ++Of(d)->acquires;
    // The tests expect the record to be marked acquired in spite of this failure code.
    return QZ_ERR_GENERIC;  // the library does not look
  }
  static int32_t GetDeviceState(QzMouseDevice* d, uint32_t size, void* state) {
    FakeMouse* m = Of(d);
    ++m->reads;
    EXPECT_EQ(size, 16u);
    // An empty queue stands for a successful read of an all-zero state. A queued result is used
    // once and then dropped.
    Result r = m->results.empty() ? Result{QZ_OK, {}} : m->results.front();
    if (!m->results.empty()) m->results.pop_front();
    // A failing read leaves the caller's buffer untouched, so no test can pass by picking up a
    // state from a failed poll.
    if (r.hr >= 0) std::memcpy(state, &r.state, sizeof r.state);
    return r.hr;
  }
  // The entries are matched by position, so their order has to follow the fields of
  // QzMouseDeviceVtbl.
  static constexpr QzMouseDeviceVtbl kVtbl = {Release, Acquire, GetDeviceState};
};

class Mouse : public ::testing::Test {
 protected:
  // Gives the record a size, the ready flag and the fake device. Position, moves, buttons and the
  // acquired flag are not set here, and several tests count on them starting at zero.
  void SetUp() override {
    VM_OpenMemoryManager(32);
    bank = VM_Alloc(sizeof(MouseRecord));
    MouseRecord* m = record();
    m->width = 640;
    m->height = 480;
    m->deviceReady = 1;
    m->device = &device.base;
  }
  void TearDown() override {
    VM_FreeALLBanks();
    VM_CloseMemoryManager();
  }
  MouseRecord* record() { return static_cast<MouseRecord*>(VM_BankPtr(bank)); }
  // Queues one result and polls at once, so each call consumes its own result as long as the
  // update reads the device once.
  int32_t Poll(State s, int32_t hr = QZ_OK) {
    device.results.push_back({hr, s});
    return QZ_MouseUpdateInputState(bank);
  }

  FakeMouse device;
  int32_t bank = 0;
};

TEST_F(Mouse, PollsMoveThePointerWithinTheRecordsSize) {
  // The pointer starts at from, moves by move inside a width or height of extent, and must end at
  // to. Both axes get the same numbers.
  struct Case {
    int32_t from, move, extent, to;
  };
  // Positions are held to 0 .. extent - 1: 630 + 25 = 655 gives 639, and 630 - 700 = -70 gives 0.
  // 10 + INT32_MAX does not fit in 32 bits and must still end at 639, not wrap to a negative
  // number. With extent 0, 3 + 1 = 4 is cut to the upper bound of -1.
  const Case cases[] = {
      {630, 25, 640, 639}, {630, -700, 640, 0},       {0, 5, 640, 5},
      {639, 0, 640, 639},  {10, INT32_MAX, 640, 639}, {INT32_MIN, INT32_MIN, 640, 0},
      {3, 1, 0, -1},  // no room at all: the upper bound is applied last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " + " << c.move << " in " << c.extent);
    record()->x = record()->y = c.from;
    record()->width = record()->height = c.extent;
    ASSERT_EQ(Poll({c.move, c.move, 0, {}}), 1);
    EXPECT_EQ(QZ_MouseX(bank), c.to);
    EXPECT_EQ(QZ_MouseY(bank), c.to);
    // The record keeps the device's movement, not the distance the pointer really went: 630 + 25
    // stores 25 although the pointer moved by 9.
    EXPECT_EQ(record()->moveX, c.move);
    EXPECT_EQ(record()->moveY, c.move);
  }
}

TEST_F(Mouse, EachPollReplacesTheMovesAndReadingThemClearsThem) {
  record()->x = 100;
  Poll({7, -2, 120, {}});
  Poll({3, 4, 120, {}});
  // The position adds up over both polls, 100 + 7 + 3, while the move read next is the last poll's
  // 3 alone.
  EXPECT_EQ(QZ_MouseX(bank), 110);
  EXPECT_EQ(QZ_MouseMoveX(bank), 3);
  EXPECT_EQ(QZ_MouseMoveX(bank), 0);
  EXPECT_EQ(QZ_MouseMoveY(bank), 4);
  EXPECT_EQ(QZ_MouseMoveY(bank), 0);
  // The total is advanced by reading, not by polling. The first poll's 120 was replaced before any
  // read, so this answers 120 and not 240. Once QZ_MouseMoveZ has cleared the movement, further
  // reads add 0 and the total stays at 240.
  EXPECT_EQ(QZ_MouseZ(bank), 120);
  EXPECT_EQ(QZ_MouseZ(bank), 240) << "the wheel total adds the last poll's movement each call";
  EXPECT_EQ(QZ_MouseMoveZ(bank), 120);
  EXPECT_EQ(QZ_MouseMoveZ(bank), 0);
  EXPECT_EQ(QZ_MouseZ(bank), 240);
}

TEST_F(Mouse, AHeldPositionKeepsPointerAndMovesButNotWheelAndButtons) {
  record()->x = 50;
  // A seeded 9 tells "left alone" apart from both "cleared" (0) and "replaced" (20).
  record()->moveX = 9;
  record()->positionHeld = 1;
  ASSERT_EQ(Poll({20, 20, -120, {128, 0, 0, 0}}), 1);
  EXPECT_EQ(QZ_MouseX(bank), 50);
  EXPECT_EQ(QZ_MouseY(bank), 0);
  EXPECT_EQ(record()->moveX, 9);
  EXPECT_EQ(record()->moveY, 0);
  EXPECT_EQ(record()->moveZ, -120);
  EXPECT_EQ(QZ_MouseButton(bank), 1);
}

TEST_F(Mouse, ButtonsPackTheHighBitOfEachByte) {
  struct Case {
    uint8_t bytes[4];
    int32_t bits;
  };
  // Byte i supplies bit i of the answer when its value is 128 or more: {128, 0, 128, 0} gives 1 +
  // 4 = 5. 0x7F has each lower bit set and still counts as up.
  const Case cases[] = {{{128, 0, 128, 0}, 5},
                        {{0, 128, 0, 0}, 2},
                        {{0, 0, 0, 0xFF}, 8},
                        {{0x7F, 0x7F, 0x7F, 0x7F}, 0},
                        {{0xFF, 0x80, 0x81, 0xC0}, 15}};
  for (const Case& c : cases) {
    State s{};
    std::memcpy(s.buttons, c.bytes, 4);
    Poll(s);
    EXPECT_EQ(QZ_MouseButton(bank), c.bits) << c.bits;
  }
  record()->buttons = -8;  // a host's value that is not a button set
  // Keeping just the low four bits of -8 would answer 8, so the expected 0 means that the value is
  // refused as a whole.
  EXPECT_EQ(QZ_MouseButton(bank), 0);
}

TEST_F(Mouse, AcquiresOnlyOnce) {
  // The answer 1 means that this call acquired the device; the second call finds acquired set and
  // answers 0 without reaching the device.
  EXPECT_EQ(QZ_MouseAquire(bank), 1);
  EXPECT_EQ(record()->acquired, 1);
  EXPECT_EQ(QZ_MouseAquire(bank), 0);
  EXPECT_EQ(device.acquires, 1);
  record()->deviceReady = 0;
  // Cleared as well, so that the missing ready flag is what stops the next two calls and not an
  // earlier acquisition.
  record()->acquired = 0;
  EXPECT_EQ(QZ_MouseAquire(bank), 0);
  EXPECT_EQ(QZ_MouseUpdateInputState(bank), 0);
  EXPECT_EQ(device.acquires, 1);
  EXPECT_EQ(device.reads, 0);
  record()->deviceReady = 1;
  record()->device = nullptr;  // ready, but no device to use
  EXPECT_EQ(QZ_MouseAquire(bank), 0);
  EXPECT_EQ(QZ_MouseUpdateInputState(bank), 0);
}

TEST_F(Mouse, WithoutAReadyDeviceEveryQueryIsZeroAndChangesNothing) {
  // Fills the fields with non-zero values first; otherwise the zeros expected below could simply
  // be an empty record's contents.
  Poll({5, 6, 120, {128, 128, 0, 0}});
  const MouseRecord before = *record();
  record()->deviceReady = 0;
  for (auto query : {QZ_MouseX, QZ_MouseY, QZ_MouseZ, QZ_MouseMoveX, QZ_MouseMoveY, QZ_MouseMoveZ, QZ_MouseButton}) {
    EXPECT_EQ(query(bank), 0);
  }
  // The test changed this field itself, so it is put back before the byte-by-byte comparison with
  // the snapshot.
  record()->deviceReady = before.deviceReady;
  EXPECT_EQ(std::memcmp(record(), &before, sizeof before), 0) << "no field cleared or advanced";
  EXPECT_EQ(QZ_MouseMoveX(bank), 5);
}

TEST_F(Mouse, ALostDeviceCostsOnePollAndIsAcquiredAgain) {
  // 30 + 5 leaves the pointer at 35 with the first button down, the state that both passes of the
  // loop start from.
  record()->x = 30;
  Poll({5, 0, 0, {128, 0, 0, 0}});
  for (int32_t lost : {QZ_ERR_INPUT_LOST, QZ_ERR_NOT_ACQUIRED}) {
    SCOPED_TRACE(lost);
    // With acquired at 1 a plain QZ_MouseAquire would do nothing, so the extra acquire counted
    // below comes from the handling of the loss.
    record()->acquired = 1;
    // The counter is not part of the record and carries on from test to test, so the difference is
    // checked and not its value.
    const int32_t before = QZ_WindowDebug(QZ_DEBUG_MOUSE_FAILURES);
    const int acquires = device.acquires;
    EXPECT_EQ(Poll({100, 100, 100, {}}, lost), 0);
    EXPECT_EQ(device.acquires, acquires + 1);
    EXPECT_EQ(record()->acquired, 1);
    EXPECT_EQ(QZ_WindowDebug(111), before + 1);
    EXPECT_EQ(QZ_MouseX(bank), 35) << "fields keep their last values";
    EXPECT_EQ(QZ_MouseButton(bank), 1);
    EXPECT_EQ(Poll({1, 0, 0, {}}), 1) << "the next poll reads a state";
    EXPECT_EQ(QZ_MouseX(bank), 36);
    // The good poll moved the pointer to 36 and released the button; both are put back for the
    // second error code.
    record()->x = 35;
    record()->buttons = 1;
  }
}

TEST_F(Mouse, OtherFailuresAreCountedWithoutReacquiring) {
  record()->acquired = 1;
  const int32_t before = QZ_WindowDebug(111);
  // Neither code reports a lost device, so each adds one to the failure counter but acquired and
  // the acquire count stay as they were.
  EXPECT_EQ(Poll({9, 9, 9, {}}, QZ_ERR_GENERIC), 0);
  EXPECT_EQ(Poll({9, 9, 9, {}}, QZ_ERR_INVALID_PARAMS), 0);
  EXPECT_EQ(QZ_WindowDebug(111), before + 2);
  EXPECT_EQ(record()->acquired, 1);
  EXPECT_EQ(device.acquires, 0);
  EXPECT_EQ(QZ_MouseX(bank), 0);
  EXPECT_EQ(Poll({9, 9, 9, {}}, 1), 1) << "any non-negative code is a state";
}

TEST_F(Mouse, NoRecordMeansNothingIsDone) {
  const int32_t freed = VM_Alloc(sizeof(MouseRecord));
  VM_Free(freed);
  const int32_t short_bank = VM_Alloc(sizeof(MouseRecord) - 1);
  // No record at all: zero, a negative number, a freed bank, a bank one byte too short, and
  // numbers that name no bank here.
  for (int32_t m : {0, -1, freed, short_bank, 32, INT32_MAX}) {
    SCOPED_TRACE(m);
    for (auto call : {QZ_MouseAquire, QZ_MouseUpdateInputState, QZ_MouseX, QZ_MouseY, QZ_MouseZ, QZ_MouseMoveX,
                      QZ_MouseMoveY, QZ_MouseMoveZ, QZ_MouseButton}) {
      EXPECT_EQ(call(m), 0);
    }
  }
  // The fixture's own record still points at the fake device, so a sum of zero shows that no call
  // fell back to it.
  EXPECT_EQ(device.reads + device.acquires, 0);
}

TEST_F(Mouse, BanksOfTheLibrarysOwnTypesAreNoRecords) {
  // Each holds a copy of a ready record: a string's text, a map's cells would
  // otherwise be taken for the device pointer.
  for (int32_t type :
       {BANK_STRING, BANK_STRING_HOST, BANK_STRING_NUL, BANK_SCREEN, BANK_IMAGE, BANK_MAP, BANK_MAP_LEVEL}) {
    SCOPED_TRACE(type);
    // The bank must be no smaller than MouseRecord, or the copy below would run past its end.
    const int32_t m = VM_TypedAlloc(200, type, 0);
    std::memcpy(VM_BankPtr(m), record(), sizeof(MouseRecord));
    for (auto call : {QZ_MouseAquire, QZ_MouseUpdateInputState, QZ_MouseX, QZ_MouseButton}) EXPECT_EQ(call(m), 0);
    VM_Free(m);
  }
  EXPECT_EQ(device.reads + device.acquires, 0);
  // The host's own types hold records.
  const int32_t own = VM_TypedAlloc(sizeof(MouseRecord), 77, 0);
  std::memcpy(VM_BankPtr(own), record(), sizeof(MouseRecord));
  EXPECT_EQ(QZ_MouseAquire(own), 1);
}

TEST(DebugCounters, SlotsOutsideTheTableReadZero) {
  for (int32_t slot : {-1, 256, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(QZ_WindowDebug(slot), 0);
    EXPECT_EQ(QZ_WindowDebug2(slot), 0);
  }
  EXPECT_EQ(QZ_WindowDebug(0), 0);
  EXPECT_EQ(QZ_WindowDebug2(111), QZ_WindowDebug(111)) << "one function, two names";
}

// A keyboard whose key states the test sets; it can also fail to be read.
struct FakeKeyboard {
  // Must stay the first member, because GetDeviceState casts the device pointer back to the whole
  // fake.
  QzKeyboardDevice base{&kVtbl};
  uint8_t keys[QZ_KEY_COUNT] = {};
  int32_t hr = QZ_OK;

  static uint32_t Release(QzKeyboardDevice*) { return 0; }
  static int32_t GetDeviceState(QzKeyboardDevice* d, uint32_t size, void* state) {
    auto* k = reinterpret_cast<FakeKeyboard*>(d);
    // A failure returns before the copy, so the caller's table is not overwritten.
    if (k->hr < 0) return k->hr;
    EXPECT_EQ(size, sizeof k->keys);
    std::memcpy(state, k->keys, sizeof k->keys);
    return k->hr;
  }
  static constexpr QzKeyboardDeviceVtbl kVtbl = {Release, GetDeviceState};
};

class FunctionKeys : public ::testing::Test {
 protected:
  void SetUp() override { QzKeyboard_SetCurrent(&keyboard.base); }
  // The current keyboard is a pointer shared by the whole process, and the fake dies with the
  // fixture; without this reset later calls would read a destroyed object.
  void TearDown() override { QzKeyboard_SetCurrent(nullptr); }
  FakeKeyboard keyboard;
};

TEST_F(FunctionKeys, AnswerTheFirstHeldFunctionKey) {
  struct Case {
    std::initializer_list<int> held;
    int32_t answer;
  };
  // The lowest function key wins whatever the order of pressing: F7 with F3 answers 3. Keys such
  // as A and Escape do not count, even when held together with F12.
  const Case cases[] = {
      {{}, 0},
      {{QZ_KEY_F5}, 5},
      {{QZ_KEY_F7, QZ_KEY_F3}, 3},
      {{QZ_KEY_F10}, 10},
      {{QZ_KEY_F11}, 11},
      {{QZ_KEY_F12, QZ_KEY_A, QZ_KEY_ESCAPE}, 12},
      {{QZ_KEY_F1, QZ_KEY_F12}, 1},
      {{0x45, 0x56, 0x59}, 0},  // the codes between and around F10, F11 and F12
  };
  for (const Case& c : cases) {
    std::memset(keyboard.keys, 0, sizeof keyboard.keys);
    for (int k : c.held) keyboard.keys[k] = QZ_KEY_DOWN_BIT;
    EXPECT_EQ(QZ_KeyStateFKEYS(), c.answer) << c.answer;
  }
}

TEST_F(FunctionKeys, AKeyboardThatCannotBeReadLeavesTheTable) {
  keyboard.keys[QZ_KEY_F4] = 0xFF;
  EXPECT_EQ(QZ_KeyStateFKEYS(), 4);
  // The device now says F4 is up, but the read fails, so the answer stays 4 from the last good
  // read. It turns to 0 as soon as a read succeeds.
  keyboard.keys[QZ_KEY_F4] = 0x7F;  // only the high bit means down
  keyboard.hr = QZ_ERR_INPUT_LOST;
  EXPECT_EQ(QZ_KeyStateFKEYS(), 4);
  keyboard.hr = QZ_OK;
  EXPECT_EQ(QZ_KeyStateFKEYS(), 0);
  // The 0 that follows is left from the last good read. A table that was never read would answer 1
  // instead, as FunctionKeysAtStart shows.
  QzKeyboard_SetCurrent(nullptr);
  EXPECT_EQ(QZ_KeyStateFKEYS(), 0) << "no keyboard: the table stays";
}

TEST_F(FunctionKeys, ThePlatformsKeyboardIsSetByTheHost) {
  QzKeyboardDevice* k = QzKeyboard_CreateSoftware();
  ASSERT_NE(k, nullptr);
  QzKeyboard_SetCurrent(k);
  QzKeyboard_SetKey(k, QZ_KEY_F9, 1);
  EXPECT_EQ(QZ_KeyStateFKEYS(), 9);
  QzKeyboard_SetKey(k, QZ_KEY_F9, 0);
  EXPECT_EQ(QZ_KeyStateFKEYS(), 0);
  // Release also withdraws the keyboard as the current one, so the host need not call
  // QzKeyboard_SetCurrent(nullptr) first.
  EXPECT_EQ(k->vtbl->Release(k), 0u);
  EXPECT_EQ(QzKeyboard_GetCurrent(), nullptr) << "a released keyboard is no longer read";
}

// The table starts zero-filled, which reads as F1 held. Only a fresh process
// shows it, so the call runs in one (the death test style that re-executes).
TEST(FunctionKeysAtStart, WithNoKeyboardReadTheAnswerIs1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process hands the answer back as its exit code. The parent's table may already have
  // been filled by other tests, so a direct call could answer differently.
  EXPECT_EXIT(std::exit(QZ_KeyStateFKEYS()), testing::ExitedWithCode(1), "");
}

}  // namespace
