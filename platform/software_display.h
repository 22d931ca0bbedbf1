// The software display: makes surfaces in its own format or one asked for.
#pragma once

#include "pixel_format.h"

namespace qz::platform {

struct SoftwareDisplay {
  QzDisplay base;  // first, so a QzDisplay* is a SoftwareDisplay*
  uint32_t refs;
  Format format;
};

void AddRefDisplay(SoftwareDisplay* display);
uint32_t ReleaseDisplay(SoftwareDisplay* display);

}  // namespace qz::platform
