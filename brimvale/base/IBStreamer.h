#pragma once
// The typed streamer over a byte-stream interface.

#include "brimvale/base/FStreamer.h"

namespace Brimvale {

class IBStream;

/** Forwards the raw operations to an IBStream, which it neither retains nor releases (the
    creator keeps the stream alive). */
class IBStreamer final : public FStreamer {
public:
    explicit IBStreamer(IBStream* stream, int32_t swapFlag = 0) : FStreamer(swapFlag), stream_(stream) {}

    IBStream* stream() const { return stream_; }

    /** The stream's count of bytes read (0 when it reports none). */
    int32_t readRaw(void* buffer, int32_t size) override;
    int32_t writeRaw(const void* buffer, int32_t size) override;
    /** The stream's new position, -1 when it reports none. */
    int64_t seek(int64_t position, int32_t mode) override;
    /** The stream's position, 0 when it reports none. */
    int64_t tell() override;

private:
    IBStream* stream_;
};

} // namespace Brimvale
