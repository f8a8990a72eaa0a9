#pragma once
// The byte-stream interface that states, presets and archives are read from and written to.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** A stream of bytes with a position. Seek modes: 0 from the start, 1 from the current position,
    2 from the end. */
class IBStream : public FUnknown {
public:
    static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

    /** Reads up to `numBytes`; the count read goes to `numBytesRead` when that is not null. */
    virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
    virtual tresult write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
    /** The new position goes to `result` when that is not null. */
    virtual tresult seek(int64_t position, int32_t mode, int64_t* result) = 0;
    virtual tresult tell(int64_t* position) = 0;

protected:
    ~IBStream() = default;
};

} // namespace Brimvale
