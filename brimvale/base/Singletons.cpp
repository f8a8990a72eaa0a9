#include "brimvale/base/Singletons.h"

#include <cstdlib>
#include <vector>

#include "brimvale/base/FLock.h"

namespace Brimvale {

namespace {

struct Held {
    FObject** holder;
    Singletons::AtExit atExit;
};

/** Trivially destructible, so that nothing of it goes away before the release at exit. */
struct SingletonState {
    std::vector<Held>* holders = nullptr;  // in the order added
    std::vector<FObject*>* kept = nullptr; // the kept singletons after the release, to the end
    std::atomic<bool> released{false};
};

SingletonState& state() {
    static SingletonState singletons;
    return singletons;
}

Base::Thread::FLock& singletonLock() {
    // Made once, thread-safely, and kept to the end: accessors racing the exit find it alive.
    static auto* lock = new Base::Thread::FLock("FLock");
    return *lock;
}

void arrangeReleaseAtExit() {
    [[maybe_unused]] static const bool arranged = std::atexit(&Singletons::releaseAll) == 0;
}

} // namespace

void Singletons::lock() {
    singletonLock().lock();
}

void Singletons::unlock() {
    singletonLock().unlock();
}

void Singletons::add(FObject** holder, AtExit atExit) {
    if (holder == nullptr || isReleased()) return;
    arrangeReleaseAtExit();
    lock();
    SingletonState& s = state();
    if (s.holders == nullptr) s.holders = new std::vector<Held>;
    s.holders->push_back({holder, atExit});
    unlock();
}

bool Singletons::isReleased() {
    return state().released.load(std::memory_order_acquire);
}

void Singletons::releaseAll() {
    SingletonState& s = state();
    lock();
    s.released.store(true, std::memory_order_release);
    std::vector<Held>* holders = s.holders;
    s.holders = nullptr;
    unlock();
    if (holders == nullptr) return;
    for (const Held& held : *holders) {
        // Cleared first, so that the singleton's own destructor finds no half-gone instance.
        FObject* object = std::atomic_ref<FObject*>(*held.holder).exchange(nullptr);
        if (object == nullptr) continue;
        if (held.atExit == AtExit::Release) {
            object->release();
        } else {
            if (s.kept == nullptr) s.kept = new std::vector<FObject*>;
            s.kept->push_back(object);
        }
    }
    delete holders;
}

} // namespace Brimvale
