#include "sonvar/core/ParamValueQueue.h"

#include <new>

namespace Sonvar {

using Brimvale::tresult;

ParamValueQueue::ParamValueQueue(Brimvale::Kmx::ParamId id, LockFree::NodePool::Cache& points)
    : parameterId_(id), points_(points) {}

ParamValueQueue::~ParamValueQueue() {
    removePoints();
}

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

tresult ParamValueQueue::addPoint(int32_t sampleOffset, Brimvale::Kmx::ParamValue value, int32_t& index) {
    // Walk from the latest point: changes mostly arrive in order. An existing offset takes the
    // value without taking an element, so a dry pool never drops a replacement.
    Point* before = last_;
    int32_t position = int32_t(pointCount_) - 1;
    while (before != nullptr && before->sampleOffset > sampleOffset) {
        before = before->prev;
        --position;
    }
    if (before != nullptr && before->sampleOffset == sampleOffset) {
        before->value = value;
        index = position;
        return Brimvale::kResultOk;
    }
    void* element = points_.take();
    if (element == nullptr) return Brimvale::kResultFalse;
    auto* added = new (element) Point{0, sampleOffset, value, nullptr, nullptr};
    insertAfter(before, added, points_.pool().indexOf(added));
    index = position + 1;
    ++pointCount_;
    return Brimvale::kResultOk;
}

void ParamValueQueue::insertAfter(Point* before, Point* point, uint32_t pointIndex) {
    point->prev = before;
    point->next = before != nullptr ? before->next : first_;
    point->poolLink = point->next != nullptr ? points_.pool().indexOf(point->next) : 0;
    if (before != nullptr) before->poolLink = pointIndex;
    if (point->next != nullptr) {
        point->next->prev = point;
    } else {
        last_ = point;
    }
    if (before != nullptr) {
        before->next = point;
    } else {
        first_ = point;
    }
}

void ParamValueQueue::removePoints() {
    LockFree::NodePool::Chain chain(points_.pool());
    removePoints(chain);
    points_.pool().pushChain(chain);
}

void ParamValueQueue::removePoints(LockFree::NodePool::Chain& chain) {
    if (first_ != nullptr) chain.appendLinked(points_.pool().indexOf(first_), last_, pointCount_);
    first_ = nullptr;
    last_ = nullptr;
    pointCount_ = 0;
}

} // namespace Sonvar
