/*
 * Keeps a private copy of the message id and creates the attribute list on first use, releasing it
 * with the message.
 */
#include "brimvale/sdk/host/AudioMessage.h"

#include <cstring>

#include "brimvale/sdk/host/AudioAttributeList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

AudioMessage::~AudioMessage() {
    if (attributes_ != nullptr) attributes_->release();
}

void AudioMessage::setMessageId(const char* id) {
    id_.reset();
    if (id == nullptr) return;
    const size_t length = std::strlen(id);
    id_ = std::make_unique<char[]>(length + 1);
    std::memcpy(id_.get(), id, length + 1);
}

IAttributeList* AudioMessage::attributes() {
    // The message keeps the creation reference; the returned pointer carries none for the caller.
    if (attributes_ == nullptr) attributes_ = new AudioAttributeList();
    return attributes_;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
