#pragma once

#include <memory>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/LightObject.h"
#include "brimvale/sdk/host/IMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class AudioAttributeList;

/** The host's light message: an owned id text and an attribute list made on first request.
    Reference counted, not an FObject. */
class AudioMessage final : public LightObject<IMessage> {
public:
    AudioMessage() = default;

    const char* messageId() override { return id_.get(); }
    void setMessageId(const char* id) override;
    /** The same list on every call; the message keeps it. */
    IAttributeList* attributes() override;

private:
    ~AudioMessage() override;

    std::unique_ptr<char[]> id_;
    AudioAttributeList* attributes_ = nullptr; // one reference
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
