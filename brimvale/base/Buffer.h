#pragma once
// A growable byte block with a used length.

#include <cstdint>

namespace Brimvale {

/** Owns a block of memory from the system allocator and the count of its bytes in use (the fill
    size), which never passes the allocated size after a successful operation. Grows in steps of
    its delta (4,096 bytes by default). Operations that cannot get memory answer false. */
class Buffer {
public:
    static constexpr uint32_t kDefaultDelta = 4096;

    /** Empty. */
    Buffer() = default;
    /** `size` bytes, fill 0; allocated size 0 when memory cannot be obtained. */
    explicit Buffer(uint32_t size);
    /** A copy of `size` bytes, fill = size; both sizes 0 when memory cannot be obtained. */
    Buffer(const void* bytes, uint32_t size);
    /** Copies the allocated bytes, both sizes and the delta. */
    Buffer(const Buffer& other);
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer();

    uint8_t* data() const { return data_; }
    uint32_t size() const { return size_; }
    uint32_t fillSize() const { return fillSize_; }
    uint32_t delta() const { return delta_; }
    void setDelta(uint32_t delta) { delta_ = delta; }

    /** Reallocates to exactly `n` bytes, keeping the contents; the fill size follows a smaller
        size. Answers whether the buffer has memory exactly when n > 0. */
    bool setSize(uint32_t n);
    /** Makes room for at least `n` bytes in steps of the delta. */
    bool grow(uint32_t n);
    /** Appends at the fill size; false for a null source or when memory cannot be obtained. */
    bool put(const void* bytes, uint32_t n);
    bool putByte(uint8_t byte);
    /** False (nothing changed) for `n` above the allocated size. */
    bool setFillSize(uint32_t n);
    /** Reallocates to the fill size. */
    bool shrinkToFill();
    /** Sets every byte from the fill size to the end of the allocation. */
    void fillRest(uint8_t value);
    /** Takes the other's memory and sizes, leaving it empty; the deltas stay. */
    void take(Buffer& other);
    /** The same object, or equal allocated sizes with equal bytes over them. */
    bool isEqual(const Buffer& other) const;

    /** Reads the used bytes as 8-bit text of `codePage` and makes them UTF-16 (without the
        terminator in the fill size). False when the text does not convert. */
    virtual bool widen(int codePage);
    /** Reads the used bytes as UTF-16 text and makes them 8-bit text of `codePage`. */
    virtual bool narrow(int codePage);

private:
    bool appendTerminator(uint32_t width);
    void adopt(uint8_t* block, uint32_t size, uint32_t fill);

    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;     // allocated bytes
    uint32_t fillSize_ = 0; // bytes in use
    uint32_t delta_ = kDefaultDelta;
};

} // namespace Brimvale
