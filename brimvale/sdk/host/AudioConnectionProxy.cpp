/*
 * Relays messages from its source to its peer. connect and disconnect manage the pair, notify
 * delivers directly or fills the ring, and onIdle empties it; the destructor releases what was
 * never delivered.
 */
#include "brimvale/sdk/host/AudioConnectionProxy.h"

#include "brimvale/sdk/host/IMessage.h"
#include "platform/Dispatch.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

AudioConnectionProxy::AudioConnectionProxy(IConnectionPoint* source) : source_(source) {}

AudioConnectionProxy::~AudioConnectionProxy() {
    IMessage* message = nullptr;
    while (ring_.pop(message))
        message->release();
    if (peer_ != nullptr) peer_->release();
}

tresult AudioConnectionProxy::findInterface(const FUID& iid, void** obj) {
    if (iid == IConnectionPoint::iid) return answerInterface(static_cast<IConnectionPoint*>(this), obj);
    if (iid == IIdleHandler::iid) return answerInterface(static_cast<IIdleHandler*>(this), obj);
    return FObject::findInterface(iid, obj);
}

tresult AudioConnectionProxy::connect(IConnectionPoint* other) {
    if (other == nullptr) return kInvalidArgument;
    if (peer_ != nullptr) return kResultFalse;
    // Set before the source is connected, so a message the source sends from inside connect
    // already finds its peer. The reference is taken on success, which leaves nothing to release
    // after a refusal.
    peer_ = other;
    const tresult result = source_->connect(this);
    if (result != kResultOk) {
        peer_ = nullptr;
        return result;
    }
    peer_->retain();
    return kResultOk;
}

tresult AudioConnectionProxy::disconnect(IConnectionPoint* other) {
    if (other == nullptr || other != peer_) return kInvalidArgument;
    // The peer's reference is dropped after this call, since the source may still send while
    // disconnecting.
    source_->disconnect(this);
    peer_->release();
    peer_ = nullptr;
    return kResultOk;
}

tresult AudioConnectionProxy::notify(IMessage* message) {
    if (message == nullptr || peer_ == nullptr) return kResultFalse;
    if (!kAppSide || platform::isMainThread()) return peer_->notify(message);
    // The ring's reference must exist before push: another thread may pop and release the message
    // at once.
    message->retain();
    if (!ring_.push(message)) message->release();
    return kResultFalse;
}

void AudioConnectionProxy::onIdle() {
    IMessage* message = nullptr;
    while (ring_.pop(message)) {
        if (peer_ != nullptr) peer_->notify(message);
        message->release();
    }
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
