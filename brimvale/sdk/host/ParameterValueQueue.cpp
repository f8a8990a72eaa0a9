#include "brimvale/sdk/host/ParameterValueQueue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ParameterValueQueue::ParameterValueQueue(ParamId id) : id_(id) {
    points_.reserve(kReservedPoints);
}

tresult ParameterValueQueue::findInterface(const FUID& iid, void** obj) {
    if (iid == FUnknown::iid || iid == IParamValueQueue::iid) {
        retain();
        *obj = static_cast<IParamValueQueue*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t ParameterValueQueue::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t ParameterValueQueue::release() {
    const int32_t count = refCount_.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return uint32_t(count);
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
