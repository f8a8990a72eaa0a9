#pragma once
// A time value's fields.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** The fields of a time; -1 where the field is not available. */
class ITime : public FUnknown {
public:
    static constexpr FUID iid{0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024};

    virtual int32_t getHours() = 0;
    virtual int32_t getMinutes() = 0;
    virtual int32_t getSeconds() = 0;
    virtual int32_t getMilliseconds() = 0;
    virtual int32_t getMicroseconds() = 0;

protected:
    ~ITime() = default;
};

} // namespace Brimvale
