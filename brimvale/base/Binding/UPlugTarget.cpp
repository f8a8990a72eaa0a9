/*
 * Adapts a controller to the owner role of a value. A value's notifyChanged arrives in update and
 * leaves as valueChanged with the value's id; its edit messages arrive in receiveMessage and leave
 * as beginEdit or endEdit. The value side is wired up by Value::plugInto, which creates the
 * target.
 */
#include "brimvale/base/Binding/UPlugTarget.h"

#include <cstring>

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/FMessage.h"
#include "brimvale/sdk/IPlugController.h"
#include "brimvale/sdk/IPlugController4.h"

namespace Brimvale::Binding {

namespace {

/** The Binding value behind an object, or null. */
Value* valueOf(CmObject* object) {
    // The type test has to come first, since static_cast checks nothing itself.
    return object != nullptr && object->isTypeOf("Binding::Value", true) ? static_cast<Value*>(object) : nullptr;
}

} // namespace

tresult UPlugTarget::findInterface(const FUID& iid, void** obj) {
    // Asking the receiver first lets the controller's own interfaces answer through the target.
    if (receiver_ != nullptr && receiver_->findInterface(iid, obj) == kResultOk) return kResultOk;
    if (iid == IMessageReceiver::iid) return answerInterface(static_cast<IMessageReceiver*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

void UPlugTarget::update(CmObject* changed, int32_t /*message*/) {
    Value* value = valueOf(changed);
    if (value == nullptr || receiver_ == nullptr) return;
    // The receiver must have been given as the IPlugController pointer, as this cast does no
    // query.
    static_cast<Kmx::IPlugController*>(receiver_)->valueChanged(value, value->getId());
}

int32_t UPlugTarget::receiveMessage(FMessage* message) {
    if (message == nullptr) return 0;
    const bool begin = message->isMessageID("BeginEdit");
    if (!begin && !message->isMessageID("EndEdit")) return 0;
    Value* value = valueOf(message->getObject("Value"));
    void* answer = nullptr;
    if (value != nullptr && receiver_ != nullptr &&
        receiver_->findInterface(Kmx::IPlugController4::iid, &answer) == kResultOk && answer != nullptr) {
        auto* controller = static_cast<Kmx::IPlugController4*>(answer);
        if (begin) {
            controller->beginEdit(value);
        } else {
            controller->endEdit(value);
        }
        // Gives back the reference that findInterface added.
        controller->release();
    }
    return 1;
}

bool UPlugTarget::receive(IMessage* message) {
    return message != nullptr && message->isMessageID("IsPlugTarget");
}

} // namespace Brimvale::Binding
