#include "brimvale/base/FPostedMessage.h"

#include "brimvale/base/FMessage.h"

namespace Brimvale {

FPostedMessage::~FPostedMessage() {
    if (message_ != nullptr) message_->release();
}

} // namespace Brimvale
