// A popup's main-thread step during which the popup loses its other references: the popup ends
// after the step, never inside the step's gate (its end locks that gate).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/View/Popup/PopupTestSupport.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

/** Tells its end; its step is queued from another thread, as a progress poll's is. */
class EndingPopup final : public PopupView {
public:
    EndingPopup(Pixwell& pixwell, std::atomic<bool>& ended) : PopupView(pixwell), ended_(ended) {}
    ~EndingPopup() override { ended_ = true; }
    using PopupView::onMainThread;

private:
    std::atomic<bool>& ended_;
};

/** The step takes its popup through a weak reference, as the progress poll's does; the popup's
    owner lets go meanwhile (here, from the step itself, where it is certain to fall). Answers the
    exit code: 0, or what went wrong. */
int letGoOfThePopupDuringItsStep() {
    const testing::Watchdog watchdog(10, "the popup's main-thread step waits on itself");
    test::PopupScene scene;
    std::atomic<bool> ended{false};
    auto owner = std::make_shared<EndingPopup>(scene.root(), ended);
    std::atomic<bool> stepRan{false};
    std::thread poll([&] {
        owner->onMainThread([&, weak = std::weak_ptr<EndingPopup>(owner)] {
            if (const auto popup = weak.lock()) {
                owner.reset();
                stepRan = !ended.load(); // the step's own reference still holds it
            }
        });
    });
    poll.join();
    platform::RunLoop::main().runUntil([&] { return ended.load(); }, platform::Seconds(30));
    if (!stepRan) return std::fputs("the step did not run with its popup\n", stderr), 2;
    if (!ended) return std::fputs("the popup did not end\n", stderr), 3;
    return 0;
}

TEST(PopupMainStepDeathTest, APopupLetGoOfDuringItsMainThreadStepEndsAfterTheStep) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(letGoOfThePopupDuringItsStep()), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
