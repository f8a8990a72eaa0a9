/*
 * Holds a component's two outside links, the host context and the peer, and moves messages across
 * them. initialize and connect each retain what they store; terminate, disconnect and the
 * destructor give it back. A message made by createMessage goes through sendToPeer to the peer's
 * notify, and this class's notify unpacks text messages for handleTextMessage. createMessage
 * therefore needs a context from initialize, and sendToPeer needs an earlier connect.
 */
#include "brimvale/sdk/kmx/ComponentBase.h"

#include <cstring>

#include "brimvale/base/String.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kUtf8 = 65001;
constexpr int kUsAscii = 20127;
/** The app side hands text messages on as 7-bit text (other characters become '?'). */
constexpr int kTextMessageCodePage = kAppSide ? kUsAscii : kUtf8;

} // namespace

// Covers a component that ends without terminate: references are returned, but the peer gets no
// disconnect call. After terminate both pointers are null and nothing is released twice.
ComponentBase::~ComponentBase() {
    if (peerConnection_ != nullptr) peerConnection_->release();
    if (hostContext_ != nullptr) hostContext_->release();
}

tresult ComponentBase::findInterface(const FUID& iid, void** obj) {
    if (iid == IPluginBase::iid) return answerInterface(static_cast<IPluginBase*>(this), obj);
    if (iid == IConnectionPoint::iid) return answerInterface(static_cast<IConnectionPoint*>(this), obj);
    return FObject::findInterface(iid, obj);
}

tresult ComponentBase::handleTextMessage(const char* /*text*/) {
    return kResultOk;
}

tresult ComponentBase::initialize(FUnknown* context) {
    // A second context is refused until terminate clears the first. A null context is accepted but
    // leaves the field null, so a later initialize can still supply one.
    if (hostContext_ != nullptr) return kResultFalse;
    hostContext_ = context;
    if (hostContext_ != nullptr) hostContext_->retain();
    return kResultOk;
}

tresult ComponentBase::terminate() {
    if (hostContext_ != nullptr) hostContext_->release();
    hostContext_ = nullptr;
    if (peerConnection_ != nullptr) {
        // The field is cleared before the peer is called, so a peer that calls disconnect back
        // gets kResultFalse and cannot cause a second release. The local pointer keeps the
        // reference until the call returns.
        IConnectionPoint* peer = peerConnection_;
        peerConnection_ = nullptr;
        peer->disconnect(this);
        peer->release();
    }
    return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other) {
    if (other == nullptr) return kInvalidArgument;
    if (peerConnection_ != nullptr) return kResultFalse;
    peerConnection_ = other;
    peerConnection_->retain();
    return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other) {
    // Just the stored peer can be disconnected, compared by pointer. Unlike terminate, this does
    // not call the other side.
    if (peerConnection_ == nullptr || other != peerConnection_) return kResultFalse;
    peerConnection_->release();
    peerConnection_ = nullptr;
    return kResultOk;
}

tresult ComponentBase::notify(IMessage* message) {
    if (message == nullptr) return kInvalidArgument;
    const char* id = message->messageId();
    if (id == nullptr || std::strcmp(id, kTextMessage) != 0) return kResultFalse;
    IAttributeList* attributes = message->attributes();
    char16_t text[kTextMessageUnits] = {};
    if (attributes == nullptr || attributes->getString(kTextAttribute, text, kTextMessageUnits) != kResultOk)
        return kResultFalse;
    text[kTextMessageUnits - 1] = 0; // whatever the list wrote, the text ends in the buffer
    String converted(text);
    const bool ok = converted.toMultiByte(kTextMessageCodePage);
    // A failed conversion still reaches the handler, as empty text and not as a null pointer, and
    // the handler's result becomes the answer.
    return handleTextMessage(ok ? converted.text8() : "");
}

IMessage* ComponentBase::createMessage() {
    if (hostContext_ == nullptr) return nullptr;
    void* answer = nullptr;
    if (hostContext_->findInterface(IHostApplication::iid, &answer) != kResultOk || answer == nullptr)
        return nullptr;
    auto* application = static_cast<IHostApplication*>(answer);
    void* message = nullptr;
    const tresult made = application->createInstance(&IMessage::iid, &IMessage::iid, &message);
    // The application was needed for this one call, so its reference goes back whether or not a
    // message was made.
    application->release();
    return made == kResultOk ? static_cast<IMessage*>(message) : nullptr;
}

// The message is not released here, so its sender still holds it afterwards.
tresult ComponentBase::sendToPeer(IMessage* message) {
    if (message == nullptr || peerConnection_ == nullptr) return kResultFalse;
    return peerConnection_->notify(message);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
