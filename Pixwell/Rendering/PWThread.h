#pragma once

#include <atomic>
#include <cstdint>

#include "platform/HostTime.h"

namespace tonaro {

/** The scene graph's render thread, which is also the app's clock. Minimal form: the host
    clock and its conversions between host ticks and seconds; the render loop comes with
    the scene root; pausing the drawing only counts. Any thread may call the clock
    operations without a lock. */
class PWThread {
public:
    /** Reads the host timebase once. */
    PWThread();
    /** A chosen timebase (tests). */
    explicit PWThread(platform::Timebase timebase);
    virtual ~PWThread() = default;
    PWThread(const PWThread&) = delete;
    PWThread& operator=(const PWThread&) = delete;

    static PWThread& sharedInstance();

    const platform::Timebase& machTimebaseInfo() const { return machTimebaseInfo_; }

    /** Audio thread. The host time now, in host ticks. */
    uint64_t getMachTime() const;
    /** Now plus `seconds` (negative: in the past); adds nothing when the numerator is 0. */
    uint64_t getMachTimeFromNowPlus(double seconds) const;
    uint64_t getMachTime(uint64_t time, double seconds) const;
    /** Seconds from `time` to now; negative for a time in the future, 0 when the
        denominator is 0. */
    double getElapsedSecondsSince(uint64_t time) const;
    /** Seconds from `first` to `second`. */
    double getElapsedSecondsBetweenFirst(uint64_t first, uint64_t second) const;

    /** false pauses drawing and true resumes it, nested: each false needs a true. */
    void setAllowRendering(bool allow) { renderPauses_.fetch_add(allow ? -1 : 1); }
    bool allowRendering() const { return renderPauses_.load() <= 0; }
    /** Blocks until the frame being drawn is finished; minimal form: no frame is ever drawn. */
    void waitUntilAfterRendering() {}

private:
    int64_t ticksForSeconds(double seconds) const;
    double secondsForTicks(int64_t ticks) const;

    platform::Timebase machTimebaseInfo_;
    std::atomic<int> renderPauses_{0};
};

} // namespace tonaro
