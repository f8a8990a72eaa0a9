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
    /** What the release at exit does with a singleton besides clearing its holder. */
    enum class AtExit {
        Release,
        /** Kept alive to the process's end: threads still ending then reach it by another way
            than its holder (the global update handler). */
        Keep,
    };

    /** The global singleton lock (a recursive FLock). */
    static void lock();
    static void unlock();
    /** Remembers a holder (a global pointer to a singleton) for the release at exit; nothing once
        released. The first call arranges the release at exit. */
    static void add(FObject** holder, AtExit atExit = AtExit::Release);
    static bool isReleased();
    /** Clears every holder in the order added and releases its singleton unless it is kept. Runs
        at exit. */
    static void releaseAll();

    /** The singleton in `holder`; when there is none, `create` is set and the singletons have not
        been released, makes it under the lock and registers it for the release at exit. Adds no
        reference: the singleton list holds the only one. */
    template <class T> static T* instance(FObject*& holder, bool create, AtExit atExit = AtExit::Release) {
        std::atomic_ref<FObject*> current(holder);
        if (current.load(std::memory_order_acquire) == nullptr && create && !isReleased()) {
            lock();
            if (current.load(std::memory_order_relaxed) == nullptr && !isReleased()) {
                current.store(new T(), std::memory_order_release);
                add(&holder, atExit);
            }
            unlock();
        }
        return static_cast<T*>(current.load(std::memory_order_acquire));
    }
};

} // namespace Brimvale
