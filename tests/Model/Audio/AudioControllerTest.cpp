/*
 * Runs the audio controller against a fake engine and checks the buses it builds, the automation
 * it writes and its handling of sleep, background audio and sample rate. Most tests use
 * ControllerRig, which wires the controller to its own router, automator, song and metronome; a
 * call on the controller is then checked on the router's buses, in the automator's lanes or in the
 * engine's call log. Two tests build the root engine by hand because they need a special engine or
 * audio bus. Output buses are numbered from 1, send buses from 0, and the master bus is automation
 * target -100.
 */
#include "Model/Audio/AudioController.h"

#include <gtest/gtest.h>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNComb.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"

namespace tonaro {
namespace {

/** An audio controller on a headless engine with its own store, song and metronome. */
struct ControllerRig {
    // Members are destroyed in reverse order, so the controller, declared last, goes before the
    // engine, settings, automator and song it points to.
    testing::HeadlessEngine engine;
    Mixdown mixdown;
    Automator automator{nullptr, &mixdown};
    testing::FakeAutomator songAutomator;
    Song song{songAutomator};
    Metronome metronome;
    Settings settings;
    std::atomic<bool> playing{false};
    // The last service is how the controller asks whether the song plays. It captures this, so the
    // rig has to stay where it was built.
    AudioController controller{{engine.root.get(), &settings, &automator, &song, &metronome, [this] { return playing.load(); }}};
    SNRouter& router() { return engine.root->router(); }
};

// A duration of 512 frames at 44.1 kHz, about 11.6 ms, is still accepted. The 20 ms setting is
// above that and falls back to 256 frames, about 5.8 ms, so a setting that is too long is replaced
// and not just cut to the longest accepted one.
TEST(AudioController, LoadAudioBoundsTheBufferDurationAndPutsTheMasterOnOutputOne) {
    struct Case {
        float setting, expected;
    } cases[] = {{0.02f, 256.0f / 44100.0f}, {0.005f, 0.005f}, {512.0f / 44100.0f, 512.0f / 44100.0f}};
    for (const Case& c : cases) {
        // A new rig for each case keeps the engine's call log at a single start.
        ControllerRig rig;
        rig.settings.setFloatForKey("IOBufferDuration", c.setting);
        rig.controller.loadAudio();
        EXPECT_FLOAT_EQ(rig.engine.engine->preferredBufferDuration(), c.expected) << c.setting;
        EXPECT_EQ(rig.engine.root->player().polyphonyEnforcement(), 2);
        EXPECT_FALSE(rig.engine.root->player().prioritizeNewSources());
        const auto master = rig.controller.masterBus();
        EXPECT_NE(master->getBusFeedOfOutput(rig.router().getOutputBusNumber(1).get()), nullptr);
        EXPECT_EQ(rig.controller.getOutputBusNumber(1), master);
        // Output 0 does not exist, so it gives null and not the master.
        EXPECT_EQ(rig.controller.getOutputBusNumber(0), nullptr);
        EXPECT_EQ(rig.controller.getNumberOfOutputBus(master.get()), 1);
        EXPECT_EQ(rig.engine.log.count("engine.start"), 1u);
    }
}

TEST(AudioController, SendBusesFeedTheMasterAndLeaveTheEngine) {
    ControllerRig rig;
    auto a = rig.controller.addSendBus(), b = rig.controller.addSendBus();
    EXPECT_EQ(rig.controller.getSendBusCount(), 2);
    EXPECT_NE(a->getBusFeedOfOutput(rig.controller.masterBus().get()), nullptr);
    EXPECT_TRUE(rig.controller.isSendBus(b.get()));
    EXPECT_EQ(rig.controller.getIndexOfSendBus(b.get()), 1u);
    // An index past the end gives null, and so does the effect of a send bus that has none.
    EXPECT_EQ(rig.controller.getSendBus(5), nullptr);
    EXPECT_EQ(rig.controller.getSendEffect(0), nullptr);
    const uint16_t buses = rig.router().busCount();
    rig.controller.removeSendBus(a);
    // Send buses are found by position: with the first removed, the second moves from index 1 to
    // 0. An index kept across a removal would point to another bus.
    EXPECT_EQ(rig.controller.getSendBus(0), b);
    EXPECT_EQ(rig.router().busCount(), buses - 1);
    rig.controller.removeAllSendBuses();
    EXPECT_EQ(rig.controller.getSendBusCount(), 0);
}

// A send bus's reverb leaves on the main thread. Removed under the list's lock on a queue, as an
// undo's rebuild removes them, it waits for the main thread there, which reads the list under that
// lock: the check reports the sync at its first removal, with no reader beside it.
TEST(AudioController, SendBusesRemovedUnderTheirListsLockAreReportedAtTheFirstRemoval) {
#ifndef TONARO_LOCK_RANKS_CHECKED
    GTEST_SKIP() << "the lock order is checked by kind in the test builds";
#else
    // The threadsafe style runs the death test in a freshly started process, which matters because
    // the statement starts a queue of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ControllerRig rig;
            rig.controller.addSendBus()->addEffect(std::make_shared<SNBrimvaleChambraSE>());
            AudioController::removeSendBusesUnderTheirLockForTesting(true);
            platform::DispatchQueue rebuild("send bus removal");
            std::atomic<bool> removed{false};
            rebuild.async([&] {
                rig.controller.removeAllSendBuses();
                removed = true;
            });
            platform::MainLoop::runUntil([&] { return removed.load(); }, platform::Seconds(60));
            std::exit(0);
        },
        "lock order violated: .* takes a serial queue or the main queue .* while it holds the send-bus list");
#endif
}

TEST(AudioController, OutputDelayIsACombOnEveryOutputBus) {
    ControllerRig rig;
    // Two outputs, to show that the delay is put on each of them and not just on the one the
    // master feeds.
    rig.router().setOutputBusCount(2);
    rig.controller.setOutputDelay(0.01f);
    for (uint8_t n : {1, 2}) {
        auto bus = rig.router().getOutputBusNumber(n);
        ASSERT_EQ(bus->getEffectCount(), 1);
        auto* comb = dynamic_cast<SNComb*>(bus->getEffectAtIndex(0).get());
        ASSERT_NE(comb, nullptr);
        EXPECT_FLOAT_EQ(comb->duration(), 0.01f);
    }
    rig.controller.setOutputDelay(0.02f); // the same comb takes the new delay
    EXPECT_EQ(rig.router().getOutputBusNumber(1)->getEffectCount(), 1);
    rig.controller.setOutputDelay(-1.0f); // ignored
    EXPECT_FLOAT_EQ(rig.controller.outputDelay(), 0.02f);
    // Zero takes the comb off the buses again instead of leaving one with no delay in the chain.
    rig.controller.setOutputDelay(0.0f);
    EXPECT_EQ(rig.router().getOutputBusNumber(1)->getEffectCount(), 0);
    EXPECT_EQ(rig.router().getOutputBusNumber(2)->getEffectCount(), 0);
}

// The setters return whether they changed anything: an equal value or a bus number that does not
// exist gives false. The first gain change is applied but leaves no automation, because the song
// is not playing.
TEST(AudioController, MasterGainPanAndMuteWriteAutomationOnlyWhileRecordingIt) {
    ControllerRig rig;
    EXPECT_FALSE(rig.controller.setOutputBusGainWriteOnlyIfChanged(1, 1.0f, true, true)); // unchanged
    EXPECT_FALSE(rig.controller.setOutputBusGainWriteOnlyIfChanged(7, 0.5f, true, true)); // no bus
    EXPECT_TRUE(rig.controller.setOutputBusGainWriteOnlyIfChanged(1, 0.5f, true, true));  // not playing
    EXPECT_EQ(rig.automator.automationCount(), 0u);

    rig.playing = true;
    // Writing needs both a playing song and write mode for the target. The cursor gives the
    // position the values are written to.
    rig.automator.setMode(Automator::kModeWrite, -100);
    rig.song.setCursor(960);
    EXPECT_TRUE(rig.controller.setOutputBusGainWriteOnlyIfChanged(1, 0.25f, true, true));
    EXPECT_TRUE(rig.automator.getOverwriteForType(1, -100));
    EXPECT_TRUE(rig.controller.setOutputBusPanWriteOnlyIfChanged(1, -0.5f, true, true));
    EXPECT_FLOAT_EQ(rig.controller.masterBus()->pan(), -0.5f);
    EXPECT_TRUE(rig.controller.setOutputBus(1, true, true));
    EXPECT_FALSE(rig.controller.setOutputBus(1, true, true)); // unchanged
    const auto mute = rig.automator.getPos(3, -100);
    // Mute is a switch, so its old value is written one tick ahead of the new one: 0 at 959, then
    // 1 at 960. Both points have curve 0, so the lane jumps at the cursor and does not slide there
    // from an earlier point.
    EXPECT_EQ(mute.positions, (std::vector<uint32_t>{959, 960}));
    EXPECT_EQ(mute.values, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(mute.curves, (std::vector<int32_t>{0, 0}));
    EXPECT_FLOAT_EQ(rig.automator.getValueForCursor(960, 1, -100), 0.25f);

    // Playback applies without writing.
    rig.controller.setOutputBus(1, false, false);
    EXPECT_EQ(rig.automator.getValueCountForType(3, -100), 2u);
}

TEST(AudioController, PlaybackOfAnOutputBusLaneReachesTheBus) {
    ControllerRig rig;
    // A second automator, since the rig's own was built without a song or controller and could not
    // reach the bus.
    Automator automator(&rig.song, &rig.mixdown, &rig.controller);
    automator.writeValue(0.0f, 0, 2, 1, -100, false, false);
    automator.writeValue(1.0f, 100, 2, 1, -100, false, false);
    automator.writeValue(1.0f, 40, 0, 3, -100, false, false);
    // Position 50 lies halfway between gain 0 at 0 and gain 1 at 100, and curve 2 blends them to
    // 0.5. The mute lane has a single point, 1 at 40, which still holds at 50.
    automator.applyPlayback(50);
    EXPECT_FLOAT_EQ(rig.controller.masterBus()->gain(), 0.5f);
    EXPECT_TRUE(rig.controller.masterBus()->mute());
}

TEST(AudioController, ClearingResetsTheOutputBusesAndRemovesSends) {
    ControllerRig rig;
    rig.controller.masterBus()->setGain(0.3f);
    rig.router().getOutputBusNumber(1)->setPan(0.4f);
    rig.controller.setOutputDelay(0.01f);
    rig.controller.addSendBus();
    // Created after the set-up, so notices from the changes above are not counted.
    testing::NoticeCounter changed("outputBusChanged");
    rig.controller.clearBuses();
    EXPECT_FLOAT_EQ(rig.controller.masterBus()->gain(), 1.0f);
    EXPECT_FLOAT_EQ(rig.router().getOutputBusNumber(1)->pan(), 0.0f);
    EXPECT_EQ(rig.router().getOutputBusNumber(1)->getEffectCount(), 0);
    EXPECT_EQ(rig.controller.getSendBusCount(), 0);
    EXPECT_GE(changed.count(), 1);
    // The master ends with one disabled post-fader limiter, however often it is asked for.
    rig.controller.addPostFaderBrickwall();
    // Moved before the fader on purpose: the second call has to find this limiter and set it back,
    // not add another.
    rig.controller.masterBus()->getEffectAtIndex(0)->setPreFader(true);
    rig.controller.addPostFaderBrickwall();
    ASSERT_EQ(rig.controller.masterBus()->getEffectCount(), 1);
    const auto limiter = rig.controller.masterBus()->getEffectAtIndex(0);
    EXPECT_EQ(typeid(*limiter), typeid(SNBrimvaleBrickwall));
    EXPECT_FALSE(limiter->enabled());
    EXPECT_FALSE(limiter->preFader());
}

// Without background audio, sleep stops the engine at once. With it the engine is left running, so
// the stop count stays at 1, and an idle teardown interval of 600 is set instead, which wakeup
// puts back to 0.
TEST(AudioController, SleepWithoutBackgroundAudioStopsTheEngineAndWakeUpStartsIt) {
    ControllerRig rig;
    rig.controller.sleep();
    EXPECT_EQ(rig.engine.log.count("engine.stop"), 1u);
    EXPECT_EQ(rig.engine.root->teardownIntervalAfterIdle(), 0u);
    rig.controller.setBackgroundAudio(true);
    rig.controller.sleep();
    EXPECT_EQ(rig.engine.root->teardownIntervalAfterIdle(), 600u);
    EXPECT_EQ(rig.engine.log.count("engine.stop"), 1u);
    rig.controller.wakeup();
    EXPECT_EQ(rig.engine.root->teardownIntervalAfterIdle(), 0u);
    EXPECT_GE(rig.engine.log.count("engine.start"), 1u);
}

TEST(AudioController, OutputsChangedGivesTheMetronomeOutputOneWhenItHasNoBus) {
    ControllerRig rig;
    rig.controller.outputsChanged();
    // The rig's metronome is given no bus before this, so what it holds now came from
    // outputsChanged.
    ASSERT_TRUE(rig.metronome.getBuses().has_value());
    EXPECT_EQ(rig.metronome.getBuses()->front(), rig.router().getOutputBusNumber(1));
    EXPECT_NE(rig.controller.masterBus()->getBusFeedOfOutput(rig.router().getOutputBusNumber(1).get()), nullptr);
}

TEST(AudioController, LoadAudioOpensTheSessionBeforeTheMasterBusAndStartsLast) {
    struct OrderedEngine : testing::FakeEngine {
        using FakeEngine::FakeEngine;
        // Null until the test sets it, because the root that owns the router is built with this
        // engine. start reads it, so it has to be set before loadAudio.
        SNRouter* router = nullptr;
        std::vector<std::string> steps;
        bool initAudioSessionWithInput(bool input) override {
            steps.push_back(input ? "session with input" : "session");
            return true;
        }
        // Notes how many buses the router has at that moment, which ties the start to the state of
        // the bus set-up.
        void start() override { steps.push_back("start with " + std::to_string(router->busCount()) + " bus"); }
    };
    testing::CallLog log;
    auto engine = std::make_shared<OrderedEngine>(log);
    testing::ManualScheduler scheduler;
    Sonnery root(Sonnery::Components{engine, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     scheduler.function()});
    root.router().setOutputBusCount(1);
    engine->router = &root.router();
    Settings settings;
    AudioController controller({&root, &settings, nullptr, nullptr, nullptr, [] { return false; }});
    controller.loadAudio();
    EXPECT_EQ(engine->steps, (std::vector<std::string>{"session with input", "start with 1 bus"}));
}

TEST(AudioController, AConnectedRoutingClientKeepsBackgroundAudioOn) {
    testing::CallLog log;
    auto audiobus = std::make_shared<testing::SpyAudioBus>(log);
    testing::ManualScheduler scheduler;
    Sonnery root(Sonnery::Components{std::make_shared<testing::FakeEngine>(log), nullptr, nullptr, nullptr, nullptr,
                                     audiobus, nullptr, nullptr, scheduler.function()});
    Settings settings;
    AudioController controller({&root, &settings, nullptr, nullptr, nullptr, [] { return false; }});
    audiobus->connectedFlag = true;
    testing::NoticeCounter changed("settingChanged");
    // The request is refused while a client is connected, but the notice is still posted, so
    // whoever shows the setting can read the kept value back.
    controller.setBackgroundAudio(false);
    EXPECT_TRUE(controller.backgroundAudio());
    EXPECT_EQ(changed.count(), 1);
    audiobus->connectedFlag = false;
    controller.setBackgroundAudio(false);
    EXPECT_FALSE(controller.backgroundAudio());
}

TEST(AudioController, ARateChangeOfTheEngineIsShownAsAnInfoOverlay) {
    struct Case {
        float rate;
        const char* text;
    } cases[] = {{44100.0f, "The project's sample rate was changed\nto 44.1 kHz."},
                 {48000.0f, "The project's sample rate was changed\nto 48 kHz."},
                 {88200.0f, "The project's sample rate was changed\nto 88.2 kHz."}};
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        auto overlay = platform::NotificationCenter::defaultCenter().observe(
            "showTrovaryInfoOverlay", nullptr,
            [&](const platform::Notification& n) { shown.push_back(n.userInfo.stringValue("text")); });
        // The controllers the process had before (the shared one, once an earlier case made it)
        // show one each too.
        platform::post("SNSampleRateChanged");
        // The first post only counts the controllers that already answer. The rig built next must
        // add exactly one overlay to that number, whatever tests ran before.
        const size_t others = shown.size();
        ControllerRig rig;
        rig.engine.engine->setSampleRate(c.rate);
        // Drops whatever building the rig or setting the rate may have shown, so only the answers
        // to the next post are counted.
        shown.clear();
        platform::post("SNSampleRateChanged");
        ASSERT_EQ(shown.size(), others + 1u) << c.rate;
        for (const std::string& text : shown) EXPECT_EQ(text, c.text);
    }
}

} // namespace
} // namespace tonaro
