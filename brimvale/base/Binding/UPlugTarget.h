#pragma once
// The owner through which a plugged value reports to a controller.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/IMessageReceiver.h"

namespace Brimvale::Binding {

/** Passes every change of a Binding value to the receiver's valueChanged (with the value's id)
    and its edit brackets to the receiver's IPlugController4 when it answers it. The receiver is
    the controller's IPlugController interface; it is not retained and must outlive the target. */
class UPlugTarget final : public CmObject, public IMessageReceiver {
    BRIMVALE_CLASS(UPlugTarget, CmObject)
public:
    explicit UPlugTarget(FUnknown* receiver) : receiver_(receiver) {}
    UPlugTarget(const UPlugTarget&) = delete;
    UPlugTarget& operator=(const UPlugTarget&) = delete;

    /** The receiver's answer first; then IMessageReceiver; then as FObject. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    FUnknown* receiver() const { return receiver_; }

    /** A changed Binding value goes to the receiver's valueChanged. */
    void update(CmObject* changed, int32_t message) override;
    using CmObject::update;
    /** "BeginEdit" and "EndEdit" (1, also when nothing could be called); others 0. */
    int32_t receiveMessage(FMessage* message) override;
    /** Whether the message's id is "IsPlugTarget". */
    bool receive(IMessage* message) override;
    CmObject* clone() const override { return new UPlugTarget(receiver_); }

private:
    FUnknown* receiver_;
};

} // namespace Brimvale::Binding
