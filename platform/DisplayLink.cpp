/*
 * Drives a callback from a repeating run-loop timer whose first delay is measured to the next
 * multiple of the refresh period on the host clock.
 */
#include "platform/DisplayLink.h"

#include <cmath>

#include "platform/HostTime.h"
#include "platform/Screen.h"

namespace platform {

DisplayLink::DisplayLink(RunLoop& loop, std::function<void()> fn)
    : loop_(loop), fn_(std::move(fn)), maxFps_(Screen::main().maxFramesPerSecond) {
    if (maxFps_ < 1) maxFps_ = 60;
    refreshNanos_ = uint64_t(std::llround(1e9 / maxFps_));
}

uint64_t DisplayLink::nextRefreshAfter(uint64_t time) const {
    // Strictly later than `time`: at 60 fps the period is 16666667 ns, so a time of exactly
    // 16666667 gives 33333334, not itself.
    return (time / refreshNanos_ + 1) * refreshNanos_;
}

DisplayLink::~DisplayLink() {
    stop();
}

void DisplayLink::start() {
    if (timer_) return;
    const uint64_t now = hostTime();
    const Seconds first(double(nextRefreshAfter(now) - now) * 1e-9);
    const Seconds period(double(refreshNanos_ * uint64_t(frameInterval_)) * 1e-9);
    timer_ = loop_.addTimer(first, period, [this] { fn_(); });
}

void DisplayLink::stop() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

} // namespace platform
