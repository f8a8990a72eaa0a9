/*
 * Routes change messages from objects to their dependents, at once or by way of a queue. Adding,
 * removing, triggering, deferring and cancelling first turn the object into its identity pointer,
 * then hold the lock for table work only; dependents and updateDone run after it is released.
 * Dependents are called in triggerUpdates alone, and triggerDeferredUpdates drains the queue into
 * it. A running notification is linked into the table, which is how removeDependent reaches copies
 * already being walked and how the drain recognises busy objects.
 */
#include "brimvale/base/UpdateHandler.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brimvale/base/Singletons.h"
#include "brimvale/base/UpdateTable.h"

namespace Brimvale {

namespace {

/** Holds the lock for one scope. */
class Locked final {
public:
    explicit Locked(Base::Thread::FLock& lock) : lock_(lock) { lock_.lock(); }
    ~Locked() { lock_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Base::Thread::FLock& lock_;
};

} // namespace

UpdateHandler* UpdateHandler::instance(bool create) {
    static FObject* holder = nullptr; // constant-initialised
    // Kept at exit: an object dying on another thread meanwhile (a synth's controller on its
    // queue) reaches the handler through the global one, which stays installed.
    return Singletons::instance<UpdateHandler>(holder, create, Singletons::AtExit::Keep);
}

// The table exists before the body installs the handler, because other code can reach it through
// the global pointer from then on.
UpdateHandler::UpdateHandler() : table_(std::make_unique<UpdateTable>()) {
    installGlobalUpdateHandler(static_cast<IUpdateHandler*>(this));
}

UpdateHandler::~UpdateHandler() {
    clearGlobalUpdateHandler(static_cast<IUpdateHandler*>(this));
}

tresult UpdateHandler::findInterface(const FUID& iid, void** obj) {
    if (iid == IUpdateHandler::iid) return answerInterface(static_cast<IUpdateHandler*>(this), obj);
    if (iid == IUpdateManager::iid) return answerInterface(static_cast<IUpdateManager*>(this), obj);
    return FObject::findInterface(iid, obj);
}

// Two interface pointers of one object can differ, so the table is keyed by the pointer answered
// for FUnknown. The reference gained by asking is dropped at once: the result is borrowed, and the
// caller must keep the object alive while using it.
FUnknown* UpdateHandler::identityOf(FUnknown* object) {
    if (object == nullptr) return nullptr;
    void* answer = nullptr;
    if (object->findInterface(FUnknown::iid, &answer) != kResultOk || answer == nullptr) return nullptr;
    auto* identity = static_cast<FUnknown*>(answer);
    identity->release();
    return identity;
}

void UpdateHandler::tellDone(FUnknown* identity, int32_t message) {
    if (message == IDependent::kObjectDestroyed) return;
    if (FObject* object = FObject::castTo(identity)) {
        object->updateDone(message);
        object->release();
    }
}

tresult UpdateHandler::addDependent(FUnknown* object, IDependent* dependent) {
    FUnknown* identity = identityOf(object);
    if (identity == nullptr || dependent == nullptr) return kResultFalse;
    Locked locked(lock_);
    table_->add(identity, dependent);
    return kResultOk;
}

tresult UpdateHandler::removeDependent(FUnknown* object, IDependent* dependent) {
    FUnknown* identity = identityOf(object);
    // A null object means "every object" below. One that answers no identity has to be turned away
    // here, or it would be taken for null and the dependent would be erased everywhere.
    if (object != nullptr && identity == nullptr) return kResultFalse;
    if (identity == nullptr && dependent == nullptr) return kResultFalse;
    Locked locked(lock_);
    table_->clearInCopies(identity, dependent);
    if (identity != nullptr && dependent != nullptr) {
        // Queued changes go only when the object has no entry left; while another dependent
        // remains, they stay due for it.
        if (table_->erase(identity, dependent)) table_->cancel(identity);
    } else if (identity != nullptr) {
        table_->eraseEntry(identity);
        table_->cancel(identity);
    } else {
        table_->eraseEverywhere(dependent);
    }
    return kResultOk;
}

tresult UpdateHandler::triggerUpdates(FUnknown* object, int32_t message) {
    FUnknown* identity = identityOf(object);
    if (identity == nullptr) return kResultFalse;

    IDependent* stackCopy[kStackCopySize];
    std::unique_ptr<IDependent*[]> heapCopy;
    UpdateTable::Notification notification;
    notification.object = identity;
    {
        Locked locked(lock_);
        if (const UpdateTable::Dependents* list = table_->dependentsOf(identity);
            list != nullptr && !list->empty()) {
            // With 1500 dependents the copy goes to the heap; with 20000 only the first 10240 are
            // copied and called.
            const auto count = int32_t(std::min(list->size(), size_t(kMaxDependentsCalled)));
            IDependent** copy = stackCopy;
            if (count > kStackCopySize) {
                heapCopy.reset(new IDependent*[kMaxDependentsCalled]);
                copy = heapCopy.get();
            }
            std::copy_n(list->begin(), count, copy);
            notification.dependents = copy;
            notification.count = count;
            // Links a node of this stack frame into the table, so end must run before the function
            // returns. A count above 0 marks that begin was called.
            table_->begin(notification);
        }
    }

    for (int32_t i = 0; i < notification.count; ++i) {
        // Cleared under the lock by removeDependent while this runs.
        IDependent* dependent =
            std::atomic_ref<IDependent*>(notification.dependents[i]).load(std::memory_order_relaxed);
        if (dependent != nullptr) dependent->update(identity, message);
    }

    if (notification.count > 0) {
        Locked locked(lock_);
        table_->end(notification);
    }
    tellDone(identity, message);
    return notification.count > 0 ? kResultOk : kResultFalse;
}

tresult UpdateHandler::deferUpdates(FUnknown* object, int32_t message) {
    FUnknown* identity = identityOf(object);
    if (identity == nullptr) return kResultFalse;
    bool queued = false;
    {
        Locked locked(lock_);
        // Tests for an entry, not for dependents: an empty list left by eraseEverywhere still
        // queues the change, and updateDone then follows when the queue is drained.
        if (table_->dependentsOf(identity) != nullptr) {
            table_->enqueue({identity, message});
            queued = true;
        }
    }
    // Called after the locked scope, so updateDone does not run under this call's lock.
    if (!queued) tellDone(identity, message);
    return kResultOk;
}

tresult UpdateHandler::cancelUpdates(FUnknown* object) {
    FUnknown* identity = identityOf(object);
    if (identity == nullptr) return kResultFalse;
    Locked locked(lock_);
    table_->cancel(identity);
    return kResultOk;
}

bool UpdateHandler::takeDeferred(FUnknown* identity, FUnknown*& object, int32_t& message, bool& busy) {
    Locked locked(lock_);
    if (identity != nullptr) {
        if (!table_->takeFirstOf(identity, message)) return false;
        object = identity;
    } else {
        UpdateTable::Change change{};
        if (!table_->takeFront(change)) return false;
        object = change.object;
        message = change.message;
    }
    // Read under the same lock as the take, so both describe one state of the table.
    busy = table_->isNotifying(object);
    return true;
}

tresult UpdateHandler::triggerDeferredUpdates(FUnknown* object) {
    FUnknown* identity = nullptr;
    if (object != nullptr && (identity = identityOf(object)) == nullptr) return kResultFalse;
    std::vector<UpdateTable::Change> putBack;
    FUnknown* changed = nullptr;
    int32_t message = 0;
    bool busy = false;
    while (takeDeferred(identity, changed, message, busy)) {
        if (busy) {
            // Busy changes are set aside until the loop ends; returned at once, they would be
            // taken again and again. With A1, B1 queued and A being notified, B1 is triggered and
            // A1 goes back afterwards. Changes that dependents defer during the loop are drained
            // by it too.
            putBack.push_back({changed, message});
        } else {
            triggerUpdates(changed, message);
        }
    }
    if (!putBack.empty()) {
        Locked locked(lock_);
        table_->append(putBack);
    }
    return kResultOk;
}

bool UpdateHandler::holdsEntriesOf(FObject& object) {
    Locked locked(lock_);
    // Uses plain casts instead of identityOf, so the object being destroyed is not asked for an
    // interface.
    return table_->holdsEither(static_cast<FUnknown*>(&object), static_cast<IDependent*>(&object));
}

void UpdateHandler::checkNoEntriesLeft(FObject& dying) {
    FObject* installed = FObject::castTo(globalUpdateHandler());
    if (installed == nullptr) return;
    // The type test comes first because the global handler may be another class, for which the
    // static_cast would be invalid.
    const bool left = installed->isTypeOf("UpdateHandler", false) &&
                      static_cast<UpdateHandler*>(installed)->holdsEntriesOf(dying);
    installed->release();
    if (!left) return;
    std::fprintf(stderr,
                 "brimvale: FObject %p destroyed while the update handler still holds it as an object with "
                 "dependents or as a dependent; remove its dependents (removeDependent) before it dies\n",
                 static_cast<void*>(&dying));
    std::abort();
}

} // namespace Brimvale
