#pragma once
// The three version words under the lock-free array and pointer: pending, active, retired.

#include <atomic>
#include <cstdint>

#include "brimvale/base/LockFree/TaggedPointer.h"
#include "sonvar/core/ControlSideGuard.h"
#include "sonvar/core/RetiredVersions.h"

namespace LockFree {

/** `pending` (newest version published by the control side) and `active` (the version the audio
    thread uses) change together by one double-width compare-and-swap; `retired` is the active
    version the audio thread gave up, freed by the control side. `Drop::drop(T*)` frees a version.
    One control thread at a time; one audio thread, which only moves pointers. */
template <class T, class Drop> class SyncVersions {
public:
    /** Both pending and active name `initial`. */
    explicit SyncVersions(T* initial = nullptr) {
        unit_.pointer = initial;
        unit_.counter = asWord(initial);
    }
    /** Drops retired, active when it is not pending, and pending. */
    ~SyncVersions() {
        Drop::drop(retired_.load(std::memory_order_acquire));
        T* pending = this->pending();
        T* active = this->active();
        if (active != pending) Drop::drop(active);
        Drop::drop(pending);
    }
    SyncVersions(const SyncVersions&) = delete;
    SyncVersions& operator=(const SyncVersions&) = delete;

    /** Control side. Drops a waiting retired version, makes `version` pending and drops the
        pending one it replaces when the audio thread never adopted it. */
    void publish(T* version) {
        collect();
        TaggedPointer seen = readUnit();
        TaggedPointer wanted;
        do {
            wanted = {version, seen.counter};
        } while (!compareExchange128(&unit_, &seen, &wanted));
        T* replaced = static_cast<T*>(seen.pointer);
        if (replaced != asPointer(seen.counter)) Drop::drop(replaced);
    }
    /** Control side. Drops the retired version, if any. */
    void collect() { Drop::drop(retired_.exchange(nullptr, std::memory_order_acq_rel)); }
    /** Control side, while the audio thread is known not to run: drops every version at once and
        leaves pending and active empty. */
    void clear() {
        collect();
        TaggedPointer seen = readUnit();
        TaggedPointer empty{nullptr, 0};
        while (!compareExchange128(&unit_, &seen, &empty)) {
        }
        T* pending = static_cast<T*>(seen.pointer);
        T* active = asPointer(seen.counter);
        if (active != pending) Drop::drop(active);
        Drop::drop(pending);
    }

    /** Audio thread. Adopts pending; true when a new version became active, the previous one
        retired (and counted). Nothing while a retired version waits. */
    bool commit() {
        if (retired_.load(std::memory_order_acquire) != nullptr) return false;
        TaggedPointer seen = readUnit();
        for (;;) {
            if (seen.pointer == asPointer(seen.counter)) return false;
            const TaggedPointer wanted{seen.pointer, asWord(static_cast<T*>(seen.pointer))};
            if (compareExchange128(&unit_, &seen, &wanted)) {
                retired_.store(asPointer(seen.counter), std::memory_order_release);
                RetiredVersions::count();
                return true;
            }
        }
    }

    T* pending() const { return static_cast<T*>(std::atomic_ref<void*>(unit_.pointer).load(std::memory_order_acquire)); }
    T* active() const { return asPointer(std::atomic_ref<uint64_t>(unit_.counter).load(std::memory_order_acquire)); }
    bool hasRetired() const { return retired_.load(std::memory_order_acquire) != nullptr; }
    T* retired() const { return retired_.load(std::memory_order_acquire); }
    /** Serialises the control side (checked in debug builds). */
    ControlSideGuard& guard() { return guard_; }

private:
    static T* asPointer(uint64_t word) { return reinterpret_cast<T*>(uintptr_t(word)); }
    static uint64_t asWord(T* pointer) { return uint64_t(reinterpret_cast<uintptr_t>(pointer)); }

    TaggedPointer readUnit() const {
        // Two plain atomic words: a torn pair only makes the following compare-and-swap fail.
        TaggedPointer seen;
        seen.counter = std::atomic_ref<uint64_t>(unit_.counter).load(std::memory_order_acquire);
        seen.pointer = std::atomic_ref<void*>(unit_.pointer).load(std::memory_order_acquire);
        return seen;
    }

    // pointer: pending; counter: active (as an address).
    mutable TaggedPointer unit_;
    std::atomic<T*> retired_{nullptr};
    ControlSideGuard guard_;
};

} // namespace LockFree
