// Quoting of program and command-line text in messages.
#include "tools/qzrun/quoted_text.h"

namespace qz::qzrun {

std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and index kHex out of range;
    // unsigned, 0xC3 splits into 12 and 3 and is written as \xc3.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else if (byte < 0x20 || byte >= 0x7f) (out += "\\x") += {kHex[byte >> 4], kHex[byte & 15]};
    else out += c;
  }
  return out += '\'';
}

}  // namespace qz::qzrun
