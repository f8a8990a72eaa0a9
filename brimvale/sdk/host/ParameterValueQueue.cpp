/*
 * Keeps one parameter's points sorted by sample offset, inserting each at its place. points_
 * refers to the built-in array until that is full, then to a heap block that doubles as needed.
 */
#include "brimvale/sdk/host/ParameterValueQueue.h"

#include <algorithm>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ParameterValueQueue::ParameterValueQueue(ParamId id) : id_(id) {}

tresult ParameterValueQueue::point(int32_t index, int32_t& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= pointCount()) return kResultFalse;
    sampleOffset = points_[index].sampleOffset;
    value = points_[index].value;
    return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) {
    int32_t i = 0;
    for (; i < count_; ++i) {
        if (points_[i].sampleOffset == sampleOffset) {
            points_[i].value = value;
            index = i;
            return kResultOk;
        }
        if (points_[i].sampleOffset > sampleOffset) break;
    }
    if (count_ == room_) grow();
    // Copies from the back because the ranges overlap. With offsets 0 and 64, adding 32 stops at i
    // = 1 and moves 64 to index 2.
    std::copy_backward(points_ + i, points_ + count_, points_ + count_ + 1);
    points_[i] = Point{value, sampleOffset};
    ++count_;
    index = i;
    return kResultOk;
}

void ParameterValueQueue::grow() {
    auto larger = std::make_unique<Point[]>(size_t(room_) * 2);
    std::copy(points_, points_ + count_, larger.get());
    // The points must be copied before this, since the assignment frees the block that points_ may
    // still refer to.
    grown_ = std::move(larger);
    points_ = grown_.get();
    room_ *= 2;
}

void ParameterValueQueue::reuseFor(ParamId id) {
    id_ = id;
    // The room already gained is kept for the next parameter.
    count_ = 0;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
