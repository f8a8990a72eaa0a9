#pragma once
// The shared answers of the time and date records, which carry no working behaviour.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

/** A 64-bit value (0, as nothing sets it) that is never equal to anything, orders below
    everything, hashes to 0 and is never archived. Not a class of its own in the name chain: its
    subclasses name CmObject as their base. */
class CmInertValue : public CmObject {
public:
    int64_t value() const { return value_; }

    bool isEqual(const CmObject*) const override { return false; }
    int32_t compare(const CmObject*) const override { return -1; }
    uint32_t hash(uint32_t) const override { return 0; }
    bool read(CmArchive&) override { return false; }
    bool write(CmArchive&) override { return false; }
    bool storeAttributes(FAttributes*) override { return false; }
    bool restoreAttributes(FAttributes*) override { return false; }

protected:
    CmInertValue() = default;
    CmInertValue(const CmInertValue& other) : CmObject(other), value_(other.value_) {}

private:
    int64_t value_ = 0;
};

} // namespace Brimvale
