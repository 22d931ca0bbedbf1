// Text from a program or the command line, quoted for a message.
#ifndef QZ_QZRUN_QUOTED_TEXT_H
#define QZ_QZRUN_QUOTED_TEXT_H

#include <string>
#include <string_view>

namespace qz::qzrun {

// 'text', with control and non-ASCII bytes written as escapes (\n, \t, \r,
// \xHH) and a backslash as \\, so that a message shows every byte and never
// sends a terminal control sequence.
std::string Quoted(std::string_view text);

}  // namespace qz::qzrun

#endif
