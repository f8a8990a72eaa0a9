#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Sync.h"

namespace tonaro {

/** The breakpoints of one automated parameter (type) of one target: four parallel arrays of
    tick, value (the parameter's own unit), curve of the segment that starts there (0 step,
    1 jump, 2 linear ramp) and selection, with ticks non-decreasing. The flags are guarded
    by the store's lock, the points by the lane's own lock; the store hands lanes out
    reference-counted, so a reader holding one never sees its arrays freed. */
class AutomationLane {
public:
    static constexpr int32_t kCurveStep = 0;
    static constexpr int32_t kCurveJump = 1;
    static constexpr int32_t kCurveRamp = 2;

    /** The points of a lane, copied out. */
    struct Points {
        std::vector<uint32_t> positions;
        std::vector<float> values;
        std::vector<int32_t> curves;
        std::vector<uint8_t> selected;
        size_t size() const { return positions.size(); }
    };

    AutomationLane(uint32_t type, int32_t targetId) : type(type), targetId(targetId) {}
    /** A deep copy: the points are copied under the other lane's lock; a lock of its own. */
    AutomationLane(const AutomationLane& other);
    AutomationLane& operator=(const AutomationLane&) = delete;

    // Guarded by the store's lock
    uint32_t type;
    int32_t targetId;
    bool enabled = true;
    bool read = false;
    bool write = false;
    bool overwrite = false;

    platform::Semaphore& lock() const { return lock_; }
    /** Changes of the points' ticks, values, curves or count so far (selection aside): a save
        keeps a lane's bytes while it stays where it was when they were written. Any thread. */
    uint64_t edits() const { return edits_.load(std::memory_order_acquire); }

    // Point operations; each takes the lane lock

    uint32_t count() const;
    Points copyPoints() const;
    /** The points and the edits() they hold, read together. */
    Points copyPoints(uint64_t& edits) const;
    /** Replaces all points (the arrays must have equal sizes). */
    void setPoints(Points points);
    /** The value at a tick: ramps interpolate, steps hold, jumps take the next value. */
    float valueAt(uint32_t tick) const;
    /** First point at or after `from` and the first point after `to` (clamped to the last). */
    void indexRange(uint32_t from, uint32_t to, uint32_t& first, uint32_t& last) const;
    /** After the points already at the tick. */
    void insert(uint32_t tick, float value, int32_t curve, bool selected);
    /** Deletes the points within tick ± threshold; answers whether any went. */
    bool deleteNear(uint32_t tick, uint32_t threshold);
    /** Moves the selected points (ticks stop at 0) and re-sorts; answers how many moved. */
    uint32_t moveSelection(int32_t dTicks, float dValue);
    /** Deletes the selected points; answers how many went. */
    uint32_t deleteSelection();
    void selectAll(bool selected);
    /** Selects (or toggles) the point nearest to tick and value within the thresholds. */
    bool selectNearest(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold, bool toggle);
    /** Selects (or toggles) every point inside the box; answers how many. */
    uint32_t selectInBox(uint32_t fromTick, uint32_t toTick, float fromValue, float toValue, bool toggle);
    bool isSelectedPointAt(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold) const;
    bool anySelected() const;
    /** Removes the points at the sorted indices. */
    void removeIndices(const std::vector<uint32_t>& sortedIndices);
    /** Index of the last point at or before the tick, or -1. */
    int64_t lastIndexAtOrBefore(uint32_t tick) const;

    // Without the lane lock: the caller holds it

    const std::vector<uint32_t>& positionsLocked() const { return points_.positions; }
    const std::vector<float>& valuesLocked() const { return points_.values; }
    /** All four arrays, for readers that copy them into buffers of their own. */
    const Points& pointsLocked() const { return points_; }
    float valueAtLocked(uint32_t tick) const;
    void indexRangeLocked(uint32_t from, uint32_t to, uint32_t& first, uint32_t& last) const;
    bool deleteNearLocked(uint32_t tick, uint32_t threshold);

private:
    template <typename Fn> void forCandidates(uint32_t tick, uint32_t tickThreshold, float value,
                                              float valueThreshold, Fn&& fn) const;
    void swapPoints(size_t a, size_t b);
    void erasePoint(size_t index);
    /** The points changed; the caller holds the lane lock. */
    void edited() { edits_.fetch_add(1, std::memory_order_acq_rel); }

    Points points_; // guarded by lock_
    std::atomic<uint64_t> edits_{0}; // moved on under lock_
    mutable platform::Semaphore lock_{1};
};

} // namespace tonaro
