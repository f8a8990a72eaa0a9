// A teardown that meets a render call inside the unit waits for it: nothing the call still uses
// is freed under it. The waiting thread is seen spinning in the gate (its yields are counted),
// so the test needs no timing to tell waiting from returning.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "platform/RunLoop.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"
#include "tests/support/LoadScale.h"

namespace {

// The yields of one watched thread; every other thread's go straight to the kernel.
std::atomic<pthread_t> gWatched{};
std::atomic<bool> gWatching{false};
std::atomic<int> gWatchedYields{0};

} // namespace

extern "C" int sched_yield() noexcept {
    if (gWatching.load() && pthread_equal(pthread_self(), gWatched.load())) gWatchedYields.fetch_add(1);
    return int(syscall(SYS_sched_yield));
}

namespace {

using tonaro::QuarviAudioUnit;
using tonaro::RenderGate;
using tonaro::testing::RenderDriver;
using tonaro::testing::ShellUnitTest;
using tonaro::testing::Sine;

/** Runs `close` on a thread of its own whose yields are counted; waits until that thread has
    returned or is seen waiting; answers whether it returned (it must not, while a render call
    is inside) and leaves the thread to `join`. */
class WatchedCloser {
public:
    explicit WatchedCloser(std::function<void()> close)
        : thread_([this, close = std::move(close)] {
              gWatched.store(pthread_self());
              gWatchedYields.store(0);
              gWatching.store(true);
              started_.store(true);
              close();
              gWatching.store(false);
              returned_.store(true);
          }) {}
    ~WatchedCloser() { join(); }

    /** True when the close returned before anything released it. */
    bool returnedWithoutWaiting() {
        const auto deadline = tonaro::testing::deadlineIn(30);
        while (!(started_.load() && (returned_.load() || gWatchedYields.load() > 0))) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the closing thread neither returned nor waited in the gate";
                return true;
            }
            std::this_thread::yield();
        }
        return returned_.load();
    }
    bool returned() const { return returned_.load(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> started_{false}, returned_{false};
    std::thread thread_;
};

TEST(RenderGateWait, ClosingWaitsForTheCallInsideAndLetsNoneEnterMeanwhile) {
    RenderGate gate;
    gate.open();
    ASSERT_TRUE(gate.enter());
    WatchedCloser closer([&] { gate.closeAndWait(); });
    EXPECT_FALSE(closer.returnedWithoutWaiting()) << "the gate closed with a render call inside";
    EXPECT_FALSE(gate.enter()) << "a call entered the closing gate";
    gate.leave();
    closer.join();
    EXPECT_TRUE(closer.returned());
    EXPECT_FALSE(gate.isOpen());
}

using RenderGateTeardown = ShellUnitTest;

TEST_F(RenderGateTeardown, ATeardownWaitsForTheRenderCallInsideTheUnit) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    RenderDriver driver(*unit, 2);
    const auto signal = Sine(2, 48000, 1000.0, 0.05);
    std::vector<std::vector<float>> out;
    ASSERT_EQ(driver.cycle(signal, 0, 256, out), 0);

    // The teardown starts while a render call is inside, pulling its input; the call goes on
    // with the unit's busses once the teardown is seen waiting. The main run loop turns
    // meanwhile, for what the teardown hands to the main thread.
    std::atomic<bool> rendered{false};
    OSStatus status = -1;
    bool tornDownUnderTheCall = false;
    std::unique_ptr<WatchedCloser> closer;
    driver.duringPull = [&] {
        if (closer) return;
        closer = std::make_unique<WatchedCloser>([&] { unit->teardown(); });
        tornDownUnderTheCall = closer->returnedWithoutWaiting();
    };
    std::thread render([&] {
        status = driver.cycle(signal, 256, 256, out);
        rendered.store(true);
    });
    const auto wait = tonaro::testing::scaledSeconds(30);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return rendered.load(); }, wait)) << "the render call hung";
    render.join();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(tornDownUnderTheCall) << "the teardown freed the unit under a render call";
    ASSERT_TRUE(closer);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return closer->returned(); }, wait))
        << "the teardown did not end once the render call left";
    closer->join();
    driver.duringPull = nullptr;
    EXPECT_FALSE(unit->isHostrelInitialized());
    EXPECT_EQ(driver.cycle(signal, 512, 256, out), QuarviAudioUnit::kNotInitialized);
}

} // namespace
