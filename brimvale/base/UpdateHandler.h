#pragma once
// The process-wide change-notification service.

#include <memory>

#include "brimvale/base/FLock.h"
#include "brimvale/base/FObject.h"
#include "brimvale/base/IUpdateHandler.h"
#include "brimvale/base/IUpdateManager.h"

namespace Brimvale {

class UpdateTable;

/** Keeps the dependents of every object, calls them when an object changes (now, or later from
    a queue of deferred changes) and then tells the object through updateDone. Holds no references:
    dependents must be removed before they or their objects die. Any thread: one recursive lock
    guards the table; dependents are called without it, on a copy of the list, so they may add,
    remove (also themselves), trigger and defer from within update. Objects are known by the
    FUnknown pointer they answer (their identity). The first handler made installs itself as the
    global handler that FObject forwards to. */
class UpdateHandler final : public FObject, public IUpdateHandler, public IUpdateManager {
    BRIMVALE_CLASS(UpdateHandler, FObject)
public:
    /** Dependents called per notification at most; further ones are not called. */
    static constexpr int32_t kMaxDependentsCalled = 10240;
    /** Dependents copied without heap memory. */
    static constexpr int32_t kStackCopySize = 1024;

    /** The singleton, made on first use with `create`; none after the release at exit, which keeps
        it alive and installed as the global handler to the process's end. */
    static UpdateHandler* instance(bool create = true);

    UpdateHandler();
    ~UpdateHandler() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    using FObject::addDependent;
    using FObject::removeDependent;
    // IUpdateHandler; 1 for a null object, one that answers no FUnknown, or a null dependent.
    tresult addDependent(FUnknown* object, IDependent* dependent) override;
    tresult removeDependent(FUnknown* object, IDependent* dependent) override;
    /** Calls the dependents, then the object's updateDone unless the message is kObjectDestroyed.
        Allocates nothing for up to kStackCopySize dependents. Answers 1 when nobody was called. */
    tresult triggerUpdates(FUnknown* object, int32_t message) override;
    /** Queues the change once; an object without dependents only gets updateDone at once. */
    tresult deferUpdates(FUnknown* object, int32_t message) override;
    // IUpdateManager
    tresult cancelUpdates(FUnknown* object) override;
    /** Changes of an object that is being notified right now are put back at the end of the queue. */
    tresult triggerDeferredUpdates(FUnknown* object = nullptr) override;

    /** Whether `object` still has dependents here or is the dependent of any object. */
    bool holdsEntriesOf(FObject& object);
    /** Debug check of a dying FObject: the global handler (when it is an UpdateHandler) must hold no
        entry of it. Aborts with a message otherwise. */
    static void checkNoEntriesLeft(FObject& dying);

private:
    static FUnknown* identityOf(FUnknown* object);
    static void tellDone(FUnknown* identity, int32_t message);
    /** Takes the next queued change (of `identity`, or the front one for null); false when none.
        `busy` tells whether its object is being notified now. */
    bool takeDeferred(FUnknown* identity, FUnknown*& object, int32_t& message, bool& busy);

    Base::Thread::FLock lock_{"FLock"};
    std::unique_ptr<UpdateTable> table_; // guarded by lock_
};

} // namespace Brimvale
