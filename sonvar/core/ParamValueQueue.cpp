#include "sonvar/core/ParamValueQueue.h"

#include <new>

namespace Sonvar {

using Brimvale::tresult;

tresult ParamValueQueue::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    if (iid == Brimvale::FUnknown::iid || iid == Brimvale::Kmx::IParamValueQueue::iid) {
        retain();
        *obj = static_cast<Brimvale::Kmx::IParamValueQueue*>(this);
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t ParamValueQueue::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t ParamValueQueue::release() {
    // The element belongs to its ParameterChanges, which alone gives it back.
    return uint32_t(refCount_.fetch_sub(1) - 1);
}

tresult ParamValueQueue::point(int32_t index, int32_t& sampleOffset, Brimvale::Kmx::ParamValue& value) {
    if (index < 0 || index >= pointCount_) return Brimvale::kResultFalse;
    const Point* found = first_;
    for (int32_t i = 0; i < index; ++i)
        found = found->next;
    sampleOffset = found->sampleOffset;
    value = found->value;
    return Brimvale::kResultOk;
}

tresult ParamValueQueue::insertPoint(int32_t sampleOffset, Brimvale::Kmx::ParamValue value, int32_t& index) {
    // Walk back from the latest point. An existing offset takes the value without taking an
    // element, so a dry pool never drops a replacement.
    Point* before = last_;
    int32_t position = pointCount_ - 1;
    while (before != nullptr && before->sampleOffset > sampleOffset) {
        before = before->prev;
        --position;
    }
    if (before != nullptr && before->sampleOffset == sampleOffset) {
        before->value = value;
        index = position;
        return Brimvale::kResultOk;
    }
    uint32_t pointIndex = 0;
    void* element = points_.take(pointIndex);
    if (element == nullptr) return Brimvale::kResultFalse;
    insertAfter(before, new (element) Point{0, sampleOffset, value, nullptr, nullptr}, pointIndex);
    index = position + 1;
    ++pointCount_;
    return Brimvale::kResultOk;
}

void ParamValueQueue::insertAfter(Point* before, Point* point, uint32_t pointIndex) {
    // Each point's pool link names the point after it, so the links follow without a lookup.
    point->prev = before;
    if (before != nullptr) {
        point->next = before->next;
        point->poolLink = before->poolLink;
        before->next = point;
        before->poolLink = pointIndex;
    } else {
        point->next = first_;
        point->poolLink = first_ != nullptr ? firstIndex_ : 0;
        first_ = point;
        firstIndex_ = pointIndex;
    }
    if (point->next != nullptr) {
        point->next->prev = point;
    } else {
        last_ = point;
    }
}

void ParamValueQueue::removePoints() {
    LockFree::NodePool::Chain chain(points_.pool());
    removePoints(chain);
    points_.pool().pushChain(chain);
}

} // namespace Sonvar
