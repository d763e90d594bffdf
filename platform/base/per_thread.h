#pragma once
// A per-thread object behind one thread-local pointer: made on its first use,
// freed when the thread ends. The runtime and the plug-in are loaded by hosts
// with dlopen, where glibc has little room for thread-local storage fixed at
// load; only the pointer and a flag take room there, and they are reached
// through the dynamic model (never initial-exec).
#include <new>

#include "platform/base/compiler.h"

namespace orvex {

// `Tag` tells apart two caches of one type.
template <class T, class Tag = T>
class PerThread {
public:
  // The thread's object, made on first use. nullptr when it cannot be made,
  // or once the thread's objects have been destroyed (a destructor that runs
  // later at thread or program exit): the caller then does without.
  static T* Get() noexcept {
    T* p = object_;
    if (p) [[likely]]
      return p;
    return Make();
  }
  // The thread's object if it has one; never makes it.
  static T* Peek() noexcept { return object_; }

private:
  struct Owner {
    bool armed = false;
    ~Owner() {
      T* p = object_;
      object_ = nullptr;
      gone_ = true;
      delete p;
    }
  };

  ORVEX_NOINLINE static T* Make() noexcept {
    if (gone_) return nullptr;
    T* p = nullptr;
    try {
      p = new T();
    } catch (...) {
      return nullptr;
    }
    owner_.armed = true;  // its first use registers its destructor for this thread
    object_ = p;
    return p;
  }

  static inline thread_local T* object_ = nullptr;
  static inline thread_local bool gone_ = false;
  static inline thread_local Owner owner_;
};

}  // namespace orvex
