#pragma once
// The byte stream over growable memory, or over a caller's memory.

#include "brimvale/base/FStream.h"
#include "brimvale/base/IMemoryStream.h"
#include "brimvale/base/ISizeableStream.h"

namespace Brimvale {

/** Owned memory grows in multiples of 4,096 bytes and never shrinks while the data size is above
    0. Memory given by the caller is used as it is: growing past it sets the error flag, after which
    every write answers 0. Bytes between the old end and a position beyond it read as zeros.
    Positions are not clamped: reads outside the data answer 0. */
class FMemoryStream : public FStream, public IMemoryStream, public ISizeableStream {
    BRIMVALE_CM_CLASS(FMemoryStream, FStream)
public:
    static constexpr int64_t kAllocationStep = 4096;
    /** The nameless record that creates a stream by the IMemoryStream id and answers that face. */
    static MetaClass classIdRecord;

    /** Empty; owns the memory it will get. */
    FMemoryStream() = default;
    /** Over `size` bytes of the caller's memory, which stays the caller's. */
    FMemoryStream(void* memory, int32_t size);
    /** Frees owned memory. */
    ~FMemoryStream() override;

    /** Answers IMemoryStream, ISizeableStream, IBStream, then FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    uint8_t* getData() const { return data_; }
    /** The data size. */
    int64_t getSize() const { return size_; }
    int64_t allocatedSize() const { return allocated_; }
    bool ownsMemory() const { return ownsMemory_; }
    /** Data size and position 0; the memory and the error flag stay. */
    void clear();
    /** Sets the data size (n at most 0 frees the memory and empties the stream); grows the
        allocation when needed. False, with the error flag set, when it cannot. */
    bool allocate(int64_t n);
    /** Takes over `size` bytes allocated with malloc as its own data (the old memory is freed);
        position 0. The memory is owned from now on and grows as owned memory does. */
    void adoptMemory(uint8_t* memory, int64_t size);

    // Cm object: the data size (int32), then the bytes; the binary attribute "Data".
    bool write(CmArchive& archive) override;
    bool read(CmArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    /** A new owned stream holding a copy of the data, positioned at its end. */
    CmObject* clone() const override;

    // Stream.
    void rewind() override { position_ = 0; }
    bool isValid() const override { return !error_; }
    /** Raises the data size to at least position + count first; a memory stream source is copied
        in one piece, answering whether all `count` bytes were there. Both positions advance. */
    bool copyFrom(FStreamer* source, uint32_t count) override;
    /** All data bytes; the position ends after them. */
    bool copyTo(FStreamer* target) override;

    int64_t tell() override { return position_; }
    /** Mode 2 with a positive offset goes to the end; other modes leave the position. */
    int64_t seek(int64_t offset, int32_t mode) override;
    int32_t readRaw(void* buffer, int32_t count) override;
    int32_t writeRaw(const void* buffer, int32_t count) override;
    BRIMVALE_STREAM_OVERLOADS

    // ISizeableStream
    tresult getSize(int64_t* size) override;
    /** 4 when the error flag is set afterwards. */
    tresult setSize(int64_t size) override;

protected:
    /** The data-size change under all growth: zeros from the old end up to `zeroEnd`. */
    bool resizeData(int64_t n, int64_t zeroEnd);
    /** Grows the allocation for `wanted` bytes keeping the data size; false when it cannot. */
    bool reserveAllocation(int64_t wanted);
    /** Sets the data size within the allocation, zeroing from the old end up to `zeroEnd`. */
    void extendData(int64_t n, int64_t zeroEnd);
    int64_t position() const { return position_; }
    void setPosition(int64_t position) { position_ = position; }

private:
    void forgetMemory();

    uint8_t* data_ = nullptr;
    int64_t allocated_ = 0;
    int64_t size_ = 0;
    bool ownsMemory_ = true;
    bool error_ = false; // no memory, or the caller's memory would have to grow
    int64_t position_ = 0;
};

} // namespace Brimvale
