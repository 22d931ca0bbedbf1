// Reading qzrun's input scripts.
#include "tools/qzrun/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace qz::qzrun {
namespace {

// ParseInputScript cuts the text into lines and words, and ParseLine turns each non-empty line
// into an InputEvent with the help of the kForms table. A bad line leaves ParseLine as a thrown
// ScriptError, which ParseInputScript turns into a false result and an empty list. The finished
// list is sorted by frame, which InputState::BeginFrame needs because it stops at the first event
// of a later frame. Number accepts a word only if all of it is the number, so "12x" fails.
template <typename T>
bool Number(const std::string& s, T& value) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size();
}

struct Form {
  const char* name;
  InputEvent::Kind kind;
  size_t values;  // words after the name
  const char* usage;
};

// The key row stands for both directions; ParseLine changes the kind to KeyUp once it has read the
// last word.
constexpr Form kForms[] = {
    {"mouse", InputEvent::Kind::Mouse, 2, "frame mouse x y"},
    {"button", InputEvent::Kind::Button, 1, "frame button bits"},
    {"wheel", InputEvent::Kind::Wheel, 1, "frame wheel steps"},
    {"key", InputEvent::Kind::KeyDown, 2, "frame key name down|up"},
    {"close", InputEvent::Kind::Close, 0, "frame close"},
};

InputEvent ParseLine(const std::vector<std::string>& words, int line) {
  InputEvent event;
  event.line = line;
  // words[0] exists because the caller skips empty lines. A number too large for the frame's type
  // fails here too, as from_chars reports it as out of range.
  if (!Number(words[0], event.frame) || event.frame < 0)
    throw ScriptError{line, "'" + words[0] + "' is not a frame number (0 or more)"};
  if (words.size() < 2) throw ScriptError{line, "an event name must follow the frame number"};
  const auto form =
      std::find_if(std::begin(kForms), std::end(kForms), [&](const Form& f) { return words[1] == f.name; });
  if (form == std::end(kForms))
    throw ScriptError{line, "unknown event '" + words[1] + "' (mouse, button, wheel, key, close)"};
  // The exact count lets the code below index the words unchecked: a mouse line has 2 values, so 4
  // words with frame and name.
  if (words.size() != form->values + 2) throw ScriptError{line, std::string("expected ") + form->usage};
  event.kind = form->kind;
  if (event.kind == InputEvent::Kind::KeyDown) {
    const Key key = KeyByName(words[2]);
    if (key == Key::Count) throw ScriptError{line, "unknown key '" + words[2] + "' (left right up down space f1..f12)"};
    if (words[3] != "down" && words[3] != "up") throw ScriptError{line, std::string("expected ") + form->usage};
    event.a = static_cast<int32_t>(key);
    if (words[3] == "up") event.kind = InputEvent::Kind::KeyUp;
    return event;
  }
  // Two slots are enough because no row of kForms asks for more than 2 values; an unused one stays
  // 0.
  int32_t* values[] = {&event.a, &event.b};
  for (size_t k = 0; k < form->values; ++k)
    if (!Number(words[k + 2], *values[k])) throw ScriptError{line, "'" + words[k + 2] + "' is not a number"};
  return event;
}

}  // namespace

Key KeyByName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The position in this list is the value of the Key, so the order must match the enum.
  static constexpr const char* kNames[] = {"left", "right", "up", "down", "space"};
  for (int32_t k = 0; k < 5; ++k)
    if (lower == kNames[k]) return static_cast<Key>(k);
  int32_t f = 0;
  // "f12" gives f = 12 and so F1 + 11, which is Key::F12; "f0" and "f13" fall through to
  // Key::Count.
  if (lower.size() > 1 && lower[0] == 'f' && Number(lower.substr(1), f) && f >= 1 && f <= 12)
    return static_cast<Key>(static_cast<int32_t>(Key::F1) + f - 1);
  return Key::Count;
}

bool ParseInputScript(std::string_view text, std::vector<InputEvent>& events, ScriptError& error) {
  events.clear();
  std::istringstream in{std::string(text)};
  std::string lineText;
  int line = 0;
  try {
    while (std::getline(in, lineText)) {
      ++line;
      // Without a comment sign the search gives npos, and substr then keeps the whole line.
      lineText = lineText.substr(0, lineText.find_first_of("#;"));
      std::istringstream words(lineText);
      std::vector<std::string> list;
      for (std::string w; words >> w;) list.push_back(w);
      if (!list.empty()) events.push_back(ParseLine(list, line));
    }
  } catch (const ScriptError& e) {
    error = e;
    events.clear();
    return false;
  }
  // The sort must be stable: events of the same frame are applied in the order the script wrote
  // them.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace qz::qzrun
