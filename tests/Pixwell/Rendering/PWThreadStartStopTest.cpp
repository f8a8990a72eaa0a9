// A render thread started on one thread while another stops it, as when the app quits during
// its start: the calls take turns and the root's running state tells the thread's.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "SceneTestSupport.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

constexpr int kRounds = 20;

/** Runs both calls on threads of their own, at once. */
void atOnce(const std::function<void()>& first, const std::function<void()>& second) {
    std::atomic<int> ready{0};
    auto together = [&](const std::function<void()>& call) {
        return std::thread([&ready, &call] {
            ready.fetch_add(1);
            while (ready.load() < 2)
                std::this_thread::yield();
            call();
        });
    };
    std::thread a = together(first), b = together(second);
    a.join();
    b.join();
}

TEST(PWThreadStartStop, AStartAndAStopAtOnceTakeTurns) {
    testing::Watchdog watchdog(60, "a start and a stop at once left a thread that never ends");
    test::SceneRig rig;
    for (int round = 0; round < kRounds; ++round) {
        atOnce([&] { rig.thread.startWithTarget(&rig.root); }, [&] { rig.thread.stop(); });
        if (rig.thread.isRunning())
            EXPECT_TRUE(rig.waitTicks(1)) << "round " << round << ": a thread that ticks";
        rig.thread.stop();
        EXPECT_FALSE(rig.thread.isRunning()) << "round " << round;
    }
}

TEST(PWThreadStartStop, TheRootsRunningStateTellsTheThreadsAfterAStartAndAStopAtOnce) {
    testing::Watchdog watchdog(60, "a start and a stop at once left a thread that never ends");
    test::SceneRig rig;
    for (int round = 0; round < kRounds; ++round) {
        atOnce([&] { rig.root.setRunning(true); }, [&] { rig.root.setRunning(false); });
        EXPECT_EQ(rig.root.running(), rig.thread.isRunning()) << "round " << round;
        rig.root.setRunning(false);
        EXPECT_FALSE(rig.thread.isRunning()) << "round " << round;
    }
}

} // namespace
} // namespace tonaro
