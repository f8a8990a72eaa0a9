#pragma once
// A byte stream that lends out space to write into directly.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Write space handed out in place. */
class IReserveWriteStream : public FUnknown {
public:
    static constexpr FUID iid{0x1F4D1BF0, 0xE08DB248, 0x0A8F7979, 0x0699EFA6};

    /** Space for `count` bytes at the position, which moves past it; null when no memory can be had. */
    virtual void* reserve(int64_t count) = 0;

protected:
    ~IReserveWriteStream() = default;
};

} // namespace Brimvale
