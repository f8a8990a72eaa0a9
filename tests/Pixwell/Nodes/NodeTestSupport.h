#pragma once
// A texture manager on a render thread that is not running, a host clock that moves only
// when told, and a counter of "animationsChanged" notices.

#include <atomic>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/NotificationCenter.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"

namespace tonaro::test {

/** Counts "animationsChanged" while it lives. */
class AnimationNotices {
public:
    AnimationNotices()
        : token_(platform::NotificationCenter::defaultCenter().observe(
              "animationsChanged", nullptr, [this](const auto&) { count.fetch_add(1); })) {}
    std::atomic<int> count{0};

private:
    platform::ObserverToken token_;
};

/** Motion steps at the thread's 60 frames per second. */
struct NodeRig {
    static constexpr double kFps = 60;
    NodeRig() { manager.setScreenRect(platform::CGRectMake(0, 0, 1280, 720)); }

    SteppedClock clock;
    PWThread thread;
    PWTextureManager manager{thread};
    AnimationNotices notices;
};

} // namespace tonaro::test
