#pragma once
// How the lock-free version holders keep their objects: counted references or owned data.

namespace LockFree {

/** Each held pointer carries one reference: taking retains, dropping releases. */
struct CountedHolding {
    template <class T> static void take(T* object) {
        if (object != nullptr) object->retain();
    }
    template <class T> static void drop(T* object) {
        if (object != nullptr) object->release();
    }
};

/** The holder owns the object handed in and deletes it when it is dropped. */
struct OwnedHolding {
    template <class T> static void take(T*) {}
    template <class T> static void drop(T* object) { delete object; }
};

} // namespace LockFree
