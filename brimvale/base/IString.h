#pragma once
// A text handed across component interfaces, in either width.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** A text a caller and a callee share within one call. */
class IString : public FUnknown {
public:
    static constexpr FUID iid{0xF99DB7A3, 0x0FC14821, 0x800B0CF9, 0x8E348EDF};

    /** Assigns a terminated 8-bit text (null: the empty text). */
    virtual void setText8(const char* text) = 0;
    virtual void setText16(const char16_t* text) = 0;
    /** The text in that width, converting it in place; never null. */
    virtual const char* getText8() = 0;
    virtual const char16_t* getText16() = 0;
    /** Adopts a terminated buffer from the system allocator. */
    virtual void takeBuffer(void* buffer, bool wide) = 0;
    virtual bool isWide() const = 0;

protected:
    ~IString() = default;
};

} // namespace Brimvale
