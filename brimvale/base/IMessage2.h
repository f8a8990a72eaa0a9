#pragma once
// The message interface with explicit UTF-16 texts.

#include "brimvale/base/IMessage.h"

namespace Brimvale {

/** setString16 and getString16 behave as setString and getString. */
class IMessage2 : public IMessage {
public:
    static constexpr FUID iid{0xBA8586DE, 0xFC4A4737, 0x9BAD0542, 0xC8E6B953};

    virtual tresult setString16(const char* name, const char16_t* text) = 0;
    virtual const char16_t* getString16(const char* name) = 0;

protected:
    ~IMessage2() = default;
};

} // namespace Brimvale
