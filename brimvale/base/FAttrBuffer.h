#pragma once
// A byte block of the caller's inside an attribute tree.

#include <cstdint>

#include "brimvale/base/CmObject.h"

namespace Brimvale {

/** Points at bytes it does not own; the caller keeps them alive. A clone points at the same bytes. */
class FAttrBuffer final : public CmObject {
    BRIMVALE_CM_CLASS(FAttrBuffer, CmObject)
public:
    FAttrBuffer() = default;
    FAttrBuffer(const void* data, uint32_t size) : data_(data), size_(size) {}

    const void* data() const { return data_; }
    uint32_t size() const { return size_; }
    CmObject* clone() const override { return new FAttrBuffer(data_, size_); }

private:
    const void* data_ = nullptr;
    uint32_t size_ = 0;
};

} // namespace Brimvale
