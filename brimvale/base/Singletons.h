#pragma once
// The process-wide singletons: the lock they are made under and their release at exit.

#include <atomic>

#include "brimvale/base/FObject.h"

namespace Brimvale {

/** Singletons are made on first use under one global lock and released at process exit in the
    order in which they were made; after that their accessors answer null. The state lives in
    function-local statics, so static objects of any file may make singletons. */
class Singletons final {
public:
    /** The global singleton lock (a recursive FLock). */
    static void lock();
    static void unlock();
    /** Remembers a holder (a global pointer to a singleton) for release at exit; nothing once
        released. The first call arranges the release at exit. */
    static void add(FObject** holder);
    static bool isReleased();
    /** Releases every held singleton in the order added and clears its holder. Runs at exit. */
    static void releaseAll();

    /** The singleton in `holder`; when there is none, `create` is set and the singletons have not
        been released, makes it under the lock and registers it for release at exit. Adds no
        reference: the singleton list holds the only one. */
    template <class T> static T* instance(FObject*& holder, bool create) {
        std::atomic_ref<FObject*> current(holder);
        if (current.load(std::memory_order_acquire) == nullptr && create && !isReleased()) {
            lock();
            if (current.load(std::memory_order_relaxed) == nullptr && !isReleased()) {
                current.store(new T(), std::memory_order_release);
                add(&holder);
            }
            unlock();
        }
        return static_cast<T*>(current.load(std::memory_order_acquire));
    }
};

} // namespace Brimvale
