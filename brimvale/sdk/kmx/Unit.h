#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A unit of a controller: a named group of parameters in the unit tree. */
class Unit final : public FObject {
    BRIMVALE_CLASS(Unit, FObject)
public:
    explicit Unit(const UnitInfo& info) : info_(info) {}

    const UnitInfo& info() const { return info_; }

private:
    UnitInfo info_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
