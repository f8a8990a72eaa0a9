#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale::Kmx {

class IAttributeList;

/** A message between processor and controller: a text id and an attribute list. */
class IMessage : public FUnknown {
public:
    static constexpr FUID iid{0x154A5212, 0x9062802E, 0x546C3308, 0x64A97009};

    /** The id text, or null. */
    virtual const char* messageId() = 0;
    /** Keeps a copy of `id`; null clears it. */
    virtual void setMessageId(const char* id) = 0;
    /** The attribute list, owned by the message (no reference added). */
    virtual IAttributeList* attributes() = 0;

protected:
    ~IMessage() = default;
};

} // namespace Brimvale::Kmx
