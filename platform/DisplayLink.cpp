#include "platform/DisplayLink.h"

#include "platform/Screen.h"

namespace platform {

DisplayLink::DisplayLink(RunLoop& loop, std::function<void()> fn)
    : loop_(loop), fn_(std::move(fn)), maxFps_(Screen::main().maxFramesPerSecond) {
    if (maxFps_ < 1) maxFps_ = 60;
}

DisplayLink::~DisplayLink() {
    stop();
}

void DisplayLink::start() {
    if (timer_) return;
    const Seconds period(double(frameInterval_) / double(maxFps_));
    timer_ = loop_.addTimer(period, period, [this] { fn_(); });
}

void DisplayLink::stop() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

} // namespace platform
