#pragma once
// A message waiting in the messenger's queue.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class FMessage;

/** Owns one reference to its message; the receiver is an identity, never dereferenced. Cannot be
    copied. */
class FPostedMessage final : public CmObject {
    BRIMVALE_CLASS(FPostedMessage, CmObject)
public:
    /** Takes over the caller's reference to `message`. */
    FPostedMessage(FMessage* message, const void* receiver) : message_(message), receiver_(receiver) {}
    FPostedMessage(const FPostedMessage&) = delete;
    FPostedMessage& operator=(const FPostedMessage&) = delete;
    ~FPostedMessage() override;

    FMessage* message() const { return message_; }
    const void* receiver() const { return receiver_; }
    /** Null: an entry is never copied (a copy would share the message without a reference). */
    CmObject* clone() const override { return nullptr; }

private:
    FMessage* message_;
    const void* receiver_;
};

} // namespace Brimvale
