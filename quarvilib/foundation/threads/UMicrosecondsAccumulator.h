#pragma once
// A stopwatch that sums measured intervals.

#include <cstdint>

#include "quarvilib/foundation/threads/UMicroseconds.h"

namespace qrQuarviV12_6_0_140 {

/** Sums the intervals between Start and Stop and counts them. */
class UMicrosecondsAccumulator {
public:
    void Start() { start_.ReadTime(); }
    /** Adds the time since Start and counts one interval. */
    void Stop();
    void Clear();
    void Restart() {
        Clear();
        Start();
    }

    UMicroseconds GetAccumulatedTime() const { return UMicroseconds(total_); }
    uint64_t GetNumberOfIntervals() const { return intervals_; }
    /** Adds the other's total; the interval counts are not added. */
    UMicrosecondsAccumulator& operator+=(const UMicrosecondsAccumulator& other) {
        total_ += other.total_;
        return *this;
    }

private:
    UMicroseconds start_;
    int64_t total_ = 0;
    uint64_t intervals_ = 0;
};

} // namespace qrQuarviV12_6_0_140
