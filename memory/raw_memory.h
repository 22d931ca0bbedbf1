// The raw-memory seam's test hook: a countdown that makes one allocation fail.
// Tests link the static qz_memory; libQZ_VM.so does not export it.
#ifndef QZ_MEMORY_RAW_MEMORY_H
#define QZ_MEMORY_RAW_MEMORY_H

#include <cstdint>

namespace qz::memory {

// Makes the nth allocation from now fail (1: the next one) and every other
// succeed; 0 turns the countdown off.
void FailNthAllocation(int64_t nth);
// Whether the allocation chosen by FailNthAllocation has failed since.
bool NthAllocationFailed();
// Counts one allocation against the countdown; false when it is to fail.
// The seam asks it for every block; a test's own operator new may too, so
// that allocations of the C++ library count in the same sequence.
bool MayAllocate();

}  // namespace qz::memory

#endif
