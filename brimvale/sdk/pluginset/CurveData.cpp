#include "brimvale/sdk/pluginset/CurveData.h"

#include <algorithm>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

CurveData::CurveData(uint32_t capacity, std::vector<int32_t> ids, EditController* owner)
    : DataObject(owner), values_(std::make_unique<float[]>(capacity)), capacity_(capacity), ids_(std::move(ids)) {}

int32_t CurveData::slotOf(int32_t id) const {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found != ids_.end() ? int32_t(found - ids_.begin()) : -1;
}

void CurveData::setValueForId(int32_t id, float value) {
    const int32_t slot = slotOf(id);
    if (slot >= 0 && uint32_t(slot) < capacity_) values_[size_t(slot)] = value;
}

void CurveData::setValues(const float* source, uint32_t n) {
    if (source == nullptr || n > capacity_) return;
    std::copy(source, source + n, values_.get());
}

void CurveData::ensureCapacity(uint32_t n) {
    if (n <= capacity_) return;
    values_ = std::make_unique<float[]>(n);
    capacity_ = n;
}

bool CurveData::valueForId(int32_t id, float& value) const {
    const int32_t slot = slotOf(id);
    if (slot < 0) return false;
    // A listed id beyond the capacity has no stored value.
    value = uint32_t(slot) < capacity_ ? values_[size_t(slot)] : 0.0f;
    return true;
}

int32_t CurveData::idAt(uint32_t index) const {
    return index < ids_.size() ? ids_[index] : -1;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
