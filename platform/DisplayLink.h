#pragma once
// A timer paced by the display's refresh, on a run loop.

#include <functional>
#include <memory>

#include "platform/RunLoop.h"

namespace platform {

/** Calls its function on the given run loop once per `frameInterval` display refreshes
    of the main screen. Created, started and invalidated on the loop's own thread. */
class DisplayLink final {
public:
    DisplayLink(RunLoop& loop, std::function<void()> fn);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    /** The main screen's refresh rate. */
    int maximumFramesPerSecond() const { return maxFps_; }
    /** Refreshes per call, at least 1; takes effect at the next start. */
    void setFrameInterval(int interval) { frameInterval_ = interval < 1 ? 1 : interval; }
    int frameInterval() const { return frameInterval_; }

    /** Adds the link to its loop; the first call comes one period later. */
    void start();
    /** Removes it from its loop; start() adds it again. */
    void stop();
    void invalidate() { stop(); }
    bool isRunning() const { return timer_ != nullptr; }

private:
    RunLoop& loop_;
    std::function<void()> fn_;
    int maxFps_;
    int frameInterval_ = 1;
    std::shared_ptr<RunLoopTimer> timer_;
};

} // namespace platform
