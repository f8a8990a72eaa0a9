#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

class IMessage;

/** One side of the connection between a component and its controller. */
class IConnectionPoint : public FUnknown {
public:
    static constexpr FUID iid{0x2D023DCD, 0xBF5D7647, 0x0846B583, 0xE72D9720};

    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};

} // namespace Brimvale::Kmx
