// The software display: makes surfaces in its own format or one asked for.
#ifndef QZ_PLATFORM_SOFTWARE_DISPLAY_H
#define QZ_PLATFORM_SOFTWARE_DISPLAY_H

#include "platform/live_objects.h"
#include "platform/pixel_format.h"

namespace qz::platform {

struct SoftwareDisplay {
  QzDisplay base;  // first, so a QzDisplay* is a SoftwareDisplay*
  uint32_t refs;
  Format format;
};

using LiveDisplays = LiveObjects<SoftwareDisplay>;

// Surfaces hold a reference, so a display outlives every surface made on it.
inline void AddRefDisplay(SoftwareDisplay* display) { ++display->refs; }

}  // namespace qz::platform

#endif
