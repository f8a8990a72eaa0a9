// A silence check that has decided to idle and a wake-up or a forbid that comes before it idles:
// the engine stays awake. Idling is decided and entered in one step, so a transport that forbids
// idling and wakes the engine renders from its first block, and a late idle never strands it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Sonnery/Sonnery.h"
#include "tests/Sonnery/SonneryDoubles.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

constexpr uint32_t kFrames = 64;

/** What the silence check runs between its decision and the idle; set by one test at a time. */
std::function<void()> gBetweenDecisionAndIdle;

void runBetweenDecisionAndIdle() {
    if (gBetweenDecisionAndIdle) gBetweenDecisionAndIdle();
}

struct HookedEngine : testing::SpyEngineRoot {
    explicit HookedEngine(std::function<void(Sonnery&)> step) {
        gBetweenDecisionAndIdle = [this, step = std::move(step)] { step(*root); };
        root->setBeforeGoingIdleForTesting(runBetweenDecisionAndIdle);
    }
    ~HookedEngine() {
        root->setBeforeGoingIdleForTesting(nullptr);
        gBetweenDecisionAndIdle = nullptr;
    }
    void render(int cycles = 1) {
        platform::AudioTimeStamp ts;
        for (int i = 0; i < cycles; ++i)
            root->render(kFrames, &ts);
    }
};

TEST(SonneryIdleRace, AWakeOrAForbidBetweenTheSilenceDecisionAndTheIdleKeepsTheEngineAwake) {
    struct Case {
        const char* name;
        std::function<void(Sonnery&)> step;
        bool idleAllowedAfter;
    } cases[] = {
        {"the transport's start",
         [](Sonnery& r) {
             r.setIdleAllowed(false);
             r.setIdle(false);
         },
         false},
        {"a wake-up", [](Sonnery& r) { r.setIdle(false); }, true},
        {"a forbid", [](Sonnery& r) { r.setIdleAllowed(false); }, false},
    };
    for (const Case& c : cases) {
        HookedEngine engine(c.step);
        engine.root->setIdle(false);
        engine.render(); // silent: the first cycle's check decides to idle, and the step comes
        EXPECT_FALSE(engine.root->idle()) << c.name;
        EXPECT_EQ(engine.root->idleAllowed(), c.idleAllowedAfter) << c.name;
        engine.player->silent = false;
        const size_t rendered = engine.log.count("player.render");
        engine.render(150);
        EXPECT_EQ(engine.log.count("player.render"), rendered + 150) << c.name << ": every block renders";
    }
}

TEST(SonneryIdleRace, AnIdleDecidedBeforeTheStepStillLetsTheStepWakeTheEngine) {
    HookedEngine engine([](Sonnery&) {});
    engine.root->setIdle(false);
    engine.render();
    ASSERT_TRUE(engine.root->idle()); // no step came: the check idled
    engine.root->setIdleAllowed(false);
    engine.root->setIdle(false);
    EXPECT_FALSE(engine.root->idle());
    engine.render(150);
    EXPECT_FALSE(engine.root->idle());
}

// The transport's start from another thread, timed against the audio thread's silence checks,
// forced on every cycle: each start comes once a check has decided, while that check gives up its
// core a few times before it idles. After each start the engine is awake.
TEST(SonneryIdleRace, StartsRacingTheAudioThreadsChecksAlwaysLeaveTheEngineAwake) {
    std::atomic<uint64_t> decisions{0};
    HookedEngine engine([&](Sonnery&) {
        decisions.fetch_add(1);
        for (int i = 0; i < 8; ++i)
            std::this_thread::yield();
    });
    Sonnery& root = *engine.root;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> cycles{0};
    std::thread audio([&] {
        platform::AudioTimeStamp ts;
        while (!stop.load()) {
            root.setIdleCheckForced(true);
            root.render(kFrames, &ts);
            cycles.fetch_add(1);
            if (root.idle()) std::this_thread::yield();
        }
    });
    const auto passes = [](const std::function<bool()>& done) {
        const auto deadline = testing::deadlineIn(10.0);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return done();
    };
    constexpr int kStarts = 500;
    int strandedStarts = 0;
    for (int i = 0; i < kStarts; ++i) {
        const uint64_t decided = decisions.load();
        root.setIdleAllowed(true);
        root.setIdle(false);
        ASSERT_TRUE(passes([&] { return decisions.load() > decided; }));
        root.setIdleAllowed(false);
        root.setIdle(false);
        const uint64_t until = cycles.load() + 2;
        ASSERT_TRUE(passes([&] { return cycles.load() >= until || root.idle(); }));
        strandedStarts += root.idle();
    }
    stop = true;
    audio.join();
    EXPECT_EQ(strandedStarts, 0) << "of " << kStarts << " starts";
}

} // namespace
} // namespace tonaro
