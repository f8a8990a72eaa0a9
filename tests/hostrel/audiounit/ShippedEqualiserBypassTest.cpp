// The equaliser's bypass as it ships, through the shell unit's parameter tree: switched on, the
// boosted sound fades to the input and then is the input bit for bit, with no step on the way;
// switched off, it fades back to exactly the sound of a unit never bypassed. A saved bypass is in
// force from the first sample of the unit it is restored into, an edit made while bypassed is
// heard once the bypass ends, and bypass events scheduled for the render (as an automation lane
// plays them) switch it the same way, in force once the unit's events are flushed however late
// the audio thread's hand-over runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "platform/Dispatch.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::QuarviAudioUnit;
using tonaro::testing::ParamState;
using tonaro::testing::RenderDriver;
using tonaro::testing::SetState;
using tonaro::testing::ShellUnitTest;
using Signal = std::vector<std::vector<float>>;

/** After the ten bands' five controls, input gain, output gain and polarity. */
constexpr uint64_t kBypassAddress = 53;
constexpr int kRate = 48000;
constexpr uint32_t kFrames = 256;
/** The fade lasts about 0.46 s (50 ms time constant down to 1e-4); half a second covers it. */
constexpr std::size_t kFadeFrames = kRate / 2;
/** A low tone boosted by 12 dB: a switch without a fade would jump by far more than a sample step. */
constexpr double kToneHz = 200;
constexpr double kToneLevel = 0.1;

std::size_t Frames(double seconds) {
    return std::size_t(seconds * kRate) / kFrames * kFrames;
}

/** The frames [from, to) of every channel of `a` and `b` hold the same bits. */
bool SameBits(const Signal& a, const Signal& b, std::size_t from, std::size_t to, std::string& where) {
    for (std::size_t c = 0; c < a.size(); ++c) {
        for (std::size_t i = from; i < to; ++i)
            if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0) {
                where = "channel " + std::to_string(c) + " frame " + std::to_string(i) + ": " +
                        std::to_string(a[c][i]) + " for " + std::to_string(b[c][i]);
                return false;
            }
    }
    return true;
}

float LargestStep(const Signal& s) {
    float step = 0;
    for (const auto& channel : s)
        for (std::size_t i = 1; i < channel.size(); ++i) step = std::max(step, std::fabs(channel[i] - channel[i - 1]));
    return step;
}

double Rms(const std::vector<float>& channel, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(channel[i]) * channel[i];
    return std::sqrt(sum / double(to - from));
}

class ShippedEqualiserBypass : public ShellUnitTest {
protected:
    /** A running unit with its second band at the tone, boosted, on every channel. */
    std::shared_ptr<QuarviAudioUnit> boosted(const char* subType) {
        auto unit = running(subType, kRate, kFrames);
        if (!unit) return nullptr;
        for (int ch = 0; ch < unit->kernel.m_numOutputs; ++ch) {
            SetState(*unit, P::Band(ch, 1, P::kFrequency), kToneHz);
            SetState(*unit, P::Band(ch, 1, P::kGain), 12.0);
        }
        return unit;
    }
    static Signal Tone(const QuarviAudioUnit& unit, double seconds) {
        return tonaro::testing::Sine(unit.kernel.m_numOutputs, kRate, kToneHz, seconds, kToneLevel);
    }
    /** A tenth of a second of tone rendered with the bypass switched on in its first cycle. */
    static void RenderBypassScheduledInTheFirstCycle(QuarviAudioUnit& unit) {
        const platform::AUScheduleParameterBlock schedule = unit.scheduleParameterBlock();
        Render(unit, Tone(unit, 0.1), [&](std::size_t at) {
            if (at == 0) schedule(64, 0, kBypassAddress, 1.0f);
        });
    }
    /** The whole input in cycles, `before` called with each cycle's first frame. */
    static Signal Render(QuarviAudioUnit& unit, const Signal& input,
                         const std::function<void(std::size_t)>& before = [](std::size_t) {}) {
        RenderDriver driver(unit, uint32_t(input.size()));
        Signal result(input.size());
        for (std::size_t at = 0; at < input[0].size(); at += kFrames) {
            before(at);
            Signal out;
            EXPECT_EQ(driver.cycle(input, at, kFrames, out), 0) << at;
            for (std::size_t c = 0; c < input.size(); ++c) result[c].insert(result[c].end(), out[c].begin(), out[c].end());
        }
        return result;
    }
    static void SetBypass(QuarviAudioUnit& unit, bool on) {
        unit.parameterTree()->parameterWithAddress(kBypassAddress)->setValue(on ? 1.0f : 0.0f);
    }
};

TEST_F(ShippedEqualiserBypass, FadesToTheInputThenBackToTheSoundOfAUnitNeverBypassed) {
    for (const char* subType : {"EQ4M", "EQAS"}) {
        SCOPED_TRACE(subType);
        auto unit = boosted(subType);
        auto reference = boosted(subType);
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(reference, nullptr);
        const Signal input = Tone(*unit, 2.4);
        const std::size_t on = Frames(0.4), off = Frames(1.2), end = input[0].size();
        const Signal processed = Render(*reference, input);
        const Signal output = Render(*unit, input, [&](std::size_t at) {
            if (at == on) SetBypass(*unit, true);
            if (at == off) SetBypass(*unit, false);
        });
        ASSERT_GT(Rms(processed[0], 0, on), 3 * Rms(input[0], 0, on)) << "the band boosts the tone";
        std::string where;
        EXPECT_TRUE(SameBits(output, processed, 0, on, where)) << "before the bypass, " << where;
        EXPECT_TRUE(SameBits(output, input, on + kFadeFrames, off, where)) << "bypassed, " << where;
        EXPECT_TRUE(SameBits(output, processed, off + kFadeFrames, end, where)) << "after the bypass, " << where;
        // Both fades stay as smooth as the sounds they join.
        const float smooth = std::max(LargestStep(processed), LargestStep(input));
        EXPECT_LT(LargestStep(output), 1.25f * smooth) << "a click at a switch";
        EXPECT_GT(Rms(output[0], on, on + kFrames), 1.5 * Rms(input[0], on, on + kFrames)) << "the bypass did not fade";
    }
}

TEST_F(ShippedEqualiserBypass, ARestoredBypassHoldsFromTheFirstSample) {
    auto source = boosted("EQAS");
    ASSERT_NE(source, nullptr);
    SetBypass(*source, true);
    EXPECT_EQ(ParamState(*source, P::kBypass), 1.0);
    auto unit = boosted("EQAS");
    ASSERT_NE(unit, nullptr);
    unit->setFullState(source->fullState());
    EXPECT_EQ(unit->parameterTree()->parameterWithAddress(kBypassAddress)->value(), 1.0f);
    const Signal input = Tone(*unit, 0.2);
    const Signal output = Render(*unit, input);
    std::string where;
    EXPECT_TRUE(SameBits(output, input, 0, input[0].size(), where)) << where;
}

TEST_F(ShippedEqualiserBypass, AnEditMadeWhileBypassedIsHeardOnceTheBypassEnds) {
    auto unit = boosted("EQAS");
    ASSERT_NE(unit, nullptr);
    const Signal input = Tone(*unit, 1.6);
    const std::size_t on = Frames(0.1), edit = Frames(0.7), off = Frames(1.0), end = input[0].size();
    const Signal output = Render(*unit, input, [&](std::size_t at) {
        if (at == on) SetBypass(*unit, true);
        if (at == edit)
            for (int ch = 0; ch < 2; ++ch) SetState(*unit, P::Band(ch, 1, P::kGain), -12.0);
        if (at == off) SetBypass(*unit, false);
    });
    std::string where;
    EXPECT_TRUE(SameBits(output, input, on + kFadeFrames, off, where)) << "the edit leaked through the bypass, " << where;
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT(Rms(output[ch], off + kFadeFrames, end), 0.5 * Rms(input[ch], off + kFadeFrames, end))
            << "channel " << ch << " lost the cut made while bypassed";
}

TEST_F(ShippedEqualiserBypass, ScheduledBypassEventsSwitchItAsALanePlaysThem) {
    auto unit = boosted("EQAS");
    ASSERT_NE(unit, nullptr);
    const platform::AUScheduleParameterBlock schedule = unit->scheduleParameterBlock();
    const Signal input = Tone(*unit, 2.0);
    const std::size_t on = Frames(0.2), off = Frames(1.0);
    const Signal output = Render(*unit, input, [&](std::size_t at) {
        // An event is applied off the render thread; the cycle after it waits for that.
        if (at == on + kFrames || at == off + kFrames) unit->flushParameterEvents();
        if (at == on) schedule(int64_t(at) + 64, 0, kBypassAddress, 1.0f);
        if (at == off) schedule(int64_t(at) + 64, 0, kBypassAddress, 0.0f);
    });
    std::string where;
    EXPECT_TRUE(SameBits(output, input, on + kFrames + kFadeFrames, off, where)) << "bypassed by the event, " << where;
    const std::size_t end = input[0].size();
    EXPECT_GT(Rms(output[0], off + kFrames + kFadeFrames, end), 3 * Rms(input[0], off + kFrames + kFadeFrames, end))
        << "the second event did not end the bypass";
    EXPECT_EQ(ParamState(*unit, P::kBypass), 0.0);
}

/** Holds the audio thread's tasks in the ring on their way to their queues while it lives. */
class HeldRealtimeTasks {
public:
    HeldRealtimeTasks() { platform::pauseRealtimeDrainingForTesting(true); }
    ~HeldRealtimeTasks() { platform::pauseRealtimeDrainingForTesting(false); }
    HeldRealtimeTasks(const HeldRealtimeTasks&) = delete;
    HeldRealtimeTasks& operator=(const HeldRealtimeTasks&) = delete;
};

// A loaded machine may leave the render thread's event in the ring for many cycles, as if held.
TEST_F(ShippedEqualiserBypass, AScheduledEventStillOnItsWayIsInForceOnceTheEventsAreFlushed) {
    auto unit = boosted("EQAS");
    ASSERT_NE(unit, nullptr);
    const HeldRealtimeTasks held;
    RenderBypassScheduledInTheFirstCycle(*unit);
    unit->flushParameterEvents();
    EXPECT_EQ(ParamState(*unit, P::kBypass), 1.0) << "the flush returned before the event reached the plug-in";
}

// The unit's parameter queue goes with it: no event of its render thread may still be on its way there.
TEST_F(ShippedEqualiserBypass, AUnitGoneWithAnEventOnItsWayLeavesNoTaskForItsQueue) {
    auto unit = boosted("EQAS");
    ASSERT_NE(unit, nullptr);
    const HeldRealtimeTasks held;
    RenderBypassScheduledInTheFirstCycle(*unit);
    unit.reset();
    // A task left for the destroyed queue would be handed to freed memory here.
    platform::handOverRealtimeTasks();
}

TEST_F(ShippedEqualiserBypass, RenderedOfflineAScheduledEventHoldsWhenItsCycleReturns) {
    auto unit = boosted("EQAS");
    ASSERT_NE(unit, nullptr);
    unit->setRenderingOffline(true);
    const platform::AUScheduleParameterBlock schedule = unit->scheduleParameterBlock();
    const Signal input = Tone(*unit, 1.0);
    const std::size_t on = Frames(0.2);
    const Signal output = Render(*unit, input, [&](std::size_t at) {
        // No wait for the parameter queue: a mixdown renders its next cycle at once.
        if (at == on) schedule(int64_t(at) + 64, 0, kBypassAddress, 1.0f);
        if (at == on + kFrames) EXPECT_EQ(ParamState(*unit, P::kBypass), 1.0) << "the event was not applied in its cycle";
    });
    std::string where;
    EXPECT_TRUE(SameBits(output, input, on + kFrames + kFadeFrames, input[0].size(), where))
        << "bypassed by the event, " << where;
}

} // namespace
