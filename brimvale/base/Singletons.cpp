#include "brimvale/base/Singletons.h"

#include <cstdlib>
#include <vector>

#include "brimvale/base/FLock.h"

namespace Brimvale {

namespace {

/** Trivially destructible, so that nothing of it goes away before the release at exit. */
struct SingletonState {
    std::vector<FObject**>* holders = nullptr; // in the order added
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

void Singletons::add(FObject** holder) {
    if (holder == nullptr || isReleased()) return;
    arrangeReleaseAtExit();
    lock();
    SingletonState& s = state();
    if (s.holders == nullptr) s.holders = new std::vector<FObject**>;
    s.holders->push_back(holder);
    unlock();
}

bool Singletons::isReleased() {
    return state().released.load(std::memory_order_acquire);
}

void Singletons::releaseAll() {
    SingletonState& s = state();
    lock();
    s.released.store(true, std::memory_order_release);
    std::vector<FObject**>* holders = s.holders;
    s.holders = nullptr;
    unlock();
    if (holders == nullptr) return;
    for (FObject** holder : *holders) {
        // Cleared first, so that the singleton's own destructor finds no half-gone instance.
        FObject* object = std::atomic_ref<FObject*>(*holder).exchange(nullptr);
        if (object != nullptr) object->release();
    }
    delete holders;
}

} // namespace Brimvale
