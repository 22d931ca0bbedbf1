// The debug counters: 256 int32 slots that the input functions count into.
#ifndef QZ_SYSTEM_DEBUG_COUNTERS_H
#define QZ_SYSTEM_DEBUG_COUNTERS_H

#include <cstdint>

namespace qz::system {

constexpr int32_t kDebugCounterCount = 256;

// Adds 1 to a slot (0 to 255), saturating.
void CountDebug(int32_t slot);

}  // namespace qz::system

#endif
