#pragma once

#include <string>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A bus of a component: name, bus type and flags (stored and reported, not interpreted) and
    the active flag. */
class Bus : public FObject {
    BRIMVALE_NAMED_CLASS("Kmx::Bus", FObject)
public:
    Bus(const char16_t* name, int32_t busType, int32_t flags);

    /** Writes name (up to 127 units, terminated), bus type and flags; the plain bus leaves the
        channel count as it is. */
    virtual bool describe(BusInfo& info);

    bool isActive() const { return active_; }
    void setActive(bool state) { active_ = state; }

protected:
    std::u16string name_;
    int32_t busType_;
    int32_t flags_;
    bool active_ = false;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
