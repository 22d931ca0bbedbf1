// The size of a software surface, for hosts and for presenting it.
#include "platform/software_surface.h"

using namespace qz::platform;

extern "C" QZ_API int32_t QzSurface_GetSize(QzSurface* surface, int32_t* width, int32_t* height) {
  SoftwareSurface* s = LiveSurfaces::Find(surface);
  if (!s) return QZ_ERR_INVALID_OBJECT;
  if (width) *width = s->width;
  if (height) *height = s->height;
  return QZ_OK;
}
