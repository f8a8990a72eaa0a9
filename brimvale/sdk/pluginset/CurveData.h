#pragma once
// Display data of a controller: one float per id.

#include <memory>
#include <vector>

#include "brimvale/sdk/kmx/DataObject.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Values in slots, each slot named by an id. Writers call changed() after updating so that the
    dependent views redraw. */
class CurveData : public Frame::DataObject {
public:
    /** `capacity` zeroed values; the ids are copied. */
    CurveData(uint32_t capacity, std::vector<int32_t> ids, EditController* owner);

    /** Stores at the id's slot when the id is listed and its slot is below the capacity. */
    virtual void setValueForId(int32_t id, float value);
    /** Copies n values when n fits the capacity; else nothing. */
    virtual void setValues(const float* source, uint32_t n);
    /** Replaces the values by n zeroes when n exceeds the capacity. */
    virtual void ensureCapacity(uint32_t n);
    /** False when the id is not listed. */
    virtual bool valueForId(int32_t id, float& value) const;
    virtual uint32_t capacity() const { return capacity_; }
    virtual const float* values() const { return values_.get(); }
    /** -1 beyond the list. */
    virtual int32_t idAt(uint32_t index) const;
    virtual bool hasId(int32_t id) const { return slotOf(id) >= 0; }

protected:
    /** The first slot of the id, or -1. */
    int32_t slotOf(int32_t id) const;
    uint32_t idCount() const { return uint32_t(ids_.size()); }

private:

    std::unique_ptr<float[]> values_;
    uint32_t capacity_;
    std::vector<int32_t> ids_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
