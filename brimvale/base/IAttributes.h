#pragma once
// The component interface of an attribute set.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** An attribute set reached through FUnknown; its value operations come with the attribute tree. */
class IAttributes : public FUnknown {
public:
    static constexpr FUID iid{0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58};

protected:
    ~IAttributes() = default;
};

} // namespace Brimvale
