// qzrun's input scripts: every event form, frame order and the errors.
#include "tools/qzrun/input_script.h"

#include <gtest/gtest.h>

namespace {

using qz::qzrun::InputEvent;
using qz::qzrun::Key;
using Kind = InputEvent::Kind;

// Parses input scripts given as string literals and checks the events or the error that comes
// back. A good script may list its frames in any order; the events come out sorted by frame, each
// remembering its source line. A bad one makes ParseInputScript return false with the line and a
// message, and leaves no events.
TEST(InputScript, ReadsEveryEventInFrameOrder) {
  std::vector<InputEvent> events;
  qz::qzrun::ScriptError error;
  ASSERT_TRUE(
      qz::qzrun::ParseInputScript("# a comment line\n"
                                  "30 button 1   ; pressed\n"
                                  "0 mouse 160 -5\n"
                                  "31 key LEFT down\n"
                                  "31 key f12 up\n"
                                  "\n"
                                  "30 wheel -120\n"
                                  "90 close\n",
                                  events, error))
      << error.line << ": " << error.message;
  // An ASSERT, because the loop below indexes expected by the number of events and would run past
  // its end if there were more.
  ASSERT_EQ(events.size(), 6u);
  const struct {
    int64_t frame;
    Kind kind;
    int32_t a, b;
    int line;
  } expected[] = {
      {0, Kind::Mouse, 160, -5, 3},
      {30, Kind::Button, 1, 0, 2},  // events of one frame keep the script's order
      {30, Kind::Wheel, -120, 0, 7},
      {31, Kind::KeyDown, static_cast<int32_t>(Key::Left), 0, 4},
      {31, Kind::KeyUp, static_cast<int32_t>(Key::F12), 0, 5},
      {90, Kind::Close, 0, 0, 8},
  };
  for (size_t k = 0; k < events.size(); ++k) {
    EXPECT_EQ(events[k].frame, expected[k].frame) << k;
    EXPECT_EQ(events[k].kind, expected[k].kind) << k;
    EXPECT_EQ(events[k].a, expected[k].a) << k;
    EXPECT_EQ(events[k].b, expected[k].b) << k;
    EXPECT_EQ(events[k].line, expected[k].line) << k;
  }
}

TEST(InputScript, RejectsBadLinesWithTheirLine) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"x mouse 1 2", 1, "not a frame number"},
      {"-1 close", 1, "not a frame number"},
      {"0", 1, "an event name must follow"},
      {"0 jump", 1, "unknown event 'jump'"},
      {"0 close\n5 mouse 1", 2, "expected frame mouse x y"},
      {"5 mouse 1 two", 1, "'two' is not a number"},
      {"5 key f13 down", 1, "unknown key 'f13'"},
      {"5 key left pressed", 1, "expected frame key name down|up"},
  };
  for (const auto& c : cases) {
    std::vector<InputEvent> events;
    qz::qzrun::ScriptError error;
    ASSERT_FALSE(qz::qzrun::ParseInputScript(c.text, events, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " -> " << error.message;
    // This holds even for "0 close\n5 mouse 1", whose first line is valid: an error leaves none of
    // the events read before it.
    EXPECT_TRUE(events.empty());
  }
}

}  // namespace
