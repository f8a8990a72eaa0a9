/*
 * Runs the audio engine against a manually driven device and a clock that moves only when told to.
 * EngineRig connects session, engine and root; a test starts them, changes the device or reports
 * an event, and then renders cycles to see what comes out. The fakes gather the evidence:
 * TimedPlayer feeds the output and spends fake time, InputLog writes down the input blocks and
 * LengthLog the announced buffer lengths. Some effects travel through the main loop or another
 * thread, so tests drain or wait before they check them.
 */
#include "Sonnery/SNEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"
#include "Sonnery/Sonnery.h"
#include "platform/AudioIOUnit.h"
#include "platform/AudioSession.h"
#include "platform/HostTime.h"
#include "platform/ManualAudioDevice.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Thread.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::AudioUnitScope;
using platform::ManualAudioDevice;

/** Plays a constant into output bus 1, takes `renderNanos` of (fake) time per block and
    counts the overload notices. */
class TimedPlayer : public SNPlayer {
public:
    // Not owned. While it is null, rendering takes no fake time.
    platform::ManualClock* clock = nullptr;
    uint64_t renderNanos = 0;
    // Not owned. EngineRig sets it once the root exists; until then render adds nothing.
    SNRouter* router = nullptr;
    float level = 0.5f;
    int panics = 0;
    void render(uint32_t frames) override {
        if (clock) clock->advanceNanos(renderNanos);
        if (!router) return;
        auto out = router->getOutputBusNumber(1);
        // Built on the first call and reused, so later blocks do not allocate. `frames` must not
        // exceed its length.
        static const std::vector<float> constant(kSNMaxFramesPerBlock, 1.0f);
        if (out) {
            // Added to the bus after scaling, so the constant 1 at the default level comes out as
            // 0.5, the value the output test looks for.
            out->addBuffer(constant.data(), frames, level, 0);
            out->addBuffer(constant.data(), frames, level, 1);
        }
    }
    bool silent = false;
    bool isSilent() override { return silent; } // not silent: keeps the engine awake
    void cpuPanic() override { ++panics; }
};

/** Logs the hardware input blocks it is handed. */
class InputLog : public SNRecorder {
public:
    InputLog() : SNRecorder(false) {}
    std::atomic<bool> on{false};
    std::vector<std::string> blocks;
    // Answers from the flag, so a test can make the engine want input without adding a file to
    // record.
    bool recording() const override { return on; }
    void receiveInputType(int type, uint32_t id, bool stereo, float** buffers, uint32_t length,
                          uint64_t) override {
        // Writes a block as type, id, layout and the last sample of each channel cut to an int:
        // "0:2 mono 3" is type 0, id 2, ending in 3. Inputs have to be whole numbers to be told
        // apart, since 0.25 is logged as 0. The length must be at least 1, and the second buffer
        // is read only for stereo.
        std::string b = std::to_string(type) + ":" + std::to_string(id) + (stereo ? " stereo " : " mono ") +
                        std::to_string(int(buffers[0][length - 1]));
        if (stereo) b += "/" + std::to_string(int(buffers[1][length - 1]));
        blocks.push_back(b);
    }
};

class LengthLog : public SNAudioUnitExt {
public:
    // One entry per call, so the size also shows whether a change was announced at all.
    std::vector<uint32_t> lengths;
    void bufferLengthChanged(uint32_t frames) override { lengths.push_back(frames); }
};

/** An engine whose restarting flag the test can raise. */
class OpenEngine : public SNEngine {
public:
    using SNEngine::SNEngine;
    // Raises the flag alone, so a block can be rendered in that state without a restart taking
    // place.
    void setRestarting(bool v) { restarting_.store(v); }
};

struct NoticeCount {
    std::atomic<int> count{0}; // notices arrive on a global queue's thread
    platform::ObserverToken token;
    // The callback captures `this`, so the object has to stay where it was built. The atomic
    // member already rules out copying and moving.
    explicit NoticeCount(const char* name)
        : token(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, [this](const platform::Notification&) { ++count; })) {}
};

/** A root on the manual device with the real router, recorder (no disk loop) and monitor. */
struct EngineRig {
    platform::ManualClock clock;
    std::shared_ptr<ManualAudioDevice> device = std::make_shared<ManualAudioDevice>();
    std::unique_ptr<platform::AudioSession> session;
    std::shared_ptr<OpenEngine> engine;
    std::shared_ptr<TimedPlayer> player = std::make_shared<TimedPlayer>();
    std::shared_ptr<InputLog> recorder = std::make_shared<InputLog>();
    std::shared_ptr<SNInputMonitor> monitor = std::make_shared<SNInputMonitor>();
    std::shared_ptr<LengthLog> hosts = std::make_shared<LengthLog>();
    std::unique_ptr<Sonnery> root;

    // The order matters: the clock is installed before session and engine are made, the engine is
    // given the session's pointer, and the router can be handed to the player only after the root
    // has been built. A recorder passed in takes the place of InputLog, whose block list then
    // stays empty.
    explicit EngineRig(std::shared_ptr<SNRecorder> realRecorder = nullptr) {
        platform::setClockForTesting(&clock);
        session = std::make_unique<platform::AudioSession>(device);
        engine = std::make_shared<OpenEngine>(session.get());
        Sonnery::Components c;
        c.engine = engine;
        c.player = player;
        c.recorder = realRecorder ? realRecorder : recorder;
        c.inputMonitor = monitor;
        c.audioUnitExt = hosts;
        // Delayed work is dropped, not queued, so nothing fires later in the middle of a test.
        c.scheduleLater = [](double, std::function<void()>) {};
        root = std::make_unique<Sonnery>(std::move(c));
        player->router = &root->router();
    }
    ~EngineRig() {
        // Taken down in reverse, the root first and the session after the engine that was given
        // its pointer. Work still queued on the main loop is run before the test clock is removed,
        // so that it does not reach the next test.
        root.reset();
        engine.reset();
        session.reset();
        platform::MainLoop::drain();
        platform::setClockForTesting(nullptr);
    }
    /** Builds and starts the engine the way the app does. */
    void startWithInput(bool input = true) {
        // A fatal assertion returns only from this helper; the test that called it carries on
        // after the failure.
        ASSERT_TRUE(engine->initAudioSessionWithInput(input));
        root->startAudioEngine();
        ASSERT_TRUE(engine->isAudioUnitRunning());
    }
    uint32_t outputFormatChannels() const {
        platform::AudioStreamBasicDescription f;
        // The format of the samples an application supplies is found on the input scope of the
        // output element, since that is the side where they enter.
        engine->audioUnit()->streamFormat(AudioUnitScope::Input, platform::kAudioIOUnitOutputElement, f);
        return f.mChannelsPerFrame;
    }
};

// The engine asks for 44100 and keeps 44100, 48000 or 96000 if that is what the device settles on.
// For 88200 it asks a second time, and if that changes nothing it opens the device again, which
// makes three requests and two opens.
TEST(SNEngine, HardwareRatesAreKeptRetriedOrReplacedBy44100) {
    struct Case {
        const char* name;
        std::vector<double> settles;
        float engineRate;
        std::vector<double> requests;
        int opens;
    } cases[] = {
        {"asked rate", {}, 44100, {44100}, 1},
        {"48000 is kept", {48000}, 48000, {44100}, 1},
        {"96000 is kept", {96000}, 96000, {44100}, 1},
        {"second request helps", {88200, 48000}, 48000, {44100, 44100}, 1},
        {"88200 falls back", {88200}, 44100, {44100, 44100, 44100}, 2},
    };
    for (const Case& c : cases) {
        EngineRig rig;
        rig.device->settleRates = c.settles;
        ASSERT_TRUE(rig.engine->initAudioSessionWithInput(true)) << c.name;
        EXPECT_EQ(rig.engine->sampleRate(), c.engineRate) << c.name;
        EXPECT_EQ(rig.root->router().sampleRate(), c.engineRate) << c.name;
        EXPECT_EQ(rig.device->requestedRates, c.requests) << c.name;
        EXPECT_EQ(rig.device->opens, c.opens) << c.name;
        EXPECT_TRUE(rig.engine->audioSessionActive()) << c.name;
    }
}

// Two channels make a bus, so 6 give 3, and a single channel still gets one. The hardware side
// stops at 24: with 30 channels the format says 30, but 24 channels and 12 buses are used.
TEST(SNEngine, OutputChannelsBecomeOneOutputBusPerPair) {
    struct Case {
        uint32_t deviceChannels, formatChannels, hardwareChannels;
        uint8_t buses;
    } cases[] = {{1, 1, 1, 1}, {2, 2, 2, 1}, {6, 6, 6, 3}, {30, 30, 24, 12}};
    for (const Case& c : cases) {
        EngineRig rig;
        rig.device->maxOutputs = c.deviceChannels;
        rig.startWithInput();
        EXPECT_EQ(rig.session->outputNumberOfChannels(), c.hardwareChannels) << c.deviceChannels;
        EXPECT_EQ(rig.outputFormatChannels(), c.formatChannels) << c.deviceChannels;
        EXPECT_EQ(rig.root->router().outputBusCount(), c.buses) << c.deviceChannels;
        EXPECT_EQ(rig.device->renderCycle(256).size(), c.hardwareChannels);
    }
}

// Durations are in seconds. 512 frames at 44100 Hz, about 0.01161, are accepted and 0.0117 is not,
// so the limit lies in between. Zero and negative values also give the default of 256 frames,
// about 0.0058.
TEST(SNEngine, StoredBufferDurationsAboveTheLimitGiveTheDefault) {
    const float def = 256.0f / 44100.0f;
    const struct {
        float stored, expected;
    } cases[] = {{128.0f / 44100.0f, 128.0f / 44100.0f}, {512.0f / 44100.0f, 512.0f / 44100.0f},
                 {0.0117f, def}, {1.0f, def}, {0.0f, def}, {-0.01f, def}};
    for (const auto& c : cases)
        EXPECT_EQ(SNEngine::bufferDurationFromSetting(c.stored), c.expected) << c.stored;
}

TEST(SNEngine, BufferDurationIsAskedForOnlyWhenOffByFifteenPercent) {
    EngineRig rig;
    rig.startWithInput(); // start() applied 256/44100 s
    EXPECT_EQ(rig.device->periodFrames(), 256u);
    ASSERT_EQ(rig.hosts->lengths, std::vector<uint32_t>{256});

    // Within 15 %: nothing is asked and the engine is not disabled.
    const size_t asked = rig.device->requestedDurations.size();
    // 280 frames are 24 more than the running 256, about 9 percent, so the call succeeds without
    // reaching the device.
    rig.engine->setPreferredBufferDuration(280.0f / 44100.0f);
    EXPECT_TRUE(rig.engine->applyPreferredBufferDuration());
    EXPECT_EQ(rig.device->requestedDurations.size(), asked);

    // A new duration is asked for with the factor 1.001 and reaches the hosts.
    rig.engine->setPreferredBufferDuration(128.0f / 44100.0f);
    EXPECT_TRUE(rig.engine->applyPreferredBufferDuration());
    EXPECT_FLOAT_EQ(float(rig.device->requestedDurations.back()), 128.0f / 44100.0f * 1.001f);
    // The request came to 128 * 1.001, about 128.13 frames, and still settles at 128.
    EXPECT_EQ(rig.device->periodFrames(), 128u);
    EXPECT_EQ(rig.hosts->lengths.back(), 128u);
    EXPECT_EQ(rig.engine->getBufferLength(), 128u);
    EXPECT_TRUE(rig.engine->enabled());

    // Another user holds the duration: NO, and the engine runs on.
    rig.device->holdsBufferDuration = true;
    rig.engine->setPreferredBufferDuration(512.0f / 44100.0f);
    // The device stays at its old duration. The refusal is reported as false, the hosts hear of no
    // third length, and the engine must not be left disabled.
    EXPECT_FALSE(rig.engine->applyPreferredBufferDuration());
    EXPECT_TRUE(rig.engine->enabled());
    EXPECT_EQ(rig.hosts->lengths.size(), 2u);
}

TEST(SNEngine, OutputIsSilentAndFlaggedWhileIdleDisabledOrRestarting) {
    struct Case {
        const char* name;
        std::function<void(EngineRig&)> setUp;
        bool silent;
    } cases[] = {
        {"active", [](EngineRig&) {}, false},
        {"idle", [](EngineRig& r) { r.root->forceIdle(); }, true},
        {"disabled", [](EngineRig& r) { r.engine->setEnabled(false); }, true},
        {"restarting", [](EngineRig& r) { r.engine->setRestarting(true); }, true},
    };
    for (const Case& c : cases) {
        // A fresh rig for each state, so that one cannot carry over into the next.
        EngineRig rig;
        rig.startWithInput();
        c.setUp(rig);
        // Filled with 9 so that a block which is flagged as silent but not zeroed is noticed.
        std::vector<float> left(256, 9.0f), right(256, 9.0f);
        // The size of a buffer list depends on its number of buffers, so a list for two is laid
        // out in raw storage with the right alignment.
        alignas(platform::AudioBufferList) unsigned char storage[platform::AudioBufferList::byteSizeFor(2)];
        auto* list = reinterpret_cast<platform::AudioBufferList*>(storage);
        list->mNumberBuffers = 2;
        // One channel, 256 floats of 4 bytes, and the data.
        list->mBuffers[0] = {1, 256 * 4, left.data()};
        list->mBuffers[1] = {1, 256 * 4, right.data()};
        uint32_t flags = 0;
        platform::AudioTimeStamp ts;
        // Called directly and not through the device, which gives the test access to the action
        // flags.
        EXPECT_EQ(SNEngine::outputCallback(rig.engine.get(), &flags, &ts, 0, 256, list), platform::kNoErr);
        EXPECT_EQ((flags & platform::kAudioUnitRenderAction_OutputIsSilence) != 0, c.silent) << c.name;
        EXPECT_EQ(left[100], c.silent ? 0.0f : 0.5f) << c.name;
        EXPECT_EQ(right[255], c.silent ? 0.0f : 0.5f) << c.name;
        if (c.silent) {
            EXPECT_EQ(rig.engine->cpuLoadOutput(), 0.0f) << c.name;
        }
    }
}

// The load is render time divided by block time, so 9.7 ms of a 10 ms block is 0.97. The first
// block at that load sends a panic, and the two overloaded ones after it belong to the same
// episode. The 5 ms block ends the episode, so the next 9.7 ms sends the second panic. 9.699 ms
// stays just below the threshold.
TEST(SNEngine, ReachingALoadOf097SendsOnePanicPerOverloadEpisode) {
    EngineRig rig;
    rig.player->clock = &rig.clock;
    rig.startWithInput(false);
    // 441 frames at 44100 Hz: a 10 ms block.
    const struct {
        uint64_t nanos;
        int panics;
    } blocks[] = {{9'600'000, 0}, {9'700'000, 1}, {12'000'000, 1}, {9'700'000, 1},
                  {5'000'000, 1}, {9'700'000, 2}, {9'699'000, 2}};
    for (const auto& b : blocks) {
        rig.player->renderNanos = b.nanos;
        rig.device->renderCycle(441);
        EXPECT_EQ(rig.player->panics, b.panics) << b.nanos;
    }
    // The peak meter holds the highest load (at most 1) and restarts on each read.
    EXPECT_EQ(rig.engine->getCpuLoad(), 1.0f);
    // The read above returned the 12 ms block's 1.2, limited to 1, and cleared it. Now 2.5 of 10
    // ms gives 0.25; without the restart it would still be 1.
    rig.player->renderNanos = 2'500'000;
    rig.device->renderCycle(441);
    EXPECT_NEAR(rig.engine->getCpuLoad(), 0.25f, 1e-6f);
    EXPECT_EQ(SNEngine::loadOf(9'700'000, 441, 44100.0f), 0.97f);
}

// Channels are paired from the front: 0 and 1 go out as a stereo block with id 0, and the odd one
// left over as a mono block with id 2.
TEST(SNEngine, HardwareInputIsHandedOverInStereoPairsOnlyWhenNeeded) {
    EngineRig rig;
    rig.device->maxInputs = 3;
    rig.startWithInput();
    ASSERT_EQ(rig.engine->inputChannelCount(), 3u);
    // Each channel carries its own number, so the log shows which channel ended up where.
    const std::vector<std::vector<float>> input = {std::vector<float>(64, 1.0f), std::vector<float>(64, 2.0f),
                                                   std::vector<float>(64, 3.0f)};
    rig.device->renderCycle(64, input);
    EXPECT_TRUE(rig.recorder->blocks.empty()); // nobody records or monitors

    rig.recorder->on = true;
    rig.device->renderCycle(64, input);
    EXPECT_EQ(rig.recorder->blocks, (std::vector<std::string>{"0:0 stereo 1/2", "0:2 mono 3"}));

    rig.recorder->on = false;
    rig.recorder->blocks.clear();
    rig.monitor->setMetering(true, SNInputTypeHardware, 2, false); // a hardware entry needs the input
    rig.device->renderCycle(64, input);
    // Metering one channel is enough to have the whole input handed over, both blocks and not just
    // the metered one.
    EXPECT_EQ(rig.recorder->blocks.size(), 2u);
    float levels[2] = {0, 0};
    rig.monitor->getType(SNInputTypeHardware, 2, false, levels, nullptr);
    // The meter reads the constant fed to channel 2 and does not limit it to 1.
    EXPECT_EQ(levels[0], 3.0f);
}

// Goes through four stages: a sounding mic keeps the engine awake, a quiet one lets it idle, more
// quiet input leaves it idle, and a signal wakes it. The player is silent throughout, so the mic
// alone decides.
TEST(SNEngine, AMonitoredMicLetsTheEngineIdleInSilenceAndItsSignalWakesIt) {
    EngineRig rig;
    rig.player->silent = true;
    rig.startWithInput();
    auto bus = std::make_shared<SNBus>();
    rig.root->router().addBus(bus);
    rig.monitor->setMicMonitoringEnabled(true);
    // The monitor receives a bare pointer, so `bus` has to stay alive for the rest of the test.
    rig.monitor->setMonitoring(true, SNInputTypeHardware, 0, true, bus.get());
    rig.root->setIdle(false);
    // Quiet is not zero: 0.000001 is 120 dB below full scale and has to count as silence.
    const std::vector<std::vector<float>> quiet = {std::vector<float>(64, 0.000001f), std::vector<float>(64, 0.0f)};
    // The signal is in the second channel only, so looking at just the first channel of the pair
    // would miss it.
    const std::vector<std::vector<float>> voice = {std::vector<float>(64, 0.0f), std::vector<float>(64, 0.25f)};
    rig.device->renderCycle(64, voice);
    rig.root->setIdleCheckForced(true);
    rig.device->renderCycle(64, voice);
    EXPECT_FALSE(rig.root->idle()); // the mic sounds

    rig.root->setIdleCheckForced(true);
    rig.device->renderCycle(64, quiet);
    ASSERT_TRUE(rig.root->idle());
    // Taken once the engine is idle, so a block handed over during its sleep would change the
    // count.
    const size_t taken = rig.recorder->blocks.size();
    for (int i = 0; i < 20; ++i)
        rig.device->renderCycle(64, quiet);
    // A mistaken wake-up would arrive from another thread, so it gets 50 ms to show itself before
    // the check.
    platform::Thread::sleepFor(0.05);
    EXPECT_TRUE(rig.root->idle()); // quiet input leaves it asleep

    rig.device->renderCycle(64, voice);
    // The wake-up runs on a global queue, as late as the machine's load makes it.
    const auto deadline = testing::deadlineIn(10);
    while (rig.root->idle() && std::chrono::steady_clock::now() < deadline)
        platform::Thread::sleepFor(0.005);
    ASSERT_FALSE(rig.root->idle()) << "the mic's signal did not wake the engine in time";
    EXPECT_EQ(rig.recorder->blocks.size(), taken); // an idle engine drops the input
    // The first cycle awake is not heard as silence, though the input that woke it was dropped
    // (a wake-up that comes before the cycle's output would otherwise end at once).
    rig.device->renderCycle(64, quiet);
    EXPECT_FALSE(rig.root->idle()) << "the first cycle after the wake-up put the engine back to sleep";
    rig.device->renderCycle(64, voice);
    // One stereo block from each of the two cycles since the wake-up, the quiet one and the
    // sounding one.
    EXPECT_EQ(rig.recorder->blocks.size(), taken + 2);
}

// Each scope has its own rig. A new device makes the engine open again and take over 48000 Hz. A
// changed configuration makes it detect four outputs, and so two buses, and the lost input. A
// reason it does not handle, or a lost device while it is disabled, opens nothing.
TEST(SNEngine, RouteChangesRestartOrRedetectAsTheirReasonSays) {
    {
        EngineRig rig;
        // Observed from before the start, so a notice sent during start-up would be counted as
        // well.
        NoticeCount routeChanged("SNAudioRouteChanged"), rateChanged("SNSampleRateChanged");
        rig.startWithInput();
        const int opens = rig.device->opens;
        rig.device->setHardwareRate(48000); // headphones with their own clock
        rig.engine->sessionRouteChanged(platform::kAudioSessionRouteChangeNewDeviceAvailable);
        EXPECT_EQ(rig.engine->sampleRate(), 48000.0f);
        EXPECT_EQ(rig.root->router().sampleRate(), 48000.0f);
        EXPECT_TRUE(rig.engine->isAudioUnitRunning());
        EXPECT_FALSE(rig.root->idle());
        EXPECT_GT(rig.device->opens, opens);
        // The notices come from another thread, so the main loop runs for up to two seconds until
        // both have been counted.
        EXPECT_TRUE(platform::MainLoop::runUntil([&] { return routeChanged.count == 1 && rateChanged.count == 1; },
                                                 platform::Seconds(2)));
    }
    {
        EngineRig rig;
        NoticeCount formatChanged("SNInputFormatChanged");
        rig.startWithInput();
        rig.device->maxOutputs = 4;
        rig.device->maxInputs = 0;
        rig.engine->sessionRouteChanged(platform::kAudioSessionRouteChangeRouteConfigurationChange);
        EXPECT_EQ(rig.root->router().outputBusCount(), 2);
        EXPECT_EQ(rig.outputFormatChannels(), 4u);
        EXPECT_FALSE(rig.engine->inputAvailable());
        EXPECT_TRUE(rig.engine->isAudioUnitRunning());
        EXPECT_TRUE(platform::MainLoop::runUntil([&] { return formatChanged.count == 1; }, platform::Seconds(2)));
    }
    {
        EngineRig rig;
        rig.startWithInput();
        const int opens = rig.device->opens;
        rig.engine->sessionRouteChanged(3); // a category change: ignored
        rig.engine->setEnabled(false);      // offline: route changes wait
        rig.engine->sessionRouteChanged(platform::kAudioSessionRouteChangeOldDeviceUnavailable);
        EXPECT_EQ(rig.device->opens, opens);
        // Disabling silences the output but does not stop the audio unit.
        EXPECT_TRUE(rig.engine->isAudioUnitRunning());
    }
}

TEST(SNEngine, InterruptionsAndResetsArriveThroughTheSessionNotifications) {
    EngineRig rig;
    NoticeCount stopped("SNEngineStopped");
    rig.startWithInput();
    rig.device->interrupt(true);
    // The device's events take effect through the main loop, so nothing is checked before it has
    // been drained.
    platform::MainLoop::drain();
    EXPECT_FALSE(rig.engine->isAudioUnitRunning());
    EXPECT_TRUE(rig.root->idle());
    rig.device->interrupt(false);
    platform::MainLoop::drain();
    EXPECT_TRUE(rig.engine->isAudioUnitRunning());
    EXPECT_FALSE(rig.root->idle());

    rig.device->resetMediaServices();
    platform::MainLoop::drain();
    EXPECT_TRUE(rig.engine->isAudioUnitRunning());
    // One notice for the interruption and one for the reset of the media services.
    EXPECT_TRUE(platform::MainLoop::runUntil([&] { return stopped.count == 2; }, platform::Seconds(2)));

    rig.engine->setEnabled(false); // while disabled, interruptions are left alone
    // Called on the engine directly, so the result is due at once and no draining is needed.
    rig.engine->sessionInterruption(true);
    EXPECT_TRUE(rig.engine->isAudioUnitRunning());
}

TEST(SNEngine, ADeviceThatFailsToOpenGivesNoAndStartDoesNothing) {
    EngineRig rig;
    rig.device->failOpen = true;
    EXPECT_FALSE(rig.engine->initAudioSessionWithInput(true));
    // The flag has to come down after a failure too. The output is silenced while it is up, so a
    // later successful attempt would otherwise run without sound.
    EXPECT_FALSE(rig.engine->restarting());
    // There is no audio unit to start, and both start calls have to cope with that. The device
    // then has nothing to render.
    rig.engine->start();
    EXPECT_FALSE(rig.engine->isAudioUnitRunning());
    EXPECT_EQ(rig.engine->audioUnit(), nullptr);
    rig.root->startAudioEngine(); // no crash, no sound
    EXPECT_TRUE(rig.device->renderCycle(64).empty());

    // A later attempt on a working device succeeds.
    rig.device->failOpen = false;
    EXPECT_TRUE(rig.engine->initAudioSessionWithInput(true));
    rig.engine->start();
    EXPECT_TRUE(rig.engine->isAudioUnitRunning());
}

// The category with input is tried first. If it is refused, the session falls back to playback and
// the unit comes up with its input off; only when both are refused does the call fail.
TEST(SNEngine, ARefusedRecordingCategoryFallsBackToPlaybackWithoutInput) {
    struct Case {
        bool refuseInput, refusePlayback, ok, inputEnabled;
    } cases[] = {{false, false, true, true}, {true, false, true, false}, {true, true, false, false}};
    for (const Case& c : cases) {
        EngineRig rig;
        rig.device->refuseInputCategory = c.refuseInput;
        rig.device->refusePlaybackCategory = c.refusePlayback;
        EXPECT_EQ(rig.engine->initAudioSessionWithInput(true), c.ok);
        // After a failure there may be no unit, so the pointer is tested before it is used.
        // Element 1 is the input side of an I/O unit.
        EXPECT_EQ(rig.engine->audioUnit() && rig.engine->audioUnit()->isIOEnabled(1), c.inputEnabled);
    }
}

// The built-in mic with the built-in speaker or receiver counts as no headphones and keeps mic
// monitoring off. Another kind of port on either side, even an outside mic with the built-in
// speaker, turns it on.
TEST(SNEngine, MicMonitoringFollowsTheRoute) {
    using platform::AudioPortType;
    struct Case {
        AudioPortType input, output;
        bool headphones;
    } cases[] = {{AudioPortType::BuiltInMic, AudioPortType::BuiltInSpeaker, false},
                 {AudioPortType::BuiltInMic, AudioPortType::BuiltInReceiver, false},
                 {AudioPortType::BuiltInMic, AudioPortType::Other, true},
                 {AudioPortType::Other, AudioPortType::BuiltInSpeaker, true}};
    for (const Case& c : cases) {
        EngineRig rig;
        // Set before the start, so the engine has to read the route while it comes up; no route
        // change is reported in this test.
        rig.device->route = {{{c.input, "In"}}, {{c.output, "Out"}}};
        rig.startWithInput();
        EXPECT_EQ(rig.engine->areHeadphonesConnected(), c.headphones);
        EXPECT_EQ(rig.monitor->micMonitoringEnabled(), c.headphones);
        EXPECT_EQ(rig.engine->getInputPortNames(), std::vector<std::string>{"In"});
    }
}

// An allocation can wait for the heap's lock, and an audio callback that waits misses its
// deadline. Two files and a monitored pair are active so that the busy paths are the ones
// measured.
TEST(SNEngine, CallbacksAllocateNothingWhileRecordingAndMonitoring) {
    testing::TempHome home;
    // Runs without its disk loop, so nothing takes the recorded bytes away and the total at the
    // end can be counted.
    auto recorder = std::make_shared<SNRecorder>(false);
    EngineRig rig(recorder);
    rig.startWithInput();
    ASSERT_TRUE(recorder->addRecAudioFile((home.path() / "a.wav").string(), SNInputTypeHardware, 0, true, 44100, 24));
    ASSERT_TRUE(recorder->addRecAudioFile((home.path() / "b.wav").string(), SNInputTypeHardware, 1, false, 44100, 16));
    recorder->setRecording(true);
    recorder->armAllRecAudioFiles();
    auto bus = std::make_shared<SNBus>();
    rig.root->router().addBus(bus);
    rig.monitor->setMicMonitoringEnabled(true);
    rig.monitor->setMonitoring(true, SNInputTypeHardware, 0, true, bus.get());
    // Input and output belong to the test, so that the cycles need no containers of their own
    // while allocations are counted.
    std::vector<float> in0(256, 0.1f), in1(256, 0.2f), out0(256), out1(256);
    const float* input[2] = {in0.data(), in1.data()};
    float* output[2] = {out0.data(), out1.data()};
    // Run before counting begins because some things are built on first use, such as the constant
    // block in TimedPlayer.
    rig.device->renderCycleInto(256, input, output); // warm-up
    testing::ThreadAllocationCount count;
    for (int i = 0; i < 50; ++i)
        rig.device->renderCycleInto(256, input, output);
    EXPECT_EQ(count.total(), 0u);
    // 51 cycles with the warm-up, 256 frames, 2 channels and 3 bytes per 24-bit sample make 78336
    // bytes. This proves that the cycles without allocations really did record.
    EXPECT_EQ(recorder->getRetainedRecAudioFileAtIndex(0)->getBytesToWrite(), 51u * 256 * 2 * 3);
}

} // namespace
} // namespace tonaro
