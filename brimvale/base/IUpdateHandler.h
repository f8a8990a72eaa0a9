#pragma once
// The change-notification service that FObject forwards to, and the one process-wide handler.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IDependent;

/** Keeps the dependents of objects and tells them of changes. Any thread. */
class IUpdateHandler : public FUnknown {
public:
    static constexpr FUID iid{0x178B844F, 0x84F74B78, 0x8808F7DF, 0x66024E73};

    /** Adds `dependent` to the dependents of `object`. */
    virtual tresult addDependent(FUnknown* object, IDependent* dependent) = 0;
    /** Removes a dependent of one object, all dependents of an object (null dependent) or a
        dependent of all objects (null object). */
    virtual tresult removeDependent(FUnknown* object, IDependent* dependent) = 0;
    /** Tells the dependents of `object` now. */
    virtual tresult triggerUpdates(FUnknown* object, int32_t message) = 0;
    /** Queues the change for later delivery. */
    virtual tresult deferUpdates(FUnknown* object, int32_t message) = 0;

protected:
    ~IUpdateHandler() = default;
};

/** The process-wide handler; null when none is installed. */
IUpdateHandler* globalUpdateHandler();
/** Installs `handler` when no handler is installed; answers whether it did. */
bool installGlobalUpdateHandler(IUpdateHandler* handler);
/** Clears the process-wide handler when it is `handler`. */
void clearGlobalUpdateHandler(IUpdateHandler* handler);

} // namespace Brimvale
