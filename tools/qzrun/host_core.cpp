// qzrun's core opcodes: the end of the program and of frames, printing, the
// clock and random numbers.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/qzrun/machine.h"

namespace qz::qzrun {

// Carries out the simple instructions on the operands Machine has decoded and tells the run how to
// go on: END returns Flow::EndProgram, WAIT returns Flow::EndFrame and the others return
// Flow::Next. Those with a result store it in operand 0. RND and SEED share the random numbers
// that Machine keeps.
Flow CarryEnd(Machine&) { return Flow::EndProgram; }

Flow CarryPrint(Machine& m) {
  std::string line;
  for (size_t k = 0; k < m.Count(); ++k) {
    if (k) line += ' ';
    line += m.Show(k);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), m.Out());
  return Flow::Next;
}

Flow CarryTicks(Machine& m) {
  m.Set(0, static_cast<int32_t>(m.Milliseconds()));
  return Flow::Next;
}

Flow CarryRnd(Machine& m) {
  if (m.IsFloat(0)) {
    const float limit = m.Float(1);
    // Written as a negation so that a NaN limit is refused too.
    if (!(limit > 0)) throw HostError{"RND needs a limit above 0"};
    // The scaled fraction stays below 1, and the min keeps a product that rounds up to limit just
    // under it.
    m.SetFloat(
        0, std::min(static_cast<float>(m.Random() >> 8) * (1.0f / 16777216.0f) * limit, std::nextafter(limit, 0.0f)));
  } else {
    const int32_t limit = m.Int(1);
    if (limit <= 0) throw HostError{"RND needs a limit above 0, got " + std::to_string(limit)};
    m.Set(0, static_cast<int32_t>(m.Random() % static_cast<uint32_t>(limit)));
  }
  return Flow::Next;
}

Flow CarrySeed(Machine& m) {
  m.Seed(static_cast<uint32_t>(m.Int(0)));
  return Flow::Next;
}

Flow CarryWait(Machine&) { return Flow::EndFrame; }

Flow CarryFrame(Machine& m) {
  m.Set(0, static_cast<int32_t>(std::min<int64_t>(m.Frames(), INT32_MAX)));
  return Flow::Next;
}

}  // namespace qz::qzrun
