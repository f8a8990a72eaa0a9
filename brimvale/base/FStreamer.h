#pragma once
// Typed, byte-order-aware reading and writing over four raw operations.

#include <cstdint>

namespace Brimvale {

/** Reads and writes integers, floating point numbers and 8-bit texts. Multi-byte values are
    stored in the machine's order (little-endian) unless the swap flag is set, which reverses
    their bytes (big-endian). A short read answers false and, except for readInt8, a 0 value. */
class FStreamer {
public:
    static constexpr int32_t kSeekSet = 0;     // from the start
    static constexpr int32_t kSeekCurrent = 1; // from the current position
    static constexpr int32_t kSeekEnd = 2;     // from the end

    explicit FStreamer(int32_t swapFlag = 0) : swapFlag_(swapFlag) {}
    virtual ~FStreamer() = default;

    // Raw operations.
    /** Answers the number of bytes read. */
    virtual int32_t readRaw(void* buffer, int32_t size) = 0;
    /** Answers the number of bytes written. */
    virtual int32_t writeRaw(const void* buffer, int32_t size) = 0;
    /** Answers the new position. */
    virtual int64_t seek(int64_t position, int32_t mode) = 0;
    virtual int64_t tell() = 0;

    /** Non-zero: multi-byte values are byte-swapped (big-endian on this machine). */
    int32_t swapFlag() const { return swapFlag_; }
    void setSwapFlag(int32_t swapFlag) { swapFlag_ = swapFlag; }

    // Typed operations: writes answer whether all bytes were written, reads whether all came.
    bool writeInt8(int8_t value);
    bool readInt8(int8_t& value);
    bool writeInt16(int16_t value) { return writeValue(value); }
    bool readInt16(int16_t& value) { return readValue(value); }
    bool writeInt16u(uint16_t value) { return writeValue(value); }
    bool readInt16u(uint16_t& value) { return readValue(value); }
    bool writeInt32(int32_t value) { return writeValue(value); }
    bool readInt32(int32_t& value) { return readValue(value); }
    bool writeInt32u(uint32_t value) { return writeValue(value); }
    bool readInt32u(uint32_t& value) { return readValue(value); }
    bool writeInt64(int64_t value) { return writeValue(value); }
    bool readInt64(int64_t& value) { return readValue(value); }
    bool writeInt64u(uint64_t value) { return writeValue(value); }
    bool readInt64u(uint64_t& value) { return readValue(value); }
    bool writeFloat(float value) { return writeValue(value); }
    bool readFloat(float& value) { return readValue(value); }
    bool writeDouble(double value) { return writeValue(value); }
    bool readDouble(double& value) { return readValue(value); }
    /** A 32-bit length (the bytes with the terminator; 0 for null), then the terminated text. */
    bool writeCString(const char* text);

private:
    template <class Value> bool writeValue(Value value);
    template <class Value> bool readValue(Value& value);
    void swapIfNeeded(uint8_t* bytes, int32_t size) const;

    int32_t swapFlag_;
};

} // namespace Brimvale
