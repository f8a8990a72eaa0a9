#pragma once

#include "brimvale/base/FObject.h"
#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A stream over a caller's memory (not owned), bounded by its size. */
class MemStream final : public FObject, public IBStream {
    BRIMVALE_CLASS(MemStream, FObject)
public:
    MemStream(void* data, int32_t size) : data_(static_cast<uint8_t*>(data)), size_(size) {}

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    /** Moves what is left; 1 when fewer than `numBytes` were left. */
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    tresult write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    /** 1 for another mode or a position outside 0..size (the position stays). */
    tresult seek(int64_t position, int32_t mode, int64_t* result) override;
    tresult tell(int64_t* position) override;

private:
    int32_t available(int32_t numBytes) const;

    uint8_t* data_;
    int32_t size_;
    int32_t position_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
