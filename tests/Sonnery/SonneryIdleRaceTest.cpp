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
using Step = Sonnery::IdleRaceStep;

/** What the engine runs at each step of a race; set by one test at a time. */
std::function<void(Step)> gAtStep;

void runAtStep(Step step) {
    if (gAtStep) gAtStep(step);
}

struct HookedEngine : testing::SpyEngineRoot {
    /** `step` runs once a silence check has decided to idle, before it claims the idle. */
    explicit HookedEngine(std::function<void(Sonnery&)> step)
        : HookedEngine([step = std::move(step)](Step at, Sonnery& root) {
              if (at == Step::Decided) step(root);
          }) {}
    explicit HookedEngine(std::function<void(Step, Sonnery&)> atStep) {
        gAtStep = [this, atStep = std::move(atStep)](Step at) { atStep(at, *root); };
        root->setIdleRaceHookForTesting(runAtStep);
    }
    ~HookedEngine() {
        root->setIdleRaceHookForTesting(nullptr);
        gAtStep = nullptr;
    }
    void render(int cycles = 1) {
        platform::AudioTimeStamp ts;
        for (int i = 0; i < cycles; ++i)
            root->render(kFrames, &ts);
    }
    /** The engine renders every block once there is sound. */
    void expectEveryBlockRenders(const char* what) {
        player->silent = false;
        const size_t rendered = log.count("player.render");
        render(150);
        EXPECT_EQ(log.count("player.render"), rendered + 150) << what << ": every block renders";
    }
};

/** Waits, giving up the core, until `done`; false if it is not within the stretched bound. */
bool passes(const std::function<bool()>& done) {
    const auto deadline = testing::deadlineIn(10.0);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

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
        engine.expectEveryBlockRenders(c.name);
    }
}

// The check has claimed the idle and holds the render lock until it has set it: a wake-up that
// comes in between looks past the engine still awake, waits for the cycle and wakes it.
TEST(SonneryIdleRace, AWakeUpAfterTheCheckClaimedTheIdleWakesTheEngineOnceTheCycleHasSetIt) {
    std::atomic<bool> wakeUpWaking{false}, wakeUpReturned{false};
    std::thread wakeUp;
    HookedEngine engine([&](Step at, Sonnery& root) {
        if (at == Step::Waking) wakeUpWaking = true;
        if (at != Step::Claimed) return;
        wakeUp = std::thread([&] {
            root.setIdle(false);
            wakeUpReturned = true;
        });
        EXPECT_TRUE(passes([&] { return wakeUpWaking.load() || wakeUpReturned.load(); }))
            << "the wake-up neither woke the engine nor returned";
    });
    engine.root->setIdle(false);
    wakeUpWaking = false; // that was this wake-up's
    engine.render(); // silent: the first cycle's check claims the idle, and the wake-up comes
    wakeUp.join();
    EXPECT_TRUE(wakeUpWaking.load()) << "the wake-up returned, taking the engine for awake";
    EXPECT_FALSE(engine.root->idle());
    engine.expectEveryBlockRenders("after the claimed idle");
}

// A wake-up that finds another in progress returns at once: the one in progress, once it has
// woken the engine, wakes it again when a check has idled meanwhile.
TEST(SonneryIdleRace, AWakeUpLeftToOneInProgressIsServedWhenACheckIdledBeforeThatOneEnded) {
    int woken = 0;
    HookedEngine engine([&](Step at, Sonnery& root) {
        if (at == Step::Woken && ++woken == 1) {
            // The first wake-up has woken the engine and still holds its turn: a silent cycle
            // claims the idle, and a second wake-up comes while it is being set.
            root.setIdleCheckForced(true);
            platform::AudioTimeStamp ts;
            root.render(kFrames, &ts);
            EXPECT_TRUE(root.idle()) << "the cycle's check did not idle";
        }
        if (at == Step::Claimed) root.setIdle(false); // finds the first one in progress
    });
    ASSERT_TRUE(engine.root->idle());
    engine.root->setIdle(false);
    EXPECT_EQ(woken, 2) << "the second wake-up was not served";
    EXPECT_FALSE(engine.root->idle());
    engine.expectEveryBlockRenders("after the second wake-up");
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
