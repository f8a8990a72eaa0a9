/*
 * Runs the engine root on spy components that write each call they get to one shared log, then
 * compares that log and the idle flag with what is expected. A test starts from an idle
 * `SpyEngineRoot` or an `AwakeEngine`, sets flags on the spies, calls the root and reads the log.
 * Work that finishes after the call has returned is awaited with `waitFor`. Delayed tasks land in
 * a manual scheduler, from which a test takes them and runs them by hand, so a timer of 600
 * seconds costs no time. The log is cleared before the step under test, or the counts would
 * include the setup.
 */
#include "Sonnery/Sonnery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Sonnery/Buses/SNBus.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/Sonnery/SonneryDoubles.h"

namespace tonaro {
namespace {

using testing::SpyEngineRoot;
using Calls = std::vector<std::string>;

constexpr uint32_t kFrames = 256;

// Counts its own sleeps and not the clock, so on a loaded machine the wait stretches beyond
// `timeoutMs` and does not fail early. The last look after the loop catches what came during the
// final sleep; with a timeout of 0 it is the one look taken.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 2000) {
    for (int waited = 0; waited < timeoutMs; waited += 2) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

/** Counts the notifications of one name. */
struct NoticeCounter {
    // Atomic since tests poll it while a notice may be arriving on another thread.
    std::atomic<int> count{0};
    platform::ObserverToken token;
    // The observer keeps `this`, so the counter must stay where it was built; the atomic member
    // already rules out copying and moving it.
    explicit NoticeCounter(const std::string& name)
        : token(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, [this](const platform::Notification&) { ++count; })) {}
};

// A log shorter than `n` comes back whole, so the comparison fails instead of reading past the
// end. Calls after the first `n` are ignored, since late work may add some at a moment no test
// controls.
Calls prefix(const Calls& calls, size_t n) {
    return Calls(calls.begin(), calls.begin() + std::min(n, calls.size()));
}

/** An engine woken and with an empty log. */
struct AwakeEngine : SpyEngineRoot {
    AwakeEngine() {
        root->setIdle(false);
        EXPECT_FALSE(root->idle());
        // The history is cleared some time after `setIdle` has returned. Without this wait the
        // call could land in the log after `log.clear()` and spoil tests that count it, such as
        // the one on going idle.
        EXPECT_TRUE(waitFor([this] { return log.count("au.clearAutomationHistory(all)") == 1; }));
        log.clear();
    }
    void render(int cycles = 1) {
        platform::AudioTimeStamp ts;
        for (int i = 0; i < cycles; ++i)
            root->render(kFrames, &ts);
    }
};

TEST(Sonnery, RenderCycleRunsItsStepsInOrder) {
    // Follows the steps of each case below, because the first cycle after a wake-up ends with a
    // silence check.
    const Calls silenceCheck = {"monitor.isSilentType(-1,-1)", "player.isSilent", "router.isSilent",
                                "audiobus.isConnected"};
    struct Case {
        bool iaaConnected, auConnected;
        Calls steps;
    } cases[] = {
        {true,
         true,
         {"router.clearBusBuffers", "iaa.render", "au.render", "monitor.render", "player.render",
          "router.render"}},
        {false,
         true,
         {"router.clearBusBuffers", "au.render", "monitor.render", "player.render", "router.render"}},
        {false, false, {"router.clearBusBuffers", "monitor.render", "player.render", "router.render"}},
    };
    for (const Case& c : cases) {
        AwakeEngine engine;
        engine.iaa->connectedFlag = c.iaaConnected;
        // A connected inter-app node that does not allow silence suppresses the check, and the
        // first case would then lack the four calls at its end.
        engine.iaa->allowSilenceFlag = true;
        engine.au->connectedFlag = c.auConnected;
        engine.render();
        Calls expected = c.steps;
        expected.insert(expected.end(), silenceCheck.begin(), silenceCheck.end());
        // Just the start of the log is compared: the cycle goes idle, and the stops of the hosts
        // may already follow.
        EXPECT_EQ(prefix(engine.log.calls(), expected.size()), expected);
        EXPECT_TRUE(engine.root->idle()); // everything was silent
    }
}

TEST(Sonnery, RenderReturnsAtOnceForZeroFramesWhileIdleAndWhenReentered) {
    SpyEngineRoot idleEngine;
    platform::AudioTimeStamp ts;
    idleEngine.root->render(kFrames, &ts);
    EXPECT_TRUE(idleEngine.log.calls().empty());

    AwakeEngine engine;
    engine.root->render(0, &ts);
    EXPECT_TRUE(engine.log.calls().empty());

    // A second render from inside the cycle (another renderer) returns without rendering.
    engine.player->silent = false;
    // The inner call would reach this same hook again, so a root without a guard against re-entry
    // would recurse until the stack ran out.
    engine.player->onRender = [&](uint32_t) { engine.root->render(kFrames, &ts); };
    engine.render();
    EXPECT_EQ(engine.log.count("player.render"), 1u);
    EXPECT_EQ(engine.log.count("router.clearBusBuffers"), 1u);
    // The player is not silent, so the first cycle's check leaves the engine awake; the refused
    // inner call must not change that.
    EXPECT_FALSE(engine.root->idle());
}

TEST(Sonnery, SilenceCheckRunsEveryHundredthCycleOrAtOnceWhenForced) {
    AwakeEngine engine;
    engine.player->silent = false;
    engine.render(250);
    EXPECT_EQ(engine.log.count("player.isSilent"), 3u); // cycles 1, 101 and 201
    // Forcing is used up by one check: cycle 251 checks out of turn and clears the flag, and cycle
    // 252 is back to counting.
    engine.root->setIdleCheckForced(true);
    engine.render();
    EXPECT_EQ(engine.log.count("player.isSilent"), 4u);
    EXPECT_FALSE(engine.root->idleCheckForced());
    engine.render();
    EXPECT_EQ(engine.log.count("player.isSilent"), 4u);
    EXPECT_FALSE(engine.root->idle());

    // Silent now: a forced check idles on the next cycle.
    engine.player->silent = true;
    // Cycle 253 is due no check by the count, so idling here can come from the forced one alone.
    engine.root->setIdleCheckForced(true);
    engine.render();
    EXPECT_TRUE(engine.root->idle());
    // The counter restarted: the first cycle after waking checks again.
    engine.root->setIdle(false);
    engine.render();
    EXPECT_TRUE(engine.root->idle());
}

TEST(Sonnery, WhatKeepsTheEngineFromIdling) {
    struct Case {
        const char* name;
        bool audiobusConnected, iaaConnected, iaaAllowsSilence, idleAllowed, inputLive;
        bool idles;
        // 1 when the first check idles the engine and the other 149 renders return at once; 2 when
        // the checks of cycles 1 and 101 both find a reason to stay awake; 0 when a connected
        // inter-app node or a forbid keeps the cycle from checking at all.
        size_t checks; // silence checks in 150 cycles
    } cases[] = {
        {"all silent", false, false, false, true, false, true, 1},
        {"routing connection", true, false, false, true, false, false, 2},
        {"connected inter-app node", false, true, false, true, false, false, 0},
        {"inter-app node allowing silence", false, true, true, true, false, true, 1},
        {"idling not allowed", false, false, false, false, false, false, 0},
        {"live input", false, false, false, true, true, false, 2},
    };
    for (const Case& c : cases) {
        AwakeEngine engine;
        engine.audiobus->connectedFlag = c.audiobusConnected;
        engine.iaa->connectedFlag = c.iaaConnected;
        engine.iaa->allowSilenceFlag = c.iaaAllowsSilence;
        engine.root->setIdleAllowed(c.idleAllowed);
        engine.monitor->silent = !c.inputLive;
        engine.render(150);
        EXPECT_EQ(engine.root->idle(), c.idles) << c.name;
        // The monitor is the first one a check asks, so its calls count the checks even where a
        // later answer decides.
        EXPECT_EQ(engine.log.count("monitor.isSilentType(-1,-1)"), c.checks) << c.name;
    }
}

TEST(Sonnery, GoingIdleStopsTheHostsPostsAndClearsTheAutomationHistory) {
    // Observes before the engine is built, so the notice cannot slip by unseen.
    NoticeCounter idleNotices("SNEngineIdle");
    AwakeEngine engine;
    engine.render();
    ASSERT_TRUE(engine.root->idle());
    EXPECT_TRUE(waitFor([&] { return idleNotices.count == 1; }));
    // `render` sets the idle flag itself, but the hosts are stopped later, hence the wait. The
    // count of 1 for the history holds because `AwakeEngine` has dropped the call of its own
    // wake-up.
    EXPECT_TRUE(waitFor([&] {
        return engine.log.count("iaa.stop") == 1 && engine.log.count("au.stop") == 1 &&
               engine.log.count("au.clearAutomationHistory(all)") == 1;
    }));
}

TEST(Sonnery, AQuickResumeIsNotUndoneByTheLateStopOfTheHosts) {
    NoticeCounter idleNotices("SNEngineIdle");
    AwakeEngine engine;
    // Holds back the queue the render thread posts to, which fixes the order: the engine wakes
    // first, and the leftover work of going idle runs afterwards.
    platform::pauseRealtimeDrainingForTesting(true);
    engine.render(); // goes idle; the rest of going idle waits in the realtime ring
    ASSERT_TRUE(engine.root->idle());
    engine.root->setIdle(false);
    platform::pauseRealtimeDrainingForTesting(false);
    // The test expects that nothing happens, so there is no condition to poll; the pause gives the
    // late work time to run and do harm.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(engine.root->idle());
    // This one start belongs to the wake-up above, since the log of the first wake-up was cleared.
    EXPECT_EQ(engine.log.count("iaa.start"), 1u);
    EXPECT_EQ(engine.log.count("iaa.stop"), 0u);
    EXPECT_EQ(engine.log.count("au.stop"), 0u);
    EXPECT_EQ(idleNotices.count, 0);
}

TEST(Sonnery, ResumeWakesTheHostsAndDropsOldGainsAndTails) {
    struct Case {
        const char* name;
        bool prevented, offline;
        bool idleAfter;
        Calls steps;
        size_t releaseTasks;
    } cases[] = {
        {"resume",
         false,
         false,
         false,
         {"iaa.start", "au.start", "router.applyBusGainChanges", "router.clearEffectBuffers"},
         1},
        {"offline resume",
         false,
         true,
         false,
         {"iaa.start", "au.start", "router.applyBusGainChanges", "router.clearEffectBuffers"},
         0},
        {"prevented", true, false, true, {}, 0},
    };
    for (const Case& c : cases) {
        SpyEngineRoot engine;
        engine.root->setResumePrevented(c.prevented);
        engine.root->setRenderingOffline(c.offline);
        // Switching to offline rendering is logged by both hosts and would otherwise stand before
        // the expected steps.
        engine.log.clear();
        engine.root->setIdle(false);
        EXPECT_EQ(engine.root->idle(), c.idleAfter) << c.name;
        EXPECT_EQ(prefix(engine.log.calls(), c.steps.size()), c.steps) << c.name;
        // An online wake-up leaves one delayed task behind; an offline or a prevented one leaves
        // none.
        EXPECT_EQ(engine.scheduler.pending(), c.releaseTasks) << c.name;
        // Holds for the prevented case too: the history is cleared although the engine stays idle.
        // Waiting for it also keeps the call out of the log cleared next.
        EXPECT_TRUE(waitFor([&] { return engine.log.count("au.clearAutomationHistory(all)") == 1; }))
            << c.name;
        // Waking an awake engine does nothing.
        engine.log.clear();
        // Left out for the prevented case, whose engine is still idle, so the call would not be a
        // second wake-up.
        if (!c.idleAfter) engine.root->setIdle(false);
        EXPECT_EQ(engine.log.count("iaa.start"), 0u) << c.name;
        for (auto& entry : engine.scheduler.take()) {
            EXPECT_DOUBLE_EQ(entry.seconds, 1.25);
            entry.task(); // the delayed release is harmless once the wake-up finished
        }
    }
}

TEST(Sonnery, TeardownTimerStopsTheEngineOnlyWhenStillCurrent) {
    struct Case {
        const char* name;
        // Runs between arming and firing, as if the user had acted while the timer was pending.
        std::function<void(SpyEngineRoot&)> beforeFiring;
        bool stops;
        // A timer can be left for two reasons: `beforeFiring` armed a newer one, or, as while
        // recording, the firing found the engine busy and armed another try.
        size_t timersAfter; // teardown timers pending after the firing
    } cases[] = {
        {"current timer", [](SpyEngineRoot&) {}, true, 0},
        {"newer timer armed", [](SpyEngineRoot& e) { e.root->startTeardownTimer(); }, false, 1},
        {"interval set to 0", [](SpyEngineRoot& e) { e.root->setTeardownIntervalAfterIdle(0); }, false, 0},
        {"engine restarted", [](SpyEngineRoot& e) { e.root->startAudioEngine(); }, false, 0},
        {"engine woken", [](SpyEngineRoot& e) { e.root->setIdle(false); }, false, 0},
        {"recording", [](SpyEngineRoot& e) { e.recorder->isRecording = true; }, false, 1},
        {"teardown not allowed", [](SpyEngineRoot& e) { e.root->setTeardownAllowed(false); }, false, 1},
        {"engine disabled", [](SpyEngineRoot& e) { e.engine->setEnabled(false); }, false, 1},
    };
    for (const Case& c : cases) {
        SpyEngineRoot engine; // idle
        engine.root->setTeardownIntervalAfterIdle(600);
        engine.root->startTeardownTimer();
        // Taking the entry empties the scheduler, so what is found there after the firing is new.
        std::vector<testing::ManualScheduler::Entry> armed = engine.scheduler.take();
        ASSERT_EQ(armed.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(armed[0].seconds, 600.0);
        c.beforeFiring(engine);
        // Some of the actions log calls themselves; from here on the log shows the firing alone.
        engine.log.clear();
        armed[0].task();
        EXPECT_EQ(engine.log.count("engine.stop"), c.stops ? 1u : 0u) << c.name;
        size_t timers = 0;
        // Waking the engine schedules its release task of 1.25 seconds, so pending entries are
        // told apart by their delay.
        for (auto& entry : engine.scheduler.take())
            timers += entry.seconds == 600.0;
        EXPECT_EQ(timers, c.timersAfter) << c.name;
    }
}

TEST(Sonnery, GoingIdleArmsTheTeardownTimerWhenAnIntervalIsSet) {
    SpyEngineRoot engine;
    engine.root->setIdle(false);
    engine.root->setTeardownIntervalAfterIdle(600);
    // Drops the wake-up's delayed release; the one entry expected below is then the teardown
    // timer.
    engine.scheduler.take();
    engine.root->forceIdle();
    std::vector<testing::ManualScheduler::Entry> armed = engine.scheduler.take();
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_DOUBLE_EQ(armed[0].seconds, 600.0);

    engine.root->startTeardownTimer(); // interval 0 after a start: nothing
    engine.root->startAudioEngine();
    // Removes the timer armed with 600 and whatever the start scheduled. An empty scheduler at the
    // end therefore speaks for the last call alone.
    engine.scheduler.take();
    engine.root->startTeardownTimer();
    EXPECT_EQ(engine.scheduler.pending(), 0u);
}

TEST(Sonnery, SetSampleRateAcceptsTheEngineRangeInclusive) {
    struct Case {
        // 44100 is the rate the engine already has: it is accepted and passed on to the
        // components, but nothing is rebuilt. 43999 and 96001 lie one step outside the range, and
        // NAN must be refused as well, though it compares false with both limits.
        float rate;
        bool accepted, rebuilds;
    } cases[] = {{44100.0f, true, false},  {96000.0f, true, true},   {48000.0f, true, true},
                 {43999.0f, false, false}, {96001.0f, false, false}, {NAN, false, false}};
    for (const Case& c : cases) {
        AwakeEngine engine;
        EXPECT_EQ(engine.root->setSampleRate(c.rate), c.accepted) << c.rate;
        EXPECT_EQ(engine.log.count("engine.setSampleRate"), c.rebuilds ? 1u : 0u) << c.rate;
        EXPECT_EQ(engine.log.count("router.setSampleRate"), c.accepted ? 1u : 0u) << c.rate;
        EXPECT_EQ(engine.log.count("iaa.setSampleRate") + engine.log.count("au.setSampleRate") +
                      engine.log.count("audiobus.setSampleRate"),
                  c.accepted ? 3u : 0u)
            << c.rate;
        EXPECT_EQ(engine.engine->sampleRate(), c.accepted ? c.rate : 44100.0f) << c.rate;
        EXPECT_FALSE(engine.root->idle()) << c.rate; // woken again after a rebuild
        // A rebuild puts the engine to idle and wakes it again, which starts the hosts once;
        // without a rebuild they are left running.
        EXPECT_EQ(engine.log.count("iaa.start"), c.rebuilds ? 1u : 0u) << c.rate;
    }
}

TEST(Sonnery, SetSampleRatePassesOnTheRateTheHardwareSettledOn) {
    AwakeEngine engine;
    // The spy settles on 44100 whatever it is asked for. The components must get this rate and not
    // the 48000 requested, or they would run at another rate than the engine; the change still
    // counts as a success.
    engine.engine->forcedRate = 44100.0f;
    EXPECT_TRUE(engine.root->setSampleRate(48000.0f));
    EXPECT_EQ(engine.player->lastSampleRate, 44100.0f);
    EXPECT_EQ(engine.router->sampleRate(), 44100.0f);
}

TEST(Sonnery, SetSampleRateKeepsAnotherCallersResumePrevention) {
    SpyEngineRoot engine; // idle, as while a project loads
    // The rate change must hand this flag back as it found it. If it simply cleared it at the end,
    // the engine could be woken in the middle of the load.
    engine.root->setResumePrevented(true);
    EXPECT_TRUE(engine.root->setSampleRate(48000.0f));
    EXPECT_TRUE(engine.root->resumePrevented());
    EXPECT_TRUE(engine.root->idle());

    engine.root->setResumePrevented(false);
    EXPECT_TRUE(engine.root->setSampleRate(96000.0f)); // idle before: stays idle, resumable
    EXPECT_FALSE(engine.root->resumePrevented());
    EXPECT_TRUE(engine.root->idle());

    engine.engine->setRestarting(true);
    engine.log.clear();
    EXPECT_TRUE(engine.root->setSampleRate(44100.0f)); // mid-rebuild: only propagates
    EXPECT_EQ(engine.log.count("engine.setSampleRate"), 0u);
    EXPECT_EQ(engine.log.count("router.setSampleRate"), 1u);
}

TEST(Sonnery, RemoveBusDetachesItFromTheWholeEngine) {
    testing::CallLog log;
    auto router = std::make_shared<testing::SpyRouter>(log);
    auto player = std::make_shared<testing::SpyPlayer>(log);
    auto monitor = std::make_shared<testing::SpyInputMonitor>(log);
    // Only these three are set; removing a bus has to work with the other components absent.
    Sonnery::Components components;
    components.router = router;
    components.player = player;
    components.inputMonitor = monitor;
    Sonnery root(components);
    auto bus = std::make_shared<SNBus>(), feeder = std::make_shared<SNBus>();
    feeder->addOutputBus(bus);
    router->addBus(feeder);
    router->addBus(bus);
    bus->addEffect(std::make_shared<testing::SpyEffect>());
    log.clear();

    root.removeBus(bus.get());
    EXPECT_EQ(log.calls(), (Calls{"monitor.removeBus", "player.removeBus", "router.removeBus"}));
    EXPECT_EQ(bus->getEffectCount(), 0);
    // The one owner left is the test's own pointer: neither the feeder's outputs nor the router
    // still holds the bus.
    EXPECT_EQ(bus.use_count(), 1);
}

TEST(Sonnery, StopDuringARecordingEndsItAndTellsTheUser) {
    NoticeCounter interrupted("SNAudioRecInterrupted"), stopped("SNEngineStopped");
    AwakeEngine engine;
    engine.recorder->isRecording = true;
    engine.root->stopAudioEngine();
    EXPECT_TRUE(engine.root->idle());
    // The order matters: the recording ends before its sources are removed and the engine stops.
    const Calls expected = {"recorder.setRecording(no)", "player.removeAllSources(keep)",
                            "player.silenceAllSynths", "engine.stop"};
    Calls relevant;
    // Picks the four calls out of the rest of the log and keeps their order, so a missing,
    // repeated or swapped one still shows.
    for (const std::string& call : engine.log.calls())
        if (std::find(expected.begin(), expected.end(), call) != expected.end()) relevant.push_back(call);
    EXPECT_EQ(relevant, expected);
    EXPECT_TRUE(waitFor([&] { return interrupted.count == 1 && stopped.count == 1; }));
}

TEST(Sonnery, StartWakesTheEngineAndDisarmsTeardown) {
    NoticeCounter started("SNEngineStarted");
    SpyEngineRoot engine;
    engine.root->setTeardownIntervalAfterIdle(600);
    engine.root->startAudioEngine();
    EXPECT_FALSE(engine.root->idle());
    // The start sets the interval to 0, so a timer armed earlier finds itself out of date.
    EXPECT_EQ(engine.root->teardownIntervalAfterIdle(), 0u);
    EXPECT_EQ(prefix(engine.log.calls(), 3), (Calls{"engine.start", "monitor.resetClipping", "iaa.start"}));
    EXPECT_TRUE(waitFor([&] { return started.count == 1; }));
}

TEST(Sonnery, InputsGoToTheRecorderThenTheMonitorAndOfflineModeToTheHosts) {
    SpyEngineRoot engine;
    float left[4] = {};
    float* buffers[1] = {left};
    engine.log.clear();
    engine.root->receiveInputType(0, 0, false, buffers, 4, 123);
    EXPECT_EQ(engine.log.calls(), (Calls{"recorder.receiveInput", "monitor.receiveInput"}));

    engine.log.clear();
    engine.root->setRenderingOffline(true);
    // The second call changes nothing and must not reach the hosts again.
    engine.root->setRenderingOffline(true);
    EXPECT_EQ(engine.log.calls(), (Calls{"iaa.setRenderingOffline", "au.setRenderingOffline"}));
}

// Tasks on other queues reach the root through this; one destroyed meanwhile is not touched.
// The root current before it (the shared engine's, once an earlier case made it) is again after.
TEST(Sonnery, ATaskForTheCurrentRootRunsOnlyWhileThatRootLives) {
    Sonnery* reached = nullptr;
    auto task = [&reached](Sonnery& root) { reached = &root; };
    Sonnery::withCurrentRoot(task);
    // Null when no root existed yet, otherwise the root current before this test.
    Sonnery* const before = reached;
    Sonnery* destroyed = nullptr;
    {
        testing::SpyEngineRoot live;
        Sonnery::withCurrentRoot(task);
        EXPECT_EQ(reached, live.root.get());
        // Kept just to compare addresses; it is not followed once the root is gone.
        destroyed = live.root.get();
    }
    // Reset so that a task that does not run leaves null and not the old address.
    reached = nullptr;
    Sonnery::withCurrentRoot(task);
    EXPECT_NE(reached, destroyed);
    EXPECT_EQ(reached, before);
}

TEST(Sonnery, SharedInstanceOwnsMinimalEngineObjects) {
    Sonnery& root = Sonnery::sharedInstance();
    EXPECT_EQ(&root, &Sonnery::sharedInstance());
    EXPECT_EQ(Sonnery::instanceIfCreated(), &root);
    EXPECT_TRUE(root.idle());
    EXPECT_TRUE(root.idleAllowed());
    EXPECT_TRUE(root.teardownAllowed());
    EXPECT_FALSE(root.isiOSAppOnMac());
    EXPECT_NE(root.audiobus(), nullptr);
    EXPECT_TRUE(root.isInterAppAudioAvailable());
    EXPECT_EQ(Sonnery::currentEngineSampleRate(), 44100.0f);
    root.startAudioEngine();
    platform::AudioTimeStamp ts;
    // `startAudioEngine` has woken the engine, so this cycle is the first after waking and brings
    // a silence check.
    root.render(kFrames, &ts); // nothing sounds: idles on the first check
    EXPECT_TRUE(root.idle());
}

} // namespace
} // namespace tonaro
