// What a back end's events do to the mice and keyboards made here: every live
// one gets the same input, as every reader of one pointer and keyboard would;
// and how a new one joins them.
#ifndef QZ_PLATFORM_INPUT_FEED_H
#define QZ_PLATFORM_INPUT_FEED_H

#include <cstdint>
#include <new>
#include <vector>

#include "platform/live_objects.h"

namespace qz::platform {

// Makes a device the feed reaches: the object make() returns, live and in
// devices(), the list the feed walks (made at its first use); null, with
// nothing left behind, when there is no memory for any of it.
template <class T, class Make>
T* MakeFedDevice(std::vector<T*>& (*devices)(), Make&& make) {
  try {
    devices().reserve(devices().size() + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  T* device = LiveObjects<T>::Adopt(make());
  if (device) devices().push_back(device);  // room was made above
  return device;
}

void FeedMouseMotion(int32_t dx, int32_t dy, int32_t dz);
void FeedMouseButton(int32_t button, bool down);  // 0 primary, 1 secondary, 2 middle, 3 fourth
void FeedMiceLost();                              // focus went elsewhere: mice must be acquired again
void FeedKey(int32_t scanCode, bool down);
void FeedKeysReleased();  // focus went elsewhere: no key stays down

}  // namespace qz::platform

#endif
