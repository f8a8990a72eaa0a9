// The shell unit's render block over the real equaliser: status codes, pass-through, the cycle split
// at scheduled events, MIDI, the silence tail and the equaliser's sound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/audiounit/ShellAudioTypes.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"
#include "tests/hostrel/audiounit/UnitCycle.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace tonaro::shellaudio;

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::QuarviAudioUnit;
using tonaro::testing::GainAt;
using tonaro::testing::RenderDriver;
using tonaro::testing::ShellUnitTest;
using tonaro::testing::Sine;

using QuarviAudioUnitRender = ShellUnitTest;

// Each row names the one thing that differs from a working cycle. The first row is the control
// that shows the common set-up renders.
TEST_F(QuarviAudioUnitRender, StatusCodes) {
    struct Case {
        const char* name;
        std::function<void(QuarviAudioUnit&, RenderDriver&)> prepare;
        uint32_t frames;
        int64_t bus;
        bool withPull;
        OSStatus expected;
    };
    // The limit is tested at its edge: 512 frames are rendered elsewhere with the same set-up, so
    // 513 is one too many. The pull block's own -50 must come back unchanged, not be replaced by a
    // general code.
    const Case cases[] = {
        {"renders", [](auto&, auto&) {}, 256, 0, true, 0},
        {"too many frames", [](auto&, auto&) {}, 513, 0, true, kAudioUnitErr_TooManyFramesToProcess},
        {"output bus 1", [](auto&, auto&) {}, 256, 1, true, kAudioUnitErr_InvalidElement},
        {"no pull block", [](auto&, auto&) {}, 256, 0, false, kAudioUnitErr_NoConnection},
        {"input disabled", [](auto& u, auto&) { u.inputBusses()[0].enabled = false; }, 256, 0, true,
         kAudioUnitErr_NoConnection},
        {"pull fails", [](auto&, auto& d) { d.pullStatus = -50; }, 256, 0, true, -50},
        {"torn down", [](auto& u, auto&) { u.teardown(); }, 256, 0, true, QuarviAudioUnit::kNotInitialized},
    };
    const auto signal = Sine(2, 48000, 1000.0, 0.02);
    for (const Case& c : cases) {
        // A new unit for each case, because some preparations leave it unusable, such as the
        // teardown or the disabled input bus.
        auto unit = running("EQ2S");
        ASSERT_NE(unit, nullptr) << c.name;
        RenderDriver driver(*unit, 2);
        // Runs after the resources are allocated and the driver exists, so the change meets a unit
        // that was ready to render.
        c.prepare(*unit, driver);
        std::vector<std::vector<float>> out;
        EXPECT_EQ(driver.cycle(signal, 0, c.frames, out, false, nullptr, c.bus, c.withPull), c.expected) << c.name;
    }
}

// Both routes must return success and the input bit for bit. A rate the plug-in can't handle is no
// render error.
TEST_F(QuarviAudioUnitRender, BypassAndAnUnsupportedRatePassTheInputThrough) {
    const auto signal = Sine(2, 48000, 700.0, 0.02);
    // In place, input and output share buffers, so passing through must work both with and without
    // a copy.
    for (const bool inPlace : {false, true}) {
        auto bypassed = running("EQ2S");
        ASSERT_NE(bypassed, nullptr);
        bypassed->setShouldBypassEffect(true);
        auto fast = running("EQ2S", 192000); // above the description's 96000
        ASSERT_NE(fast, nullptr);
        EXPECT_TRUE(fast->sampleRateIsUnsupported());
        for (QuarviAudioUnit* unit : {bypassed.get(), fast.get()}) {
            RenderDriver driver(*unit, 2);
            std::vector<std::vector<float>> out;
            ASSERT_EQ(driver.cycle(signal, 0, 256, out, inPlace), 0);
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(out[c], std::vector<float>(signal[c].begin(), signal[c].begin() + 256)) << inPlace;
        }
        // The flag follows the rate of each allocation.
        fast->deallocateRenderResources();
        // Input and output both get the new rate while the resources are released; the flag is
        // worked out again by the allocation that follows.
        fast->setBusFormat(true, 0, 48000, 2);
        fast->setBusFormat(false, 0, 48000, 2);
        ASSERT_TRUE(fast->allocateRenderResources());
        EXPECT_FALSE(fast->sampleRateIsUnsupported());
    }
}

// The shell info keeps what the last segment was given, so that segment is what the table
// describes.
TEST_F(QuarviAudioUnitRender, ACycleIsSplitAtItsScheduledEvents) {
    struct Case {
        const char* name;
        std::vector<int64_t> times;
        int32_t lastSegmentFrames;
        uint32_t lastSegmentEvents;
    };
    // Events at 40 and 100 cut 256 frames into 40, 60 and 156, and the last segment carries one
    // event. Two events at 100 make a single cut, and both go with the 156 frames. A time of
    // 100000 is held to frame 255, which leaves a last segment of one frame.
    const Case cases[] = {
        {"none", {}, 256, 0},
        {"at frame 0: no empty segment", {0}, 256, 1},
        {"one inside", {100}, 156, 1},
        {"two at one time", {100, 100}, 156, 2},
        {"two times", {40, 100}, 156, 1},
        {"past the cycle: its last frame", {100000}, 1, 1},
    };
    const auto signal = Sine(2, 48000, 1000.0, 0.02);
    for (const Case& c : cases) {
        auto unit = running("EQ2S");
        ASSERT_NE(unit, nullptr);
        unit->kernel.m_bIsMidiRealtime = true;
        // A note-on for the fifth MIDI channel: status 0x90 plus channel index 4, then key 60 and
        // velocity 100.
        const uint8_t note[3] = {0x94, 60, 100};
        // Event times are sample times, not offsets. They equal frame numbers here because the
        // cycle starts at sample 0.
        for (const int64_t time : c.times) unit->scheduleMIDIEventBlock()(time, 0, 3, note);
        RenderDriver driver(*unit, 2);
        std::vector<std::vector<float>> out;
        ASSERT_EQ(driver.cycle(signal, 0, 256, out), 0) << c.name;
        EXPECT_EQ(unit->getShellInfo()->NumInpSampUsed, c.lastSegmentFrames) << c.name;
        EXPECT_EQ(unit->getShellInfo()->lRTMIDIEventsCount, c.lastSegmentEvents) << c.name;
    }
}

// A change is measured against the tempo last sent, not against all tempos seen: the return to 120
// at the end is sent again.
TEST_F(QuarviAudioUnitRender, ATempoListenerHearsOfEachTempoChangeOnce) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    unit->kernel.m_bIsTempoListener = true;
    double tempo = 120;
    // The lambda holds the local tempo by reference, so assigning it in the loop changes what the
    // next cycle reads. Outputs are optional, hence the null checks.
    unit->kernel.m_musicalContextBlock = [&tempo](double* t, double*, int64_t*, double* beat, int64_t*, double*) {
        if (t) *t = tempo;
        if (beat) *beat = 0;
        return true;
    };
    // Each cycle is split in three segments, each of which asks for the tempo.
    unit->kernel.m_bIsMidiRealtime = true;
    const uint8_t note[3] = {0x94, 60, 100};
    qr::cALGORITHM& algorithm = *unit->kernel.m_pluginProxy.GetPluginInstance()->m_algorithm;
    constexpr double kNotSent = 0;
    const auto signal = Sine(2, 48000, 1000.0, 0.02);
    RenderDriver driver(*unit, 2);
    struct Cycle {
        double tempo;
        bool sent;
    };
    const Cycle cycles[] = {{120, true}, {120, false}, {120, false}, {90, true}, {90, false}, {90, false}, {120, true}};
    std::size_t position = 0;
    for (const Cycle& c : cycles) {
        tempo = c.tempo;
        // Overwrites what the algorithm last heard with 0, a tempo no cycle uses. Whatever differs
        // from 0 after the cycle was therefore sent during it.
        algorithm.SetMusicInfo({-1.0f, kNotSent, -1.0f, -1.0f});
        // The times move on with the cycle's position. In the second cycle, 296 and 356 again cut
        // it into 40, 60 and 156 frames.
        unit->scheduleMIDIEventBlock()(position + 40, 0, 3, note);
        unit->scheduleMIDIEventBlock()(position + 100, 0, 3, note);
        std::vector<std::vector<float>> out;
        ASSERT_EQ(driver.cycle(signal, position, 256, out), 0);
        position += 256;
        const double heard = algorithm.GetMusicInfo().fTempo;
        EXPECT_EQ(heard != kNotSent, c.sent) << "at " << c.tempo << " bpm";
        if (c.sent) EXPECT_EQ(heard, c.tempo);
    }
}

// The message that must be dropped is scheduled first, so if it got through it would take slot 0,
// where the first note is checked below.
TEST_F(QuarviAudioUnitRender, OnlyThreeByteChannelMessagesReachThePluginUpToTheCap) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    unit->kernel.m_bIsMidiRealtime = true;
    const uint8_t program[2] = {0xC3, 7};
    const uint8_t note[3] = {0x95, 64, 90};
    unit->scheduleMIDIEventBlock()(0, 0, 2, program);
    // More notes than the cap, all at one time, so they fall into a single segment and compete for
    // the same event array.
    for (int i = 0; i < 120; ++i) unit->scheduleMIDIEventBlock()(0, 0, 3, note);
    RenderDriver driver(*unit, 2);
    std::vector<std::vector<float>> out;
    ASSERT_EQ(driver.cycle(Sine(2, 48000, 1000.0, 0.01), 0, 128, out), 0);
    EXPECT_EQ(unit->getShellInfo()->lRTMIDIEventsCount, tonaro::QuarviAudioUnitKernel::kMaxRTMIDIEvents);
    const auto& first = unit->kernel.m_RTMIDIEvents[0];
    // The status byte 0x95 is split up: its low half becomes the channel, 5, counted from zero,
    // and the event data keeps 0x90 with the channel bits cleared.
    EXPECT_EQ(first.m_Channel, 5);
    EXPECT_EQ(first.m_Type, 2u);
    EXPECT_EQ(first.m_EventData[0], 0x90);
    EXPECT_EQ(first.m_EventData[1], 64);
    EXPECT_EQ(first.m_Leading, 1);
}

// The flag works both ways: set on entry it says the input is silent, and on return it says the
// output is. While the tail is processed it must come back cleared.
TEST_F(QuarviAudioUnitRender, FlaggedSilenceIsProcessedForTheTailThenZeroed) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    RenderDriver driver(*unit, 2);
    const auto signal = Sine(2, 48000, 1000.0, 0.01);
    std::vector<std::vector<float>> out;
    std::size_t processed = 0;
    // The bound of 2000 cycles is about twice what the tail needs, so a unit that never goes
    // silent ends the loop and fails on the total.
    for (int cycle = 0; cycle < 2000; ++cycle) {
        // Set afresh each time, since the previous cycle cleared it.
        uint32_t flags = kAudioUnitRenderAction_OutputIsSilence;
        ASSERT_EQ(driver.cycle(signal, 0, 512, out, false, &flags), 0);
        if ((flags & kAudioUnitRenderAction_OutputIsSilence) != 0) {
            // The samples pulled are a real sine despite the flag, so zeros here were written by
            // the unit and not passed on from the input.
            EXPECT_EQ(out[0], std::vector<float>(512, 0.0f));
            break;
        }
        processed += 512;
    }
    // Ten seconds at 48 kHz, rounded up to whole cycles.
    EXPECT_EQ(processed, 480256u);
}

TEST_F(QuarviAudioUnitRender, TheRenderBlockAllocatesNothing) {
    auto unit = running("EQAS", 48000, 256);
    ASSERT_NE(unit, nullptr);
    unit->kernel.m_bIsMidiRealtime = true;
    // The blocks are fetched once, before the loop, so whatever making them costs stays outside
    // the count.
    const platform::AUScheduleMIDIEventBlock schedule = unit->scheduleMIDIEventBlock();
    const platform::AUScheduleParameterBlock parameters = unit->scheduleParameterBlock();
    tonaro::testing::UnitCycle cycle(*unit, 2, 256, 48000);
    const uint8_t note[3] = {0x90, 60, 100};
    std::size_t allocations = 0;
    for (int i = 0; i < 10000; ++i) {
        // Sixteen notes from frame 0 to 240 and a parameter event at frame 8 give the cycle many
        // cuts, so the splitting and event paths are covered as well as plain processing.
        for (int e = 0; e < 16; ++e) schedule(e * 16, 0, 3, note);
        parameters(8, 0, 0, 0.5f);
        // Counting starts after the scheduling and covers this thread's render call alone. Moving
        // it above the schedule calls would count their work too.
        const tonaro::testing::ThreadAllocationCount count;
        ASSERT_EQ(cycle.render(), 0);
        allocations += count.total();
    }
    EXPECT_EQ(allocations, 0u);
    unit->flushParameterEvents();
}

/** Sets a band parameter as the plug-in's own editor does; its chain runs in the unit's process memory. */
void SetBand(QuarviAudioUnit& unit, int channel, int band, P::EBandRole role, double value) {
    qr::ZCPluginInstanceProxy& proxy = unit.kernel.m_pluginProxy;
    const unsigned long index = P::Band(channel, band, role);
    // UpdatePar takes a control state, not decibels or hertz, so the real-world value is converted
    // and then rounded to the nearest whole state.
    const double state = proxy.GetPluginInstance()->m_algorithm->RealWorldToState(index, value);
    qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
    // A failed assertion leaves just this helper, not the calling test, which would go on with the
    // band unchanged.
    ASSERT_EQ(proxy.UpdatePar(unsigned(index), int(std::lround(state)), &chain), 0);
    ASSERT_NE(chain, nullptr);
    // The update only prepares the coefficients; executing the chain puts them into the process
    // memory. The chain is disposed of afterwards, as it is read here.
    unit.kernel.m_processMemory.ExecuteAndSwitchCoefs(chain);
    unit.kernel.m_processMemory.DisposeBufferChain(chain);
}

// The boost is measured at its centre and a decade to either side, where a narrow band must leave
// the level within half a decibel.
TEST_F(QuarviAudioUnitRender, ABoostedBandIsLouderByItsGainAndNothingFarFromIt) {
    auto unit = running("EQAS", 48000);
    ASSERT_NE(unit, nullptr);
    // Both channels are set, because each has band parameters of its own.
    for (int ch = 0; ch < 2; ++ch) {
        SetBand(*unit, ch, 4, P::kFrequency, 1000.0);
        SetBand(*unit, ch, 4, P::kQ, 4.0);
        SetBand(*unit, ch, 4, P::kGain, 9.0);
    }
    RenderDriver driver(*unit, 2);
    for (const auto& [frequency, gain, tolerance] :
         std::vector<std::tuple<double, double, double>>{{1000.0, 9.0, 0.5}, {100.0, 0.0, 0.5}, {10000.0, 0.0, 0.5}}) {
        const auto in = Sine(2, 48000, frequency, 0.5);
        OSStatus status = -1;
        const auto out = driver.run(in, 512, &status);
        ASSERT_EQ(status, 0);
        for (int ch = 0; ch < 2; ++ch) EXPECT_NEAR(GainAt(in[ch], out[ch], frequency, 48000), gain, tolerance) << frequency;
    }
    unit->setShouldBypassEffect(true);
    const auto in = Sine(2, 48000, 1000.0, 0.05);
    // Bypass must win over the boost still set on the band, and the output equals the input
    // exactly.
    EXPECT_EQ(driver.run(in, 512), in);
}

/** Holds the unit's process lock on a thread of its own until released or until the deadline. */
class ProcessLockHolder {
public:
    // Returns only once the thread has the lock, so a test can render right after construction and
    // be sure to meet it held.
    explicit ProcessLockHolder(QuarviAudioUnit& unit)
        : thread_([this, &unit] {
              // The lock is obtained and released on this same thread, while the test's thread
              // just sets a flag.
              qr::qrThread::ThreadMutexInited& lock = *tonaro::testing::Algorithm(unit).GetProcessSemaphoreIDPtr();
              lock.obtain();
              held_ = true;
              // The test releases the holder only after its render cycle returns. A render that
              // waited for the lock would therefore block both threads for good, and the deadline
              // breaks that.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!release_ && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
              // Noted before the lock is let go: leaving the loop with release_ still false means
              // the deadline ended it.
              timedOut_ = !release_;
              lock.release();
          }) {
        while (!held_) std::this_thread::yield();
    }
    // Covers an early return from a failed assertion, since a std::thread must be joined before it
    // is destroyed. After an explicit release this call finds nothing to join.
    ~ProcessLockHolder() { release(); }
    /** Lets go; false when the holder gave up at its deadline first (the render waited for it). */
    bool release() {
        release_ = true;
        // The join comes before timedOut_ is read, so the answer is the thread's final one.
        if (thread_.joinable()) thread_.join();
        return !timedOut_;
    }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
    std::atomic<bool> timedOut_{false};
    // Declared last on purpose of order: members are initialised in declaration order, and the
    // thread reads the three flags as soon as it starts.
    std::thread thread_;
};

// A held lock is no error to the host: the cycle returns 0 with the unprocessed input, and the
// miss counter is the only trace of it.
TEST_F(QuarviAudioUnitRender, ACycleWhileAnotherThreadHoldsTheProcessLockGoesOutDryAndIsCounted) {
    auto unit = running("EQAS", 48000);
    ASSERT_NE(unit, nullptr);
    for (int ch = 0; ch < 2; ++ch) {
        SetBand(*unit, ch, 4, P::kFrequency, 1000.0);
        // A 12 dB boost at the sine's own frequency makes processed and dry output impossible to
        // confuse.
        SetBand(*unit, ch, 4, P::kGain, 12.0);
    }
    RenderDriver driver(*unit, 2);
    const auto in = Sine(2, 48000, 1000.0, 0.05);
    const std::vector<float> dry(in[0].begin(), in[0].begin() + 256);
    for (const bool inPlace : {false, true}) {
        // The counter keeps running across both passes, so each pass compares with its own
        // starting value.
        const uint64_t missesBefore = unit->kernel.processLockMisses();
        std::vector<std::vector<float>> out;
        {
            ProcessLockHolder holder(*unit);
            ASSERT_EQ(driver.cycle(in, 0, 256, out, inPlace), 0);
            // Released by hand before the scope ends, because the destructor would discard the
            // answer.
            EXPECT_TRUE(holder.release()) << "the render cycle waited for the process lock until the holder's deadline";
        }
        EXPECT_EQ(unit->kernel.processLockMisses(), missesBefore + 1) << inPlace;
        for (int ch = 0; ch < 2; ++ch) EXPECT_EQ(out[ch], dry) << "channel " << ch << (inPlace ? " in place" : "");
        // With the lock free again the equaliser processes: the boost is heard.
        ASSERT_EQ(driver.cycle(in, 256, 256, out, inPlace), 0);
        // An unchanged count shows that this cycle got the lock. The miss before it left nothing
        // behind that keeps later cycles dry.
        EXPECT_EQ(unit->kernel.processLockMisses(), missesBefore + 1);
        EXPECT_NE(out[0], std::vector<float>(in[0].begin() + 256, in[0].begin() + 512));
    }
}

} // namespace
