#pragma once
// The persistence interface of a component kept in an attribute set.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IAttributes;

/** A component that names its class and stores and restores its state in an attribute set.
    Results: 0 success. */
class IStatePersistence : public FUnknown {
public:
    static constexpr FUID iid{0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829};

    /** The 16 bytes of the component's class id. */
    virtual tresult getClassIdentifier(char out[16]) = 0;
    virtual tresult storeState(IAttributes* attributes) = 0;
    virtual tresult restoreState(IAttributes* attributes) = 0;

protected:
    ~IStatePersistence() = default;
};

} // namespace Brimvale
