#pragma once
// The plug controller's side of the instrument's state calls.

#include "brimvale/base/FUnknown.h"
#include "brimvale/base/IBStream.h"

namespace Sonvar {

class IPlugComponentState : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0xF9C8BA85, 0xA06D434C, 0xB3911B9D, 0xF203DD8C};

    virtual Brimvale::tresult setState(Brimvale::IBStream* stream) = 0;
    virtual Brimvale::tresult getState(Brimvale::IBStream* stream) = 0;

protected:
    ~IPlugComponentState() = default;
};

} // namespace Sonvar
