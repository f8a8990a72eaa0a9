/*
 * Drives AudioSession against a scripted device, then times NullAudioDevice and probes the SDL and
 * default back ends. A session test builds its own SessionRig, sets flags on the manual device,
 * calls the session and reads the outcome from both sides. Hardware events travel the other way:
 * the device raises them, the session posts them, and observers hear them once the main loop is
 * drained. The NullAudioDevice tests open, start, sleep and stop, then judge the counts that a
 * client gathered on the device's thread.
 */
#include "platform/AudioSession.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "platform/ManualAudioDevice.h"
#include "platform/NotificationCenter.h"
#include "platform/NullAudioDevice.h"
#include "platform/RunLoop.h"
#include "platform/SdlAudioDevice.h"

namespace {

using namespace platform;

// The device comes first because members are built in declaration order and the session is built
// from it. The rig keeps its own pointer so that a test can change the device behind the session's
// back.
struct SessionRig {
    std::shared_ptr<ManualAudioDevice> device = std::make_shared<ManualAudioDevice>();
    AudioSession session{device};
};

TEST(AudioSession, CategoryTheDeviceRefusesKeepsTheOldOne) {
    SessionRig rig;
    rig.device->refuseInputCategory = true;
    EXPECT_FALSE(rig.session.setCategory(AudioSessionCategory::PlayAndRecord, kAudioSessionOptionAllowBluetooth));
    // Playback was never set here, so this also pins it as the category a new session starts with.
    EXPECT_EQ(rig.session.category(), AudioSessionCategory::Playback);
    // The refusal flag still stands, but it concerns input categories only. Playback is accepted,
    // and its new options are stored although the category stays the same.
    EXPECT_TRUE(rig.session.setCategory(AudioSessionCategory::Playback, kAudioSessionOptionMixWithOthers));
    EXPECT_EQ(rig.session.categoryOptions(), kAudioSessionOptionMixWithOthers);
}

TEST(AudioSession, ActivationOpensTheDeviceWithThePreferencesAndInputOnlyForRecording) {
    SessionRig rig;
    rig.device->maxOutputs = 8;
    rig.device->maxInputs = 4;
    rig.session.setPreferredSampleRate(48000);
    // The duration is in seconds: 512 frames at 48000 Hz, about 10.67 ms. Written as a quotient,
    // it can be compared exactly after activation.
    rig.session.setPreferredIOBufferDuration(512.0 / 48000);
    ASSERT_TRUE(rig.session.setActive(true));
    EXPECT_TRUE(rig.session.isActive());
    EXPECT_EQ(rig.session.sampleRate(), 48000);
    EXPECT_DOUBLE_EQ(rig.session.ioBufferDuration(), 512.0 / 48000);
    EXPECT_EQ(rig.session.outputNumberOfChannels(), 2u); // the default where the device has two
    EXPECT_EQ(rig.session.inputNumberOfChannels(), 0u);  // playback category

    // The session is still active, so the new category has to take effect without another
    // setActive. Input goes from 0 to 2 channels, a default rather than the device's limit of 4.
    rig.session.setCategory(AudioSessionCategory::PlayAndRecord);
    EXPECT_EQ(rig.session.inputNumberOfChannels(), 2u);
    EXPECT_TRUE(rig.session.setPreferredOutputNumberOfChannels(8));
    EXPECT_TRUE(rig.session.setPreferredInputNumberOfChannels(4));
    EXPECT_EQ(rig.session.outputNumberOfChannels(), 8u);
    EXPECT_EQ(rig.session.inputNumberOfChannels(), 4u);
    // 9 is one above the device's 8 outputs. Zero inputs are refused even though 4 would be
    // allowed, so a count must lie between 1 and the device's maximum.
    EXPECT_FALSE(rig.session.setPreferredOutputNumberOfChannels(9));
    EXPECT_FALSE(rig.session.setPreferredInputNumberOfChannels(0));

    EXPECT_TRUE(rig.session.setActive(false));
    // Deactivation must close the device itself, not just clear the session's flag.
    EXPECT_FALSE(rig.device->isOpen());
}

TEST(AudioSession, ADeviceThatFailsToOpenLeavesTheSessionInactive) {
    SessionRig rig;
    rig.device->failOpen = true;
    EXPECT_FALSE(rig.session.setActive(true));
    EXPECT_FALSE(rig.session.isActive());
    EXPECT_TRUE(rig.session.setActive(false)); // deactivation always succeeds
}

TEST(AudioSession, RepeatedRateRequestsReachTheDeviceEachTime) {
    SessionRig rig;
    // The rates the device really settles on, one for each request in turn, whatever was asked
    // for. The first 44100 ends at 88200 and the second at 48000.
    rig.device->settleRates = {88200, 48000};
    rig.session.setPreferredSampleRate(44100);
    rig.session.setActive(true);
    EXPECT_EQ(rig.session.sampleRate(), 88200);
    // The same value again. A session that skipped unchanged preferences would stay at 88200 and
    // leave only one entry in requestedRates.
    rig.session.setPreferredSampleRate(44100);
    EXPECT_EQ(rig.session.sampleRate(), 48000);
    // Two entries for three calls: the first preference and the activation make one request
    // between them, the repeated preference makes the other.
    EXPECT_EQ(rig.device->requestedRates, (std::vector<double>{44100, 44100}));
}

TEST(AudioSession, HardwareEventsArePostedOnTheMainQueueWithTheSessionAsSender) {
    SessionRig rig;
    std::vector<std::string> seen;
    std::vector<int64_t> values;
    // The center is shared by the whole process, so the observers name this session as sender and
    // do not hear others.
    auto& center = NotificationCenter::defaultCenter();
    auto t1 = center.observe(kAudioSessionInterruptionNotification, &rig.session, [&](const Notification& n) {
        seen.push_back(n.name);
        // The fallback of -1 is not among the expected values, so a notification that lacks its
        // key fails the comparison below.
        values.push_back(n.userInfo.intValue(kAudioSessionInterruptionTypeKey, -1));
    });
    auto t2 = center.observe(kAudioSessionRouteChangeNotification, &rig.session, [&](const Notification& n) {
        seen.push_back(n.name);
        values.push_back(n.userInfo.intValue(kAudioSessionRouteChangeReasonKey, -1));
    });
    auto t3 = center.observe(kAudioSessionMediaServicesWereResetNotification, &rig.session,
                             [&](const Notification& n) { seen.push_back(n.name); });
    rig.device->interrupt(true);
    rig.device->changeRoute(kAudioSessionRouteChangeOldDeviceUnavailable);
    rig.device->interrupt(false);
    rig.device->resetMediaServices();
    EXPECT_TRUE(seen.empty()); // delivered by the main loop, not on the device's thread
    // Runs what the four device calls queued. Without it the handlers would not have run by the
    // time the lists are compared.
    MainLoop::drain();
    EXPECT_EQ(seen, (std::vector<std::string>{kAudioSessionInterruptionNotification,
                                              kAudioSessionRouteChangeNotification,
                                              kAudioSessionInterruptionNotification,
                                              kAudioSessionMediaServicesWereResetNotification}));
    // Interruption began (1), route change reason (2), interruption ended (0). The reset handler
    // records only its name, hence three values for four names.
    EXPECT_EQ(values, (std::vector<int64_t>{1, 2, 0}));
}

TEST(AudioSession, InputGainIsSetOnlyWhereTheDeviceAllowsIt) {
    SessionRig rig;
    EXPECT_FALSE(rig.session.setInputGain(0.5f));
    // A refused gain leaves the old value in place, here the initial 1.0.
    EXPECT_EQ(rig.session.inputGain(), 1.0f);
    // Changed after the session was built and had already refused once, so the answer must not be
    // remembered from the first call.
    rig.device->inputGainSettable = true;
    EXPECT_TRUE(rig.session.setInputGain(0.5f));
    EXPECT_EQ(rig.session.inputGain(), 0.5f);
}

TEST(NullAudioDevice, PacesTheClientInRealTime) {
    auto device = std::make_shared<NullAudioDevice>();
    AudioDeviceRequest request;
    request.sampleRate = 48000;
    request.ioBufferDuration = 480.0 / 48000; // 10 ms
    request.inputChannels = 2;
    // The counts are atomic because deviceCycle runs on the device's thread while the test reads
    // them.
    struct Counter : AudioDeviceClient {
        std::atomic<int> cycles{0};
        std::atomic<uint32_t> frames{0};
        void deviceCycle(uint32_t n, const AudioTimeStamp&, const float* const*, uint32_t, float* const* out,
                         uint32_t outs) override {
            // One nonzero sample in each output channel keeps the period from being silent. The
            // device may sleep through silent periods, which would upset the count expected here.
            for (uint32_t c = 0; c < outs; ++c)
                out[c][0] = 1.0f;
            frames = n;
            ++cycles;
        }
    } client;
    ASSERT_TRUE(device->open(request));
    ASSERT_TRUE(device->startStream(&client));
    std::this_thread::sleep_for(std::chrono::milliseconds(105));
    // The client is a local that the device reaches through a plain pointer, so the stream has to
    // stop before this scope ends.
    device->stopStream();
    const int cycles = client.cycles;
    EXPECT_GE(cycles, 3); // 10 expected; loose for loaded machines
    EXPECT_LE(cycles, 16);
    EXPECT_EQ(client.frames, 480u);
    // Three periods long, so a stream that was still running would raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(client.cycles, cycles); // stopped means stopped
}

TEST(NullAudioDevice, SilentOutputLetsItSleepThroughPeriodsButKeepTheirPace) {
    auto device = std::make_shared<NullAudioDevice>();
    AudioDeviceRequest request;
    request.sampleRate = 48000;
    request.ioBufferDuration = 240.0 / 48000; // 5 ms
    // Leaves the output buffers unwritten, which the device is to take as silence. The last time
    // is a plain member because only deviceCycle touches it.
    struct Silent : AudioDeviceClient {
        std::atomic<int> cycles{0};
        std::atomic<int> longGaps{0}; // periods the thread slept through
        std::chrono::steady_clock::time_point last{};
        void deviceCycle(uint32_t, const AudioTimeStamp&, const float* const*, uint32_t, float* const*,
                         uint32_t) override {
            const auto now = std::chrono::steady_clock::now();
            // The first call has no earlier time to measure from, so it is left out. With 5 ms
            // periods, a gap above 20 ms means that the thread slept through several: 5 ms is not
            // counted, 40 ms is.
            if (cycles++ > 0 && now - last > std::chrono::milliseconds(20)) ++longGaps;
            last = now;
        }
    } client;
    ASSERT_TRUE(device->open(request));
    ASSERT_TRUE(device->startStream(&client));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    device->stopStream();
    EXPECT_GE(client.cycles, 60); // 120 expected: the periods it slept through ran after the sleep
    // The upper bound shows that catching up after a sleep does not run more periods than time has
    // passed for, with half as many again as slack.
    EXPECT_LE(client.cycles, 180);
    EXPECT_GE(client.longGaps, 3);
}

TEST(SdlAudioDevice, AProbeThatFindsNoSoundCardLeavesSdlAudioStopped) {
    // A running audio subsystem keeps a thread that looks for devices ten times a second.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio runs already";
    if (SdlAudioDevice::playbackDeviceOpens()) {
        // The probe succeeded, so the audio subsystem is shut down before skipping and later tests
        // do not inherit it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "a sound card opens here";
    }
    // SDL_WasInit returns the bits of the asked subsystems that are running, so 0 means that audio
    // is stopped.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDevice, TonaroAudioChoosesTheBackEnd) {
    ::setenv("TONARO_AUDIO", "null", 1);
    // The variable has to be set before the device is created. A mismatch here does not end the
    // test, so the variable is still removed afterwards.
    EXPECT_EQ(createDefaultAudioDevice()->backendName(), "null");
    ::unsetenv("TONARO_AUDIO");
}

} // namespace
