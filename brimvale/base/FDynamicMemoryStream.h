#pragma once
// A memory stream for appending: grows by half again and lends out write space.

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/IReserveWriteStream.h"

namespace Brimvale {

/** Writes past the allocation grow it to 3/2 of what they need, so appends stay cheap; reserve
    hands out space to write into in place. Answers the FMemoryStream class record; cannot be
    cloned. */
class FDynamicMemoryStream final : public FMemoryStream, public IReserveWriteStream {
    BRIMVALE_CLASS(FDynamicMemoryStream, FMemoryStream)
public:
    FDynamicMemoryStream() = default;

    /** Answers IReserveWriteStream, then as FMemoryStream. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** Null: a dynamic stream is not copied. */
    CmObject* clone() const override { return nullptr; }
    int32_t writeRaw(const void* buffer, int32_t count) override;
    BRIMVALE_STREAM_OVERLOADS

    /** Space for `count` bytes at the position; the position moves past it and the data size
        follows. Null when no memory can be had. */
    void* reserve(int64_t count) override;

private:
    /** Grows the allocation to 3/2 of `end` when `end` passes it; false when it cannot. */
    bool makeRoomFor(int64_t end);
};

} // namespace Brimvale
