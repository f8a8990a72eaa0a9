#pragma once
// The first component interface of an attribute set.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Answered by the same sub-object as IAttributes2, whose operations callers of either id use. */
class IAttributes : public FUnknown {
public:
    static constexpr FUID iid{0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58};

protected:
    ~IAttributes() = default;
};

} // namespace Brimvale
