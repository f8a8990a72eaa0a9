#pragma once
// The plug controller's side of the instrument's state calls.

#include "brimvale/base/FUnknown.h"
#include "brimvale/base/IBStream.h"

namespace Sonvar {

class IPlugComponentState : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x3F0A6C21, 0x84D94B17, 0x9E52A0C3, 0x71B6D845};

    virtual Brimvale::tresult setState(Brimvale::IBStream* stream) = 0;
    virtual Brimvale::tresult getState(Brimvale::IBStream* stream) = 0;

protected:
    ~IPlugComponentState() = default;
};

} // namespace Sonvar
