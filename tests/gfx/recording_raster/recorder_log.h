// What the recording raster library saw: the last call and its arguments.
#ifndef QZ_TESTS_GFX_RECORDING_RASTER_RECORDER_LOG_H
#define QZ_TESTS_GFX_RECORDING_RASTER_RECORDER_LOG_H

#include <cstdint>

namespace qz::test {

struct RecorderLog {
  int32_t calls;          // entries called since the library was loaded
  const char* lastEntry;  // the entry called last
  intptr_t args[8];       // its arguments
};

// Exported by the recording library as Recorder_Log.
using RecorderLogFn = const RecorderLog* (*)();

}  // namespace qz::test

#endif
