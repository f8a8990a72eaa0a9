#pragma once
// The interface of the process-wide post office for messages.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Receivers are identities only: compared, never dereferenced. */
class IMessenger : public FUnknown {
public:
    static constexpr FUID iid{0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D};

    /** Hands the caller's reference to `message` over to the messenger. */
    virtual void postMessage(void* receiver, FUnknown* message) = 0;
    /** Withdraws the receiver's messages (only those with the message's id when one is given). */
    virtual void removePostedMessages(void* receiver, FUnknown* message) = 0;
    /** Whether messages wait for the receiver (any receiver for null). */
    virtual bool hasPostedMessages(void* receiver) = 0;

protected:
    ~IMessenger() = default;
};

} // namespace Brimvale
