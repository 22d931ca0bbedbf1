// What a back end's events do to the mice and keyboards made here: every live
// one gets the same input, as every reader of one pointer and keyboard would.
#ifndef QZ_PLATFORM_INPUT_FEED_H
#define QZ_PLATFORM_INPUT_FEED_H

#include <cstdint>

namespace qz::platform {

void FeedMouseMotion(int32_t dx, int32_t dy, int32_t dz);
void FeedMouseButton(int32_t button, bool down);  // 0 primary, 1 secondary, 2 middle, 3 fourth
void FeedMiceLost();  // focus went elsewhere: mice must be acquired again
void FeedKey(int32_t scanCode, bool down);
void FeedKeysReleased();  // focus went elsewhere: no key stays down

}  // namespace qz::platform

#endif
