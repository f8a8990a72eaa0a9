#include "brimvale/sdk/host/ParameterValueQueue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ParameterValueQueue::ParameterValueQueue(ParamId id) : id_(id) {
    points_.reserve(kReservedPoints);
}

tresult ParameterValueQueue::point(int32_t index, int32_t& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= pointCount()) return kResultFalse;
    sampleOffset = points_[size_t(index)].sampleOffset;
    value = points_[size_t(index)].value;
    return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) {
    size_t i = 0;
    for (; i < points_.size(); ++i) {
        if (points_[i].sampleOffset == sampleOffset) {
            points_[i].value = value;
            index = int32_t(i);
            return kResultOk;
        }
        if (points_[i].sampleOffset > sampleOffset) break;
    }
    points_.insert(points_.begin() + std::ptrdiff_t(i), Point{value, sampleOffset});
    index = int32_t(i);
    return kResultOk;
}

void ParameterValueQueue::reuseFor(ParamId id) {
    id_ = id;
    points_.clear();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
