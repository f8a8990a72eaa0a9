#include "brimvale/sdk/host/AudioMessage.h"

#include <cstring>

#include "brimvale/sdk/host/AudioAttributeList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

AudioMessage::~AudioMessage() {
    if (attributes_ != nullptr) attributes_->release();
}

tresult AudioMessage::findInterface(const FUID& iid, void** obj) {
    if (iid == FUnknown::iid || iid == IMessage::iid) {
        retain();
        *obj = static_cast<IMessage*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t AudioMessage::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t AudioMessage::release() {
    const int32_t count = refCount_.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return uint32_t(count);
}

void AudioMessage::setMessageId(const char* id) {
    id_.reset();
    if (id == nullptr) return;
    const size_t length = std::strlen(id);
    id_ = std::make_unique<char[]>(length + 1);
    std::memcpy(id_.get(), id, length + 1);
}

IAttributeList* AudioMessage::attributes() {
    if (attributes_ == nullptr) attributes_ = new AudioAttributeList();
    return attributes_;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
