// The software 3D device made for a screen, whose texture formats start with
// the screen's own so that a texture stores what the screen's format says.
#ifndef QZ_PLATFORM_DEVICE_3D_H
#define QZ_PLATFORM_DEVICE_3D_H

#include <cstdint>

#include "qz_platform.h"

namespace qz::platform {

// A device offering the screen format's plain RGB texture first, then the
// others in their usual order; a code the display does not offer adds nothing.
QzDevice3D* CreateDevice3D(int32_t screenFormat);

}  // namespace qz::platform

#endif
