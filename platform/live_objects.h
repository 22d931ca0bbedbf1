// The objects this library hands out are reference counted and known by
// address, so that a null, foreign or released object passed back to it is
// refused without being read. A few recently found addresses are kept in
// front of the set, so that an object used call after call (a surface locked
// and unlocked per blit) is found without hashing.
#ifndef QZ_PLATFORM_LIVE_OBJECTS_H
#define QZ_PLATFORM_LIVE_OBJECTS_H

#include <cstddef>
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

  // The object behind a public pointer, or null when it names no live T. A
  // recent one is found inline, so that the operations called per drawing
  // call (a lock and its unlock) need no stack frame of their own.
  template <class Base>
  static T* Find(Base* pointer) {
    const void* key = pointer;
    if (key && recent_[Slot(key)] == key) [[likely]]
      return reinterpret_cast<T*>(pointer);
    return FoundInSet(key) ? reinterpret_cast<T*>(pointer) : nullptr;
  }

  // Drops one reference; the last destroys the object. A pointer that names no
  // live T holds no reference, so the count is 0.
  template <class Base>
  static uint32_t Release(Base* pointer) {
    T* object = Find(pointer);
    if (!object) return 0;
    if (--object->refs) return object->refs;
    Set().erase(object);
    // Only live addresses are kept in recent_, so a released one never passes.
    if (const void*& recent = recent_[Slot(object)]; recent == object) recent = nullptr;
    delete object;
    return 0;
  }

 private:
  static constexpr size_t kRecent = 8;  // a power of two
  static size_t Slot(const void* key) {
    // Objects come from operator new, 8- or 16-byte aligned: the low bits tell little.
    return (reinterpret_cast<uintptr_t>(key) >> 4) & (kRecent - 1);
  }

  [[gnu::noinline]] static bool FoundInSet(const void* key) {
    if (!key || !Set().count(key)) return false;
    recent_[Slot(key)] = key;
    return true;
  }

  // Addresses found in the set since they were adopted, each in its slot; a
  // plain array, so it is there from load to exit, as the set is.
  static inline const void* recent_[kRecent] = {};

  // Never destroyed, so objects can still be released from a host's static destructors.
  static std::unordered_set<const void*>& Set() {
    static auto* live = new std::unordered_set<const void*>;
    return *live;
  }
};

}  // namespace qz::platform

#endif
