// The debug counters and their query, exported under two names.
#include "system/debug_counters.h"

#include "qz_system.h"

namespace qz::system {

namespace {

int32_t DebugCounters[kDebugCounterCount];

}  // namespace

void CountDebug(int32_t slot) {
  if (slot >= 0 && slot < kDebugCounterCount && DebugCounters[slot] < INT32_MAX) ++DebugCounters[slot];
}

}  // namespace qz::system

using namespace qz::system;

extern "C" {

// A slot outside the table reads 0 rather than memory beside it.
QZ_API int32_t QZ_WindowDebug(int32_t slot) { return slot >= 0 && slot < kDebugCounterCount ? DebugCounters[slot] : 0; }

QZ_API int32_t QZ_WindowDebug2(int32_t slot) __attribute__((alias("QZ_WindowDebug")));

}  // extern "C"
