#pragma once
// The interface of objects that take messages.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

class IMessage;

class IMessageReceiver : public FUnknown {
public:
    static constexpr FUID iid{0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03};

    /** Whether the message was taken. */
    virtual bool receive(IMessage* message) = 0;

protected:
    ~IMessageReceiver() = default;
};

} // namespace Brimvale
