/*
 * Keeps a lane's breakpoints in four parallel arrays and reads, edits and selects them under the
 * lane's semaphore. Lookups are binary searches and the range scans stop early, so both rely on
 * non-decreasing ticks; insert places points in order and moveSelection sorts again after shifting
 * them. The semaphore admits one holder and is not recursive, so a method that has it calls only
 * the Locked variants and the private helpers. Changes to the points move the edit counter on,
 * while changes to the selection alone leave it as it is.
 */
#include "Model/Audio/AutomationLane.h"

#include <algorithm>
#include <cmath>

namespace tonaro {

namespace {

using platform::SemaphoreGuard;

/** Candidates farther than this never win the nearest-point search. */
constexpr float kFarthestCandidate = 10.0f;

} // namespace

// The points come through copyPoints and thus under the other lane's lock, while the flags are
// read without it and need the store's lock. The copy's edit counter starts at 0, so counts of the
// two lanes cannot be compared.
AutomationLane::AutomationLane(const AutomationLane& other)
    : type(other.type),
      targetId(other.targetId),
      enabled(other.enabled),
      read(other.read),
      write(other.write),
      overwrite(other.overwrite),
      points_(other.copyPoints()) {}

uint32_t AutomationLane::count() const {
    SemaphoreGuard guard(lock_);
    return uint32_t(points_.size());
}

AutomationLane::Points AutomationLane::copyPoints() const {
    SemaphoreGuard guard(lock_);
    return points_;
}

AutomationLane::Points AutomationLane::copyPoints(uint64_t& edits) const {
    SemaphoreGuard guard(lock_);
    // The counter moves on under the lock held here, so the number belongs to exactly the points
    // returned.
    edits = this->edits();
    return points_;
}

// The arrays are taken as they come: besides equal sizes, the ticks must already be in order,
// since nothing is sorted here.
void AutomationLane::setPoints(Points points) {
    SemaphoreGuard guard(lock_);
    points_ = std::move(points);
    edited();
}

float AutomationLane::valueAt(uint32_t tick) const {
    SemaphoreGuard guard(lock_);
    return valueAtLocked(tick);
}

// Ticks before the first point give its value, ticks after the last point give that one's, and an
// empty lane gives 0. Among points sharing a tick the first answers at that tick and the last one
// governs what follows: with values 1 and 5 both at tick 100, tick 100 reads 1 and a step reads 5
// from tick 101.
float AutomationLane::valueAtLocked(uint32_t tick) const {
    const auto& pos = points_.positions;
    const auto& values = points_.values;
    if (pos.empty()) return 0.0f;
    const size_t i = size_t(std::lower_bound(pos.begin(), pos.end(), tick) - pos.begin());
    if (i == pos.size()) return values.back();
    if (i == 0) return values.front();
    const size_t p = i - 1;
    switch (points_.curves[p]) {
    case kCurveRamp:
        // Here pos[p] < tick <= pos[i], so the divisor is never 0. From value 0 at tick 0 to value
        // 1 at tick 100, tick 25 gives 0 + 1 * 25 / 100 = 0.25.
        return values[p] + (values[i] - values[p]) * float(tick - pos[p]) / float(pos[i] - pos[p]);
    case kCurveJump: return values[i];
    // A tick that falls on a point belongs to that point, not to the step before it.
    case kCurveStep: return pos[i] == tick ? values[i] : values[p];
    default: return 0.0f;
    }
}

void AutomationLane::indexRange(uint32_t from, uint32_t to, uint32_t& first, uint32_t& last) const {
    SemaphoreGuard guard(lock_);
    indexRangeLocked(from, to, first, last);
}

void AutomationLane::indexRangeLocked(uint32_t from, uint32_t to, uint32_t& first, uint32_t& last) const {
    const auto& pos = points_.positions;
    if (pos.empty()) {
        first = last = 0;
        return;
    }
    // With ticks 0, 10, 20, 30 and the range 10 to 20, first is 1 and last is 3, the point just
    // past the range. If from lies after the last tick, first equals the count and last is one
    // less, so first is then greater than last.
    first = uint32_t(std::lower_bound(pos.begin(), pos.end(), from) - pos.begin());
    last = uint32_t(std::upper_bound(pos.begin() + first, pos.end(), to) - pos.begin());
    last = std::min<uint32_t>(last, uint32_t(pos.size()) - 1);
}

void AutomationLane::insert(uint32_t tick, float value, int32_t curve, bool selected) {
    SemaphoreGuard guard(lock_);
    auto& pos = points_.positions;
    // upper_bound lands behind equal ticks: inserting 10 into 0, 10, 20 gives index 2. The same
    // index serves all four arrays and keeps them parallel.
    const size_t i = size_t(std::upper_bound(pos.begin(), pos.end(), tick) - pos.begin());
    pos.insert(pos.begin() + long(i), tick);
    points_.values.insert(points_.values.begin() + long(i), value);
    points_.curves.insert(points_.curves.begin() + long(i), curve);
    points_.selected.insert(points_.selected.begin() + long(i), uint8_t(selected ? 1 : 0));
    edited();
}

// The caller holds the lane lock. Later points move down by one index, so a loop must look at the
// same index again after an erase.
void AutomationLane::erasePoint(size_t index) {
    points_.positions.erase(points_.positions.begin() + long(index));
    points_.values.erase(points_.values.begin() + long(index));
    points_.curves.erase(points_.curves.begin() + long(index));
    points_.selected.erase(points_.selected.begin() + long(index));
    edited();
}

bool AutomationLane::deleteNear(uint32_t tick, uint32_t threshold) {
    SemaphoreGuard guard(lock_);
    return deleteNearLocked(tick, threshold);
}

bool AutomationLane::deleteNearLocked(uint32_t tick, uint32_t threshold) {
    // Signed 64-bit limits keep the window from wrapping at either end: tick 5 with threshold 10
    // covers 0 to 15.
    const int64_t lower = std::max<int64_t>(int64_t(tick) - int64_t(threshold), 0);
    const int64_t upper = int64_t(tick) + int64_t(threshold);
    bool deleted = false;
    for (size_t i = 0; i < points_.size();) {
        const int64_t p = points_.positions[i];
        if (p > upper) break;
        if (p >= lower) {
            erasePoint(i);
            deleted = true;
        } else {
            ++i;
        }
    }
    return deleted;
}

void AutomationLane::swapPoints(size_t a, size_t b) {
    std::swap(points_.positions[a], points_.positions[b]);
    std::swap(points_.values[a], points_.values[b]);
    std::swap(points_.curves[a], points_.curves[b]);
    std::swap(points_.selected[a], points_.selected[b]);
}

uint32_t AutomationLane::moveSelection(int32_t dTicks, float dValue) {
    SemaphoreGuard guard(lock_);
    const size_t n = points_.size();
    if (n == 0) return 0;
    uint32_t moved = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!points_.selected[i]) continue;
        // The sum is made in 64 bits and stops at 0, so a point at tick 40 moved by -100 lands on
        // 0. Values have no such limit here.
        points_.positions[i] = uint32_t(std::max<int64_t>(int64_t(points_.positions[i]) + dTicks, 0));
        points_.values[i] += dValue;
        ++moved;
    }
    // Selection sort: the first of equal ticks stays first.
    for (size_t i = 0; n > 1 && i + 1 < n; ++i) {
        size_t j = i;
        for (size_t k = i + 1; k < n; ++k)
            if (points_.positions[k] < points_.positions[j]) j = k;
        if (j > i) swapPoints(i, j);
    }
    // One edit for the whole move, even when both offsets are 0. With nothing selected the order
    // was already right and no edit is counted.
    if (moved != 0) edited();
    return moved;
}

uint32_t AutomationLane::deleteSelection() {
    SemaphoreGuard guard(lock_);
    uint32_t deleted = 0;
    for (size_t i = 0; i < points_.size();) {
        if (points_.selected[i]) {
            erasePoint(i);
            ++deleted;
        } else {
            ++i;
        }
    }
    return deleted;
}

void AutomationLane::selectAll(bool selected) {
    SemaphoreGuard guard(lock_);
    std::fill(points_.selected.begin(), points_.selected.end(), uint8_t(selected ? 1 : 0));
}

// Passes fn the indices of points inside the tick and value window, limits included, in tick order
// until fn returns false. The caller holds the lane lock. The wide limits let the window reach
// below 0 or past the 32-bit range without wrapping.
template <typename Fn>
void AutomationLane::forCandidates(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                                   Fn&& fn) const {
    const uint64_t upper = uint64_t(tick) + tickThreshold;
    const int64_t lower = int64_t(tick) - int64_t(tickThreshold);
    for (size_t i = 0; i < points_.size(); ++i) {
        const uint32_t p = points_.positions[i];
        if (p > upper) break;
        if (int64_t(p) < lower) continue;
        const float v = points_.values[i];
        if (v < value - valueThreshold || v > value + valueThreshold) continue;
        if (!fn(i)) return;
    }
}

bool AutomationLane::selectNearest(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                                   bool toggle) {
    SemaphoreGuard guard(lock_);
    float best = kFarthestCandidate;
    int64_t winner = -1;
    forCandidates(tick, tickThreshold, value, valueThreshold, [&](size_t i) {
        // Distances are relative to the asked tick and value, which makes the two axes comparable.
        // For tick 100 and value 0.5, a point at tick 110 with value 0.5 is 0.1 away and beats one
        // at tick 100 with value 0.6, which is 0.2 away. An asked tick or value of 0 would divide
        // by zero, so that axis counts as no distance.
        const float dt = tick == 0 ? 0.0f : std::fabs(float(tick) - float(points_.positions[i])) / float(tick);
        const float dv = value == 0 ? 0.0f : std::fabs(value - points_.values[i]) / std::fabs(value);
        const float d = std::sqrt(dt * dt + dv * dv);
        // Strictly less, so of equally near points the first one wins.
        if (d < best) {
            best = d;
            winner = int64_t(i);
        }
        return true;
    });
    if (winner < 0) return false;
    uint8_t& flag = points_.selected[size_t(winner)];
    flag = toggle ? uint8_t(!flag) : uint8_t(1);
    return true;
}

uint32_t AutomationLane::selectInBox(uint32_t fromTick, uint32_t toTick, float fromValue, float toValue,
                                     bool toggle) {
    SemaphoreGuard guard(lock_);
    uint32_t hit = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        const uint32_t p = points_.positions[i];
        const float v = points_.values[i];
        // The limits are inclusive, and points outside the box keep their selection. A box whose
        // from exceeds its to hits nothing.
        if (p < fromTick || p > toTick || v < fromValue || v > toValue) continue;
        uint8_t& flag = points_.selected[i];
        flag = toggle ? uint8_t(!flag) : uint8_t(1);
        ++hit;
    }
    return hit;
}

bool AutomationLane::isSelectedPointAt(uint32_t tick, uint32_t tickThreshold, float value,
                                       float valueThreshold) const {
    SemaphoreGuard guard(lock_);
    bool found = false;
    // Any selected point in the window counts, not just the nearest, so the search ends at the
    // first one.
    forCandidates(tick, tickThreshold, value, valueThreshold, [&](size_t i) {
        found = points_.selected[i] != 0;
        return !found;
    });
    return found;
}

bool AutomationLane::anySelected() const {
    SemaphoreGuard guard(lock_);
    return std::any_of(points_.selected.begin(), points_.selected.end(), [](uint8_t s) { return s != 0; });
}

// Copies the survivors in one pass, so the given indices keep their meaning throughout. Indices
// must ascend: one that comes after a larger one is never matched and blocks those behind it.
// Duplicates are skipped and indices past the end have no effect; 1, 1, 3 out of five points
// leaves 0, 2 and 4.
void AutomationLane::removeIndices(const std::vector<uint32_t>& sortedIndices) {
    SemaphoreGuard guard(lock_);
    Points kept;
    size_t next = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (next < sortedIndices.size() && sortedIndices[next] == i) {
            while (next < sortedIndices.size() && sortedIndices[next] == i)
                ++next;
            continue;
        }
        kept.positions.push_back(points_.positions[i]);
        kept.values.push_back(points_.values[i]);
        kept.curves.push_back(points_.curves[i]);
        kept.selected.push_back(points_.selected[i]);
    }
    points_ = std::move(kept);
    edited();
}

int64_t AutomationLane::lastIndexAtOrBefore(uint32_t tick) const {
    SemaphoreGuard guard(lock_);
    const auto& pos = points_.positions;
    // Of several points at the tick this is the last one, whereas valueAt reads the first. An
    // empty lane or a tick before the first point gives 0 - 1 = -1.
    return int64_t(std::upper_bound(pos.begin(), pos.end(), tick) - pos.begin()) - 1;
}

} // namespace tonaro
