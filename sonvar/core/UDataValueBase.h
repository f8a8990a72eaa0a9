#pragma once
// The byte-level interface of parameters that carry a block of bytes or a text.

#include <atomic>
#include <cstdint>

#include "brimvale/base/FUnknown.h"

namespace Brimvale {
class IBStream;
}

namespace Sonvar {

/** Size, copy out, copy in, compare, and the stream form every data value shares, so documents
    and controllers store and transfer data parameters without knowing their contents. Counts
    its own references unless a subclass hands counting to its binding value. Control side. */
class UDataValueBase : public Brimvale::FUnknown {
public:
    static constexpr Brimvale::FUID iid{0x2F78A332, 0xCAAA490E, 0x970E7F80, 0x2D54D460};
    /** Larger streams are refused before any memory is reserved for them. */
    static constexpr int64_t kMaxStreamSize = INT32_MAX;

    UDataValueBase() = default;
    UDataValueBase(const UDataValueBase&) : FUnknown() {}
    virtual ~UDataValueBase() = default;

    /** Answers FUnknown and the data-value interface. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;

    virtual int32_t getDataSize() = 0;
    /** Writes exactly getDataSize() bytes. */
    virtual bool getData(uint8_t* out) = 0;
    /** False, the value unchanged, for bytes it refuses. */
    virtual bool setData(const uint8_t* bytes, int32_t size) = 0;
    /** A new value of the same class with no data. */
    virtual UDataValueBase* createEmpty() = 0;

    /** The bytes at the stream's position (nothing for an empty value); uses the stream's
        reserve-write interface where it has one. */
    virtual bool writeToStream(Brimvale::IBStream* stream);
    /** The whole stream from its start, through setData. False for a stream that cannot seek or
        read, or larger than kMaxStreamSize. */
    virtual bool readFromStream(Brimvale::IBStream* stream);
    /** Sizes first (smaller answers -1), then the bytes as memcmp compares them. */
    virtual int32_t compareValue(UDataValueBase* other);
    /** As compareValue against raw bytes; a different size answers without reading them. */
    virtual int32_t compareData(const uint8_t* bytes, int32_t size);

    int32_t shareCount() const { return shareCount_.load(); }

private:
    friend void shareDataValue(UDataValueBase* value);
    friend void unshareDataValue(UDataValueBase* value);

    std::atomic<int32_t> refCount_{1};
    std::atomic<int32_t> shareCount_{1};
};

/** Raises the share count, then adds a reference (controllers sharing one value). */
void shareDataValue(UDataValueBase* value);
/** Lowers the share count, then releases. */
void unshareDataValue(UDataValueBase* value);

} // namespace Sonvar
