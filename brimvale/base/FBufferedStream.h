#pragma once
// A block cache over another byte stream.

#include "brimvale/base/CmBuffer.h"
#include "brimvale/base/FStream.h"

namespace Brimvale {

class BufferPool;

/** Reads and writes the underlying stream in blocks of B bytes (the block buffer's allocated
    size): block k covers positions k × B to (k + 1) × B - 1. A modified block is written back
    whole when the position moves to another block, on flush and, when writable, on destruction.
    Interface requests are answered by the underlying stream. */
class FBufferedStream : public FStream {
    BRIMVALE_CM_CLASS(FBufferedStream, FStream)
public:
    // Flag bits.
    static constexpr uint16_t kWritable = 1;
    static constexpr uint16_t kModified = 2;
    static constexpr uint16_t kError = 4;
    static constexpr uint16_t kPositioningOnly = 8; // seeks change no block
    /** The block size files are read with. */
    static constexpr uint32_t kFileBlockSize = 65536;

    /** Takes over the caller's reference to `underlying` and starts at its position. The block
        buffer comes from `pool` when one is given, else `blockSize` rounded up to a multiple of
        4,096 bytes. */
    FBufferedStream(FStream* underlying, uint32_t blockSize, uint16_t flags, BufferPool* pool);
    /** Flushes when writable; the block buffer goes back to the pool. */
    ~FBufferedStream() override;

    /** Answered by the underlying stream, whatever the id; without one 1 and null. */
    tresult findInterface(const FUID& iid, void** obj) override;
    /** Over the same underlying stream, with a copy of the block and the same positions. */
    CmObject* clone() const override;
    void rewind() override { seek(0, kSeekSet); }
    /** Writes a modified block back (fewer bytes taken set the error flag); the buffer is then
        emptied and zeroed. */
    void flush() override;
    /** `observer` may refuse accesses and is told of seeks; not owned. */
    void setObserver(FStreamObserver* observer, int32_t threshold) override;

    /** -1 when the observer refuses. */
    int32_t readRaw(void* buffer, int32_t count) override;
    /** -1 when the observer refuses, when not writable or after an error. */
    int32_t writeRaw(const void* buffer, int32_t count) override;
    /** Not below 0, and not past the size unless writable. */
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position_; }
    BRIMVALE_STREAM_OVERLOADS

    uint32_t blockSize() const { return block_.size(); }
    int64_t blockIndex() const { return blockIndex_; }
    /** The underlying stream's end, raised by writes. */
    int64_t streamSize() const { return size_; }
    uint16_t flags() const { return flags_; }

protected:
    /** Called before every block step of a read (`reading` true) or write; nothing here. */
    virtual void willStepBlock(bool /*reading*/) {}

private:
    FBufferedStream(const FBufferedStream& other);

    /** Reads the current block from the underlying stream into the empty buffer. */
    void loadBlock();

    FStream* underlying_;
    CmBuffer block_;
    int64_t blockIndex_ = 0;
    int64_t position_ = 0;
    int64_t size_ = 0;
    int32_t threshold_ = 0;
    uint16_t flags_;
    FStreamObserver* observer_ = nullptr;
    BufferPool* pool_;
};

} // namespace Brimvale
