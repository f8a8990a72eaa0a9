#pragma once
// A byte stream over a caller's Buffer.

#include "brimvale/base/FStream.h"

namespace Brimvale {

class Buffer;

/** The buffer's fill size is the position and its allocated size the end of the data; writes
    append at the position through the buffer's put, growing it by its delta. The buffer stays
    the caller's and must outlive the stream. */
class FBufferStream final : public FStream {
    BRIMVALE_CM_CLASS(FBufferStream, FStream)
public:
    explicit FBufferStream(Buffer* buffer) : buffer_(buffer) {}

    /** A new stream over the same buffer. */
    CmObject* clone() const override { return new FBufferStream(buffer_); }
    void rewind() override;

    int64_t tell() override;
    /** Modes 0 and 1 grow the buffer to the new position; mode 2 counts back from the end. A
        position outside the buffer is refused and the position stays. */
    int64_t seek(int64_t offset, int32_t mode) override;
    /** Reading past the end answers 0 and puts the position back to 0. */
    int32_t readRaw(void* buffer, int32_t count) override;
    int32_t writeRaw(const void* buffer, int32_t count) override;
    BRIMVALE_STREAM_OVERLOADS

private:
    /** Grows the buffer in steps of its delta to at least `n` bytes, zeroing the new ones. */
    bool growZeroed(uint32_t n);

    Buffer* buffer_;
};

} // namespace Brimvale
