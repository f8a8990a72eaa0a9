#pragma once
// A byte block that is also a Cm object.

#include "brimvale/base/Buffer.h"
#include "brimvale/base/CmObject.h"

namespace Brimvale {

/** Binary attribute values and the block of a buffered stream. Equal to another CmBuffer of the
    same allocated size and bytes, whatever the fill sizes. */
class CmBuffer : public Buffer, public CmObject {
    BRIMVALE_CM_CLASS(CmBuffer, CmObject)
public:
    /** Empty, delta 4,096. */
    CmBuffer() = default;
    /** `size` bytes, fill 0. */
    explicit CmBuffer(uint32_t size) : Buffer(size) {}
    /** A copy of `size` bytes. */
    CmBuffer(const void* bytes, uint32_t size) : Buffer(bytes, size) {}
    /** The allocated bytes, both sizes and the delta. */
    explicit CmBuffer(const Buffer& other) : Buffer(other) {}
    CmBuffer(const CmBuffer& other) : Buffer(other), CmObject(other) {}

    bool isEqual(const CmObject* other) const override;
    /** Allocated size (int32), fill size (int32), then the allocated bytes. */
    bool write(CmArchive& archive) override;
    /** The form write writes; false (the buffer empty) for a negative size, a fill beyond the size
        or bytes missing. */
    bool read(CmArchive& archive) override;
    CmObject* clone() const override { return new CmBuffer(*this); }
};

} // namespace Brimvale
