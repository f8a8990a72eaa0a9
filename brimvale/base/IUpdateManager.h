#pragma once
// Control of the changes that an update handler has queued.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Drops or delivers deferred changes. Any thread. */
class IUpdateManager : public FUnknown {
public:
    static constexpr FUID iid{0xC0CE845C, 0xE9324B67, 0xA3412B3A, 0x68C1D25B};

    /** Drops every queued change of `object`. */
    virtual tresult cancelUpdates(FUnknown* object) = 0;
    /** Delivers the queued changes of `object`, or of all objects when it is null. */
    virtual tresult triggerDeferredUpdates(FUnknown* object) = 0;

protected:
    ~IUpdateManager() = default;
};

} // namespace Brimvale
