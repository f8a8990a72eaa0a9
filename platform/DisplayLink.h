#pragma once
// A timer paced by the display's refresh, on a run loop.

#include <functional>
#include <memory>

#include "platform/RunLoop.h"

namespace platform {

/** Calls its function on the given run loop once per `frameInterval` display refreshes
    of the main screen. The refreshes lie on one grid of the host clock for every link, as a
    display's do: links of one rate tick together, however late each was started or called.
    Created, started and invalidated on the loop's own thread. */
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
    /** The host time (ns) of the first refresh after `time`: a multiple of the refresh period. */
    uint64_t nextRefreshAfter(uint64_t time) const;

    /** Adds the link to its loop; the first call comes at the next refresh, the later ones
        every `frameInterval` refreshes from it. */
    void start();
    /** Removes it from its loop; start() adds it again. */
    void stop();
    void invalidate() { stop(); }
    bool isRunning() const { return timer_ != nullptr; }

private:
    RunLoop& loop_;
    std::function<void()> fn_;
    int maxFps_;
    uint64_t refreshNanos_;
    int frameInterval_ = 1;
    std::shared_ptr<RunLoopTimer> timer_;
};

} // namespace platform
