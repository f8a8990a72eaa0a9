#pragma once
// The first base interface of an observable parameter value.

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Binding {

/** The first of the two interfaces IValue2 extends; its id answers the IValue2 interface. */
class IParameter : public FUnknown {
public:
    static constexpr FUID iid{0xA009BE6E, 0xDD754DCA, 0xB927D8C8, 0x4A9E5AB5};

protected:
    ~IParameter() = default;
};

} // namespace Brimvale::Binding
