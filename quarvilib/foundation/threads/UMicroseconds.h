#pragma once
// A microsecond time stamp for measuring intervals.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** Microseconds of the monotonic clock (since an arbitrary origin), so that intervals between
    stamps stay right when the wall clock is set. */
class UMicroseconds {
public:
    UMicroseconds() = default;
    explicit UMicroseconds(int64_t microseconds) : microseconds_(microseconds) {}

    /** Sets the stamp to now. */
    void ReadTime();
    int64_t MicroSeconds() const { return microseconds_; }
    double MilliSeconds() const { return double(microseconds_) * 0.001; }

    friend int64_t operator-(const UMicroseconds& later, const UMicroseconds& earlier) {
        return later.microseconds_ - earlier.microseconds_;
    }

private:
    int64_t microseconds_ = 0;
};

} // namespace qrQuarviV12_6_0_140
