// The objects this library hands out are reference counted and known by
// address, so that a null, foreign or released object passed back to it is
// refused without being read.
#ifndef QZ_PLATFORM_LIVE_OBJECTS_H
#define QZ_PLATFORM_LIVE_OBJECTS_H

#include <cstdint>
#include <new>
#include <unordered_set>

namespace qz::platform {

// T starts with its public struct (`base`) and has a `uint32_t refs`.
template <class T>
class LiveObjects {
 public:
  // Takes ownership of a new object with one reference; null (and the object
  // destroyed) when there is no memory to track it.
  static T* Adopt(T* object) {
    if (!object) return nullptr;
    try {
      Set().insert(object);
    } catch (const std::bad_alloc&) {
      delete object;
      return nullptr;
    }
    return object;
  }

  // The object behind a public pointer, or null when it names no live T.
  template <class Base>
  static T* Find(Base* pointer) {
    const void* key = pointer;
    return pointer && Set().count(key) ? reinterpret_cast<T*>(pointer) : nullptr;
  }

  // Drops one reference; the last destroys the object. A pointer that names no
  // live T holds no reference, so the count is 0.
  template <class Base>
  static uint32_t Release(Base* pointer) {
    T* object = Find(pointer);
    if (!object) return 0;
    if (--object->refs) return object->refs;
    Set().erase(object);
    delete object;
    return 0;
  }

 private:
  // Never destroyed, so objects can still be released from a host's static destructors.
  static std::unordered_set<const void*>& Set() {
    static auto* live = new std::unordered_set<const void*>;
    return *live;
  }
};

}  // namespace qz::platform

#endif
