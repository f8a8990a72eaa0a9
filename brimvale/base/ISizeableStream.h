#pragma once
// A byte stream whose size can be read and set.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** The size of a stream's data. */
class ISizeableStream : public FUnknown {
public:
    static constexpr FUID iid{0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F};

    virtual tresult getSize(int64_t* size) = 0;
    /** 4 when the memory cannot be had. */
    virtual tresult setSize(int64_t size) = 0;

protected:
    ~ISizeableStream() = default;
};

} // namespace Brimvale
