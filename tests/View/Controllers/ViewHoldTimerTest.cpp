// A view's hold timer: it fires in its place among the touches of the touch queue and runs on the
// main thread, which owns the view, as the touches do; never once the view has gone. A view's
// deferred work runs on the main thread too, wherever it was asked for.

#include "View/Controllers/ViewTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "platform/Dispatch.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

class HoldingView final : public ViewTemplate {
public:
    explicit HoldingView(Pixwell& pixwell) : ViewTemplate(pixwell) {}
    ~HoldingView() override { endDeferredTasks(); }
};

/** What ran, in order, and whether each ran on the main thread. */
class StepLog {
public:
    std::function<void()> step(std::string name) {
        return [this, name = std::move(name)] {
            std::lock_guard lock(mutex_);
            steps_.push_back(name + (platform::isMainThread() ? "" : " (off the main thread)"));
        };
    }
    std::vector<std::string> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

struct HoldTimerRig {
    PWThread thread;
    Pixwell root{thread};
    platform::DispatchQueue touches{"test.touches"};
    StepLog log;
};

TEST(ViewHoldTimer, RunsOnTheMainThreadAfterTheTouchesQueuedBeforeItAndBeforeThoseAfter) {
    HoldTimerRig rig;
    HoldingView view(rig.root);
    testing::routeOnMain(rig.touches, rig.log.step("touch began"));
    view.afterOnTouchQueue(rig.touches, 0, rig.log.step("hold"));
    testing::routeOnMain(rig.touches, rig.log.step("touch moved"));
    EXPECT_EQ(rig.log.steps(), (std::vector<std::string>{"touch began", "hold", "touch moved"}));
}

TEST(ViewHoldTimer, ADelayedHoldRunsOnTheMainThreadWhenDue) {
    HoldTimerRig rig;
    HoldingView view(rig.root);
    view.afterOnTouchQueue(rig.touches, 0.05, rig.log.step("hold"));
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return !rig.log.steps().empty(); },
                                             platform::Seconds(testing::scaledSeconds(10))));
    EXPECT_EQ(rig.log.steps(), std::vector<std::string>{"hold"});
}

TEST(ViewHoldTimer, AHoldDueAfterItsViewWentDoesNotRun) {
    HoldTimerRig rig;
    auto view = std::make_unique<HoldingView>(rig.root);
    // The touch queue waits until the view has gone, then hands the hold over.
    std::promise<void> gone;
    rig.touches.async([done = gone.get_future().share()] { done.wait(); });
    view->afterOnTouchQueue(rig.touches, 0, rig.log.step("hold"));
    view.reset();
    gone.set_value();
    testing::routeOnMain(rig.touches, rig.log.step("touch after"));
    EXPECT_EQ(rig.log.steps(), std::vector<std::string>{"touch after"});
}

TEST(ViewDeferredWork, RunsOnTheMainThreadAlsoWhenAskedForOnAnotherThread) {
    HoldTimerRig rig;
    HoldingView view(rig.root);
    const struct {
        const char* step;
        double seconds;
    } cases[] = {{"at the next turn", 0}, {"later", 0.05}};
    for (const auto& c : cases)
        std::thread([&] { view.afterOnMain(c.seconds, rig.log.step(c.step)); }).join();
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return rig.log.steps().size() == std::size(cases); },
                                             platform::Seconds(testing::scaledSeconds(10))));
    EXPECT_EQ(rig.log.steps(), (std::vector<std::string>{"at the next turn", "later"}));
}

} // namespace
} // namespace tonaro
