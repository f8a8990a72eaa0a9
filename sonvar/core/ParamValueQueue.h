#pragma once
// The changes of one parameter in a block, with points taken from the process-wide point pool.

#include <atomic>
#include <cstdint>
#include <new>

#include "brimvale/sdk/host/IParamValueQueue.h"
#include "sonvar/core/EnginePools.h"

namespace Sonvar {

/** (sample offset, normalised value) points in ascending offset order, no two at one offset. The
    queue lives in a pool element owned by its ParameterChanges: retain and release count but
    never free it. One thread at a time. */
class ParamValueQueue : public Brimvale::Kmx::IParamValueQueue {
public:
    /** One point, one element of the point pool. Its first 4 bytes are the pool's link, kept
        naming the next point of the queue, so the points go back to the pool as one chain. */
    struct Point {
        uint32_t poolLink;
        int32_t sampleOffset;
        double value;
        Point* prev;
        Point* next;
    };
    static_assert(sizeof(Point) <= kPointNodeSize, "a point fits a point-pool element");

    /** Points come from `points`, a cache of the point pool owned by the queue's list. */
    ParamValueQueue(Brimvale::Kmx::ParamId id, LockFree::NodePool::Cache& points)
        : parameterId_(id), points_(points) {}
    /** Gives the points back to the point pool. */
    virtual ~ParamValueQueue() {
        if (first_ != nullptr) removePoints();
    }
    ParamValueQueue(const ParamValueQueue&) = delete;
    ParamValueQueue& operator=(const ParamValueQueue&) = delete;

    /** Answers FUnknown and IParamValueQueue. */
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override;
    uint32_t release() override;

    Brimvale::Kmx::ParamId parameterId() override { return parameterId_; }
    int32_t pointCount() override { return pointCount_; }
    /** 1 for an index outside the points (outputs untouched); else the index-th earliest point. */
    Brimvale::tresult point(int32_t index, int32_t& sampleOffset, Brimvale::Kmx::ParamValue& value) override;
    /** Audio thread. A point at an existing offset takes the new value; otherwise a new point is
        inserted in offset order. Answers 1 (change dropped) when no point could be had. */
    Brimvale::tresult addPoint(int32_t sampleOffset, Brimvale::Kmx::ParamValue value, int32_t& index) override {
        // The usual case, a point behind the latest with an element at hand, takes no call.
        Point* before = last_;
        if (before != nullptr && before->sampleOffset >= sampleOffset) return insertPoint(sampleOffset, value, index);
        uint32_t pointIndex = 0;
        void* element = points_.takeAtHand(pointIndex);
        if (element == nullptr) return insertPoint(sampleOffset, value, index);
        auto* added = new (element) Point{0, sampleOffset, value, before, nullptr};
        if (before != nullptr) {
            before->next = added;
            before->poolLink = pointIndex;
        } else {
            first_ = added;
            firstIndex_ = pointIndex;
        }
        last_ = added;
        index = pointCount_++;
        return Brimvale::kResultOk;
    }

    /** Audio thread. Gives every point back to the pool. */
    void removePoints();
    /** Audio thread. Moves every point into `chain`, to be given back with other queues' points. */
    void removePoints(LockFree::NodePool::Chain& chain) {
        if (first_ != nullptr) chain.appendLinked(firstIndex_, last_, pointCount_);
        first_ = nullptr;
        last_ = nullptr;
        pointCount_ = 0;
    }

private:
    /** addPoint at or before the latest offset, or with the cache empty. */
    Brimvale::tresult insertPoint(int32_t sampleOffset, Brimvale::Kmx::ParamValue value, int32_t& index);
    /** Links `point` (of pool index `pointIndex`) in behind `before`, or first for null. */
    void insertAfter(Point* before, Point* point, uint32_t pointIndex);

    std::atomic<int32_t> refCount_{1};
    Brimvale::Kmx::ParamId parameterId_;
    LockFree::NodePool::Cache& points_;
    Point* first_ = nullptr;
    Point* last_ = nullptr;
    uint32_t firstIndex_ = 0; // pool index of first_, which the pool links name
    int32_t pointCount_ = 0;
};

} // namespace Sonvar
