#pragma once
// One replaceable reference that the control side hands to the audio thread without a lock.

#include "sonvar/core/SyncHolding.h"
#include "sonvar/core/SyncVersions.h"

namespace LockFree {

/** `pending` is the object last handed in (read by the control side), `active` the one the
    audio thread uses, `retired` the previous active one, waiting for the control side. Each word
    holds its object as `Holding` says (a counted reference, or owned data), pending and active
    sharing one hold when they name the same object. */
template <class T, class Holding = CountedHolding> class SyncPointer {
public:
    /** Control side. Hands `object` in (null empties it): the pending object itself changes
        nothing and takes no hold; a pending object never taken into use is dropped at once; a
        waiting retired one is dropped first. */
    bool set(T* object) {
        ControlSideGuard::Scope serial(versions_.guard());
        if (object == versions_.pending()) return true;
        Holding::take(object);
        versions_.publish(object);
        return true;
    }
    /** The hand-in under the name its callers use. */
    bool handIn(T* object) { return set(object); }
    /** Audio thread. Adopts the pending object; true when it became active. */
    bool commit() { return versions_.commit(); }
    /** Control side. Drops the retired object, if any. */
    void collect() {
        ControlSideGuard::Scope serial(versions_.guard());
        versions_.collect();
    }

    /** Control side, while the audio thread is known not to run: drops pending, active and
        retired at once. */
    void clear() {
        ControlSideGuard::Scope serial(versions_.guard());
        versions_.clear();
    }

    /** Audio thread: the object in use. */
    T* active() const { return versions_.active(); }
    T* inUse() const { return versions_.active(); }
    /** Control side: the newest object handed in. */
    T* pending() const { return versions_.pending(); }
    T* newest() const { return versions_.pending(); }
    bool hasRetired() const { return versions_.hasRetired(); }
    /** Control side: the object the audio thread gave up, until collected. */
    T* retired() const { return versions_.retired(); }

private:
    struct DropObject {
        static void drop(T* object) { Holding::drop(object); }
    };

    SyncVersions<T, DropObject> versions_;
};

} // namespace LockFree

namespace Sonvar {

/** The hand-over of objects from the control side to the audio thread (programs, destinations,
    phrase data ...): newest / inUse / retired. */
template <class T, class Holding = LockFree::CountedHolding> using LockFreeRef = LockFree::SyncPointer<T, Holding>;

} // namespace Sonvar
