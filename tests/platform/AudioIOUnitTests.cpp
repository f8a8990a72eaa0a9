/*
 * Runs AudioIOUnit on a ManualAudioDevice, where a period happens only when the test calls
 * renderCycle, so callbacks, time stamps and samples can be checked exactly. A session joins
 * device and unit: the unit is set up, initialised and started, and each cycle then goes through
 * the input callback, which pulls the recorded samples with render(), and the output callback.
 * Recorder notes this for the tests on one thread. The last test runs the cycles on a thread of
 * their own and uses PeriodWatch, whose counters are atomic. Settings go in before initialize(),
 * and start() also needs an active session.
 */
#include "platform/AudioIOUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioSession.h"
#include "platform/HostTime.h"
#include "platform/ManualAudioDevice.h"
#include "tests/support/LoadScale.h"

namespace {

using namespace platform;

AudioStreamBasicDescription floatFormat(uint32_t channels) {
    AudioStreamBasicDescription f;
    f.mSampleRate = 44100;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    // Without interleaving every channel has a buffer of its own, so a frame takes 4 bytes in each
    // buffer whatever the number of channels.
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = 32;
    return f;
}

/** Records the callbacks; the output callback writes channel c as c + 1, the input
    callback pulls the input into its own buffers. */
struct Recorder {
    // The input callback calls render() through it, so it has to be set before a period with input
    // runs.
    AudioIOUnit* unit = nullptr;
    std::vector<std::string> calls;
    std::vector<float> pulled[2];
    std::vector<AudioTimeStamp> stamps;
    // Starts as something other than kNoErr, so a test that finds kNoErr knows the pull took
    // place.
    OSStatus pullStatus = 1;

    // Callbacks are plain functions, hence static; the Recorder comes back through the context
    // pointer. The values c + 1 let a test tell which unit channel reached which device channel.
    static OSStatus output(void* ctx, uint32_t*, const AudioTimeStamp* ts, uint32_t bus, uint32_t frames,
                           AudioBufferList* data) {
        auto& r = *static_cast<Recorder*>(ctx);
        r.calls.push_back("output bus " + std::to_string(bus));
        r.stamps.push_back(*ts);
        for (uint32_t c = 0; c < data->mNumberBuffers; ++c) {
            EXPECT_EQ(data->mBuffers[c].mDataByteSize, frames * 4);
            auto* p = static_cast<float*>(data->mBuffers[c].mData);
            for (uint32_t i = 0; i < frames; ++i)
                p[i] = float(c + 1);
        }
        return kNoErr;
    }
    static OSStatus input(void* ctx, uint32_t* flags, const AudioTimeStamp* ts, uint32_t bus, uint32_t frames,
                          AudioBufferList* data) {
        auto& r = *static_cast<Recorder*>(ctx);
        r.calls.push_back("input bus " + std::to_string(bus));
        // The input callback is only told that input is ready. It gets no buffers and has to fetch
        // the samples itself.
        EXPECT_EQ(data, nullptr);
        // The list's buffers follow its header in memory, so it needs more room than the type
        // itself when there are two. The raw bytes are aligned as the type requires.
        alignas(AudioBufferList) unsigned char storage[AudioBufferList::byteSizeFor(2)];
        auto* list = reinterpret_cast<AudioBufferList*>(storage);
        list->mNumberBuffers = 2;
        for (int c = 0; c < 2; ++c) {
            // Filled with -1 so that a sample render() left alone differs from silence, which is
            // 0. The list offers room for 4096 frames, the slice maximum that build() sets.
            r.pulled[c].assign(4096, -1.0f);
            list->mBuffers[c] = {1, 4096 * 4, r.pulled[c].data()};
        }
        // The status is kept for the test, and the callback itself still answers kNoErr.
        r.pullStatus = r.unit->render(flags, ts, 1, frames, list);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(list->mBuffers[c].mDataByteSize, frames * 4); // shrunk to the period
            r.pulled[c].resize(frames);
        }
        return kNoErr;
    }
};

// The members are initialised in this order because each needs the one before: the session takes
// the device, and the unit takes the session.
struct UnitRig {
    std::shared_ptr<ManualAudioDevice> device = std::make_shared<ManualAudioDevice>();
    AudioSession session{device};
    std::unique_ptr<AudioIOUnit> unit = AudioIOUnit::create(session);
    Recorder rec;

    // Changes to the rig's device, session or channel map belong before this call, since it ends
    // with the unit running. The properties are set before initialize(), after which the unit
    // refuses them.
    void build(uint32_t outputs, bool input) {
        rec.unit = unit.get();
        session.setCategory(input ? AudioSessionCategory::PlayAndRecord : AudioSessionCategory::Playback);
        ASSERT_TRUE(session.setActive(true));
        unit->setMaximumFramesPerSlice(4096);
        unit->setEnableIO(AudioUnitScope::Input, kAudioIOUnitInputElement, input);
        // The input scope of the output element is the format the callback supplies; the output
        // scope of the input element, set next, is the format render() delivers.
        unit->setStreamFormat(AudioUnitScope::Input, kAudioIOUnitOutputElement, floatFormat(outputs));
        unit->setStreamFormat(AudioUnitScope::Output, kAudioIOUnitInputElement, floatFormat(2));
        unit->setRenderCallback(&Recorder::output, &rec);
        unit->setInputCallback(&Recorder::input, &rec);
        ASSERT_EQ(unit->initialize(), kNoErr);
        ASSERT_EQ(unit->start(), kNoErr);
    }
};

TEST(AudioIOUnit, EachPeriodRunsTheInputCallbackThenTheOutputCallback) {
    // Time stands still unless the test moves it. The first period is stamped 5000, and after 1000
    // nanoseconds the second is stamped 6000.
    ManualClock clock(5'000);
    setClockForTesting(&clock);
    UnitRig rig;
    rig.build(2, true);
    const auto out = rig.device->renderCycle(64, {std::vector<float>(64, 0.25f), std::vector<float>(64, -0.5f)});
    clock.advanceNanos(1000);
    rig.device->renderCycle(64);
    // The clock is a local, so the global pointer to it is cleared before any check can end the
    // test.
    setClockForTesting(nullptr);

    EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"input bus 1", "output bus 0", "input bus 1", "output bus 0"}));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0][10], 1.0f);
    EXPECT_EQ(out[1][10], 2.0f);
    EXPECT_EQ(rig.rec.pullStatus, kNoErr);
    ASSERT_EQ(rig.rec.stamps.size(), 2u);
    EXPECT_EQ(rig.rec.stamps[0].mHostTime, 5'000u);
    // Sample time counts the frames already played: 0 for the first period and 64 for the second.
    EXPECT_EQ(rig.rec.stamps[1].mSampleTime, 64.0);
    EXPECT_EQ(rig.rec.stamps[1].mHostTime, 6'000u);
}

TEST(AudioIOUnit, RenderDeliversTheInputAndSilenceForChannelsTheDeviceLacks) {
    UnitRig rig;
    // One device input, while the unit's format asks for two. The limit is set before build()
    // activates the session.
    rig.device->maxInputs = 1;
    rig.build(2, true);
    rig.device->renderCycle(32, {std::vector<float>(32, 0.75f)});
    ASSERT_EQ(rig.rec.pullStatus, kNoErr);
    EXPECT_EQ(rig.rec.pulled[0], std::vector<float>(32, 0.75f));
    // Zeros, not the -1 the buffer was filled with: render() writes silence into the missing
    // channel instead of skipping it.
    EXPECT_EQ(rig.rec.pulled[1], std::vector<float>(32, 0.0f));

    // Outside the input callback there is nothing to render.
    uint32_t flags = 0;
    float buffer[32];
    alignas(AudioBufferList) unsigned char storage[AudioBufferList::byteSizeFor(2)];
    auto* list = reinterpret_cast<AudioBufferList*>(storage);
    list->mNumberBuffers = 2;
    list->mBuffers[0] = {1, sizeof buffer, buffer};
    list->mBuffers[1] = {1, sizeof buffer, buffer};
    EXPECT_EQ(rig.unit->render(&flags, nullptr, 1, 32, list), kAudioUnitErr_CannotDoInCurrentContext);
}

TEST(AudioIOUnit, TheChannelMapRoutesUnitChannelsToDeviceChannels) {
    UnitRig rig;
    rig.device->maxOutputs = 4;
    rig.session.setPreferredOutputNumberOfChannels(4);
    // The position in the map is the device channel and the value the unit channel, with -1 for
    // none. Device channel 3 lies beyond the map's end and stays silent too. As unit channel 1
    // carries 2.0, device channel 0 plays 2.0.
    rig.unit->setOutputChannelMap({1, 0, -1}); // device 0 plays unit 1, device 1 unit 0, 2 and 3 silent
    rig.build(2, false);
    const auto out = rig.device->renderCycle(16);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0][0], 2.0f);
    EXPECT_EQ(out[1][0], 1.0f);
    EXPECT_EQ(out[2][0], 0.0f);
    EXPECT_EQ(out[3][0], 0.0f);
    EXPECT_EQ(rig.unit->hardwareChannelCount(AudioUnitScope::Output, kAudioIOUnitOutputElement), 4u);
}

TEST(AudioIOUnit, PropertiesChangeOnlyWhileUninitialisedAndStartNeedsAnActiveSession) {
    UnitRig rig;
    // The order of the calls matters here: each check meets the unit in the state the previous
    // lines left, from not initialised, to initialised without an active session, to running.
    EXPECT_EQ(rig.unit->start(), kAudioUnitErr_Uninitialized);
    AudioStreamBasicDescription interleaved = floatFormat(2);
    interleaved.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    EXPECT_EQ(rig.unit->setStreamFormat(AudioUnitScope::Input, 0, interleaved), kAudioUnitErr_FormatNotSupported);
    // For the output element the client sets the input scope; its output scope is refused with a
    // different error than a bad format.
    EXPECT_EQ(rig.unit->setStreamFormat(AudioUnitScope::Output, 0, floatFormat(2)), kAudioUnitErr_InvalidElement);
    ASSERT_EQ(rig.unit->initialize(), kNoErr);
    EXPECT_EQ(rig.unit->setStreamFormat(AudioUnitScope::Input, 0, floatFormat(2)), kAudioUnitErr_Initialized);
    EXPECT_EQ(rig.unit->setOutputChannelMap({0, 1}), kAudioUnitErr_Initialized);
    EXPECT_EQ(rig.unit->start(), kAudioUnitErr_NoConnection); // session not active
    ASSERT_TRUE(rig.session.setActive(true));
    EXPECT_EQ(rig.unit->start(), kNoErr);
    EXPECT_TRUE(rig.unit->isRunning());
    rig.session.setActive(false); // closing the device ends the stream
    EXPECT_FALSE(rig.unit->isRunning());
}

TEST(AudioIOUnit, PeriodsLongerThanASliceAreSilentWithoutCallbacks) {
    UnitRig rig;
    // Set up by hand and not with build(), which would allow slices of 4096 frames. Here the limit
    // is 256 and the period has 512.
    rig.rec.unit = rig.unit.get();
    rig.unit->setMaximumFramesPerSlice(256);
    rig.unit->setRenderCallback(&Recorder::output, &rig.rec);
    rig.unit->initialize();
    rig.session.setActive(true);
    rig.unit->start();
    const auto out = rig.device->renderCycle(512);
    EXPECT_TRUE(rig.rec.calls.empty());
    // The whole buffer is zero, including the first 256 frames: a period that is too long is not
    // played in part.
    EXPECT_EQ(out[0], std::vector<float>(512, 0.0f));
}

/** Callbacks for a unit the hardware thread drives: they count the periods, pull the input,
    and count the periods still running once stop() returned. */
struct PeriodWatch {
    AudioIOUnit* unit = nullptr; // set before each start
    // The counters and the flag are atomic because the hardware thread's callbacks and the main
    // thread use them at the same time.
    std::atomic<int> periods{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> runningAfterStop{0};

    static OSStatus output(void* ctx, uint32_t*, const AudioTimeStamp*, uint32_t, uint32_t frames,
                           AudioBufferList* data) {
        auto& w = *static_cast<PeriodWatch*>(ctx);
        for (uint32_t c = 0; c < data->mNumberBuffers; ++c)
            std::fill_n(static_cast<float*>(data->mBuffers[c].mData), frames, float(c + 1));
        w.periods.fetch_add(1);
        // `stopped` is set only after stop() has returned, so a period that gets here with the
        // flag set ran longer than it may.
        if (w.stopped.load()) w.runningAfterStop.fetch_add(1);
        return kNoErr;
    }
    static OSStatus input(void* ctx, uint32_t* flags, const AudioTimeStamp* ts, uint32_t bus, uint32_t frames,
                          AudioBufferList*) {
        auto& w = *static_cast<PeriodWatch*>(ctx);
        std::vector<float> left(frames), right(frames);
        alignas(AudioBufferList) unsigned char storage[AudioBufferList::byteSizeFor(2)];
        auto* list = reinterpret_cast<AudioBufferList*>(storage);
        list->mNumberBuffers = 2;
        list->mBuffers[0] = {1, frames * 4, left.data()};
        list->mBuffers[1] = {1, frames * 4, right.data()};
        // Pulls with the time stamp, bus and frame count it was given and passes render()'s status
        // on.
        return w.unit->render(flags, ts, bus, frames, list);
    }
};

// The hardware runs its periods on a thread of its own while the main thread builds units,
// starts them, changes the stream's channels under them and stops and destroys them again:
// a period runs only for a started unit that is built whole, with the stream's settings of
// one moment (ThreadSanitizer tells otherwise), and none still runs once stop() returned.
TEST(AudioIOUnit, PeriodsOnTheHardwareThreadSeeOnlyWholeStartedUnitsAndSettings) {
    auto device = std::make_shared<ManualAudioDevice>();
    device->maxOutputs = 4;
    AudioSession session{device};
    session.setCategory(AudioSessionCategory::PlayAndRecord);
    ASSERT_TRUE(session.setActive(true));

    std::atomic<bool> done{false};
    std::thread hardware([&] {
        while (!done.load()) {
            // Offers one input channel while the unit is set up for two, and goes on between
            // rounds when no unit is started.
            device->renderCycle(64, {std::vector<float>(64, 0.5f)});
            std::this_thread::yield();
        }
    });

    PeriodWatch watch;
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        std::unique_ptr<AudioIOUnit> unit = AudioIOUnit::create(session);
        watch.unit = unit.get();
        // Cleared before the new unit starts, or its regular periods would count as running after
        // a stop.
        watch.stopped.store(false);
        unit->setMaximumFramesPerSlice(4096);
        unit->setEnableIO(AudioUnitScope::Input, kAudioIOUnitInputElement, true);
        unit->setStreamFormat(AudioUnitScope::Input, kAudioIOUnitOutputElement, floatFormat(2));
        unit->setStreamFormat(AudioUnitScope::Output, kAudioIOUnitInputElement, floatFormat(2));
        unit->setRenderCallback(&PeriodWatch::output, &watch);
        unit->setInputCallback(&PeriodWatch::input, &watch);
        ASSERT_EQ(unit->initialize(), kNoErr);
        ASSERT_EQ(unit->start(), kNoErr);
        // Changes the running stream to 4 outputs and 2 inputs, then to 2 outputs and 1 input.
        for (uint32_t channels : {4u, 2u}) {
            session.setPreferredOutputNumberOfChannels(channels);
            session.setPreferredInputNumberOfChannels(channels / 2);
            const int seen = watch.periods.load();
            const auto deadline = tonaro::testing::deadlineIn(10);
            // Two periods are awaited because the first counted may have begun before the change;
            // the second began after it. The deadline turns a stream that stands still into a
            // failed check instead of an endless wait.
            while (watch.periods.load() < seen + 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            ASSERT_GE(watch.periods.load(), seen + 2) << "round " << round << ": the started unit ran no periods";
        }
        // The flag is raised after stop() returns and before the unit is destroyed. Raised
        // earlier, it would count a period that stop() is still rightly waiting for.
        unit->stop();
        watch.stopped.store(true);
        unit.reset();
    }
    done.store(true);
    // Once the thread is joined no callback can run, so the count read below is final.
    hardware.join();

    EXPECT_EQ(watch.runningAfterStop.load(), 0);
}

} // namespace
