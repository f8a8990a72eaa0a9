// The four effect groups on a drum loop, against the same loop run with every group at "None".

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/CrossfadeTables.h"
#include "brimvale/effects/beatloom/TimeStretch.h"
#include "tests/brimvale/effects/beatloom/BeatloomTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace beatloomtest;
using Brimvale::Beatloom::CrossfadeTables;
using Brimvale::Beatloom::kAppSide;

namespace {

constexpr int32_t kLatency = 1024;
constexpr int32_t kStep = 22050; // "1/4" at 120 bpm and 44100 Hz
constexpr int32_t kFade = 441;
constexpr int32_t kBlock = 512;
constexpr int32_t kSlice = kStep / 4;

// Without a context the effect's own clock advances before the passes, so it runs one block
// ahead: step k of the cycle pass falls at k x 22050 - 512, of the second pass a latency later.
constexpr size_t cycleStep(int32_t k) {
    return size_t(kStep) * size_t(k) - kBlock;
}
constexpr size_t step(int32_t k) {
    return cycleStep(k) + kLatency;
}
// The first block that starts at or after `sample`.
constexpr size_t blockAt(size_t sample) {
    return (sample + kBlock - 1) / kBlock * kBlock;
}

/** Runs `input` in blocks; before the block starting at `at`, `changes(rig, at)` may queue. */
std::vector<float> render(const std::vector<float>& input,
                          const std::function<void(Rig&, size_t)>& changes = {}) {
    Rig rig;
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += kBlock) {
        if (changes) {
            changes(rig, at);
        }
        rig.block(input, output, at, int32_t(std::min<size_t>(kBlock, input.size() - at)));
        EXPECT_EQ(rig.lastRight.back(), output[at + rig.lastRight.size() - 1]); // both channels alike
    }
    return output;
}

/** Queues `value` for `id` in the first block. */
std::function<void(Rig&, size_t)> atStart(Kmx::ParamId id, double value) {
    return [=](Rig& rig, size_t at) {
        if (at == 0) {
            rig.queue(id, value);
        }
    };
}

/** The largest |a[i] - b[j]| over i in [from, to) with j = map(i). */
float largestDifference(
    const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to,
    const std::function<size_t(size_t)>& map = [](size_t i) { return i; }) {
    float largest = 0.0f;
    for (size_t i = from; i < to; ++i) {
        largest = std::max(largest, std::abs(a[i] - b[map(i)]));
    }
    return largest;
}

/** The pass-1 grid step near step k of the pass-1 clock, found by the stutter's repeats. */
std::optional<size_t> repeatingStep(const std::vector<float>& out, const std::vector<float>& ref, int32_t k) {
    const size_t nominal = step(k);
    for (size_t s = nominal - 2; s <= nominal + 2; ++s) {
        bool repeats = true;
        for (int q = 1; q < 4 && repeats; ++q) {
            repeats = largestDifference(out, ref, s + q * kSlice + kFade + 2, s + (q + 1) * kSlice - 2,
                                        [&](size_t i) { return i - q * kSlice; }) == 0.0f;
        }
        if (repeats) {
            return s;
        }
    }
    return std::nullopt;
}

const std::vector<float>& loop() {
    static const std::vector<float> samples = drumLoop(5 * kStep + 2000);
    return samples;
}

const std::vector<float>& reference() {
    static const std::vector<float> samples = render(loop());
    return samples;
}

TEST(BLFXSingleComponentProcessing, ReferenceIsTheLoopDelayedByAboutTheLatency) {
    const std::vector<float>& in = loop();
    const std::vector<float>& ref = reference();
    float best = 1e9f;
    for (int32_t lag = kLatency; lag <= kLatency + kLatency / 4 + 1; ++lag) {
        best = std::min(
            best, largestDifference(ref, in, 3000, 3000 + 15000, [&](size_t i) { return i - size_t(lag); }));
    }
    EXPECT_LT(best, 1e-3f);
}

TEST(BLFXSingleComponentProcessing, StutterFourRepeatsFirstQuarterOfEachStepThenReturns) {
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(loop(), [](Rig& rig, size_t at) {
        if (at == 0) {
            rig.queue(3002, 3.0 / 7);
        }
        if (at == blockAt(step(1) + 1000)) {
            rig.queue(3002, 0.0); // from the next step on: the input again
        }
    });
    const std::optional<size_t> s1 = repeatingStep(out, ref, 1);
    ASSERT_TRUE(s1.has_value());
    EXPECT_GT(largestDifference(out, ref, *s1 + kSlice + 200, *s1 + 2 * kSlice), 0.01f); // not the input
    const size_t s2 = *s1 + kStep;
    EXPECT_FALSE(repeatingStep(out, ref, 2).has_value());
    EXPECT_EQ(largestDifference(out, ref, s2 + kFade + 2, s2 + kStep - 2), 0.0f);
}

TEST(BLFXSingleComponentProcessing, MuteFadesOutAtTheStepAndStaysSilent) {
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(loop(), atStart(3004, 1.0));
    const size_t s0 = step(1); // the first step; the change falls due before it
    EXPECT_EQ(largestDifference(out, ref, 0, s0 - 2), 0.0f);
    for (size_t i = s0 + kFade + 2; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0f) << i;
    }
    EXPECT_GT(std::abs(out[s0 + 10]), 0.0f);
}

TEST(BLFXSingleComponentProcessing, StaccatoSoundsFirstQuarterOfEveryStep) {
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(loop(), atStart(3004, 0.5));
    EXPECT_EQ(largestDifference(out, ref, 0, step(1) - 2), 0.0f);
    for (int32_t k = 1; k < 5; ++k) {
        const size_t s = step(k);
        const size_t soundFrom = k == 1 ? s : s + kFade + 2; // later steps fade in first
        EXPECT_EQ(largestDifference(out, ref, soundFrom + 2, s + kSlice - kFade - 2), 0.0f) << k;
        EXPECT_EQ(largestDifference(out, std::vector<float>(out.size(), 0.0f), s + kSlice + 2, s + kStep - 2),
                  0.0f)
            << k;
    }
}

TEST(BLFXSingleComponentProcessing, ReversePlaysBackwardsFromTheStep) {
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(loop(), [](Rig& rig, size_t at) {
        if (at == blockAt(step(1))) {
            rig.queue(3001, 2.0 / 7); // "Reverse" from step 2
        }
    });
    const size_t s2 = step(2);
    EXPECT_EQ(largestDifference(out, ref, 0, s2 - 2), 0.0f);
    bool found = false;
    for (size_t s = s2 - 2; s <= s2 + 2 && !found; ++s) {
        found = largestDifference(out, ref, s + kFade + 2, s + 15000, [&](size_t i) { return 2 * s - i; }) <
                1e-6f;
    }
    EXPECT_TRUE(found);
}

TEST(BLFXSingleComponentProcessing, BackSpinRunsFourStepsBeforeNoneTakesOver) {
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(loop(), [](Rig& rig, size_t at) {
        if (at == 0) {
            rig.queue(3001, 1.0 / 7);
        }
        if (at == blockAt(step(1) + 1000)) {
            rig.queue(3001, 0.0); // waits for the back spin's four steps
        }
    });
    EXPECT_EQ(largestDifference(out, ref, 0, step(1) - 2), 0.0f);
    for (int32_t k = 1; k < 5; ++k) {
        EXPECT_GT(largestDifference(out, ref, step(k) + 2000, step(k) + 6000), 0.01f) << k;
    }
    EXPECT_EQ(largestDifference(out, ref, step(5) + kFade + 2, out.size()), 0.0f);
}

TEST(BLFXSingleComponentProcessing, CycleOneRepeatsTheFirstStepAtEveryStep) {
    const std::vector<float>& in = loop();
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(in, atStart(3003, 1.0));
    EXPECT_EQ(largestDifference(out, ref, 0, step(1) - 2), 0.0f);
    // At each cycle-pass step the loop restarts at frame 0; the stretchers then delay it by
    // about their latency (realigned at every step).
    for (int32_t k = 1; k <= 3; ++k) {
        const size_t start = cycleStep(k);
        float best = 1e9f;
        for (size_t delay = kLatency - 2; delay <= kLatency + kLatency / 4 + 2; ++delay) {
            best = std::min(best, largestDifference(out, in, start + delay + kFade + 200,
                                                    start + delay + kStep - 400,
                                                    [&](size_t i) { return i - start - delay; }));
        }
        EXPECT_LT(best, 2e-3f) << k;
    }
}

TEST(BLFXSingleComponentProcessing, SlurFourStretchesByFourAtTheStep) {
    Rig rig;
    rig.queue(3002, 1.0);
    const std::vector<float> out = rig.run(loop());
    ASSERT_NE(rig.component->stretcher(0), nullptr);
    EXPECT_EQ(rig.component->stretcher(0)->stretchFactor(), 4.0f);
    EXPECT_EQ(rig.component->stretcher(1)->stretchFactor(), 4.0f);
    float peak = 0.0f;
    for (float v : out) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.05f);
}

TEST(BLFXSingleComponentProcessing, SlurredSinesKeepTheirPitchAndGainNoDc) {
    constexpr double kRate = 44100.0;
    struct Case {
        double value; // group 2 entry: 6 "Slur 2", 7 "Slur 4"
        double hz;
    };
    for (const Case& c : {Case{6.0 / 7, 440.0}, Case{1.0, 440.0}, Case{6.0 / 7, 110.0}, Case{1.0, 2500.0}}) {
        std::vector<float> sine(size_t(3 * kRate));
        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5f * float(std::sin(2.0 * M_PI * c.hz * double(i) / kRate));
        Rig rig;
        rig.queue(3002, c.value);
        const std::vector<float> out = rig.run(sine);
        // From the first step on the stretched tone plays; one second of it is judged.
        const size_t from = size_t(kRate), to = size_t(2 * kRate);
        double sum = 0.0, energy = 0.0, tone = 0.0;
        for (size_t i = from; i < to; ++i) {
            sum += out[i];
            energy += double(out[i]) * out[i];
        }
        // The strongest frequency in 10 Hz steps, and the share of the energy near the tone.
        double strongest = 0.0, strongestShare = 0.0;
        for (double hz = 50.0; hz <= 5000.0; hz += hz >= c.hz - 5.0 && hz < c.hz + 5.0 ? 0.5 : 10.0) {
            double re = 0.0, im = 0.0;
            for (size_t i = from; i < to; ++i) {
                re += out[i] * std::cos(2.0 * M_PI * hz * double(i) / kRate);
                im += out[i] * std::sin(2.0 * M_PI * hz * double(i) / kRate);
            }
            const double share = 2.0 * (re * re + im * im) / (double(to - from) * energy);
            if (share > strongestShare) strongestShare = share, strongest = hz;
            if (std::fabs(hz - c.hz) <= 5.0) tone = std::max(tone, share);
        }
        EXPECT_NEAR(strongest, c.hz, 5.0) << "pitch, entry " << c.value;
        const double n = double(to - from);
        EXPECT_LT(std::fabs(sum / n), 1e-3) << "DC, entry " << c.value << " at " << c.hz << " Hz";
        EXPECT_GT(energy / n, 0.01) << "entry " << c.value << " at " << c.hz << " Hz is heard";
        EXPECT_GT(tone, 0.5) << "share of the tone, entry " << c.value << " at " << c.hz << " Hz";
    }
}

TEST(BLFXSingleComponentProcessing, BypassPassesEveryGroupThroughTheStretchers) {
    const std::vector<float>& ref = reference();
    const std::vector<float> out = render(loop(), [](Rig& rig, size_t at) {
        if (at == 0) {
            rig.queue(2001, 1.0);
            rig.queue(3001, 2.0 / 7);
            rig.queue(3002, 3.0 / 7);
            rig.queue(3003, 1.0);
            rig.queue(3004, 1.0);
        }
    });
    // Only the tape group's 10 ms cross-fade at each step differs.
    size_t from = 0;
    for (int32_t k = 1; step(k) < out.size(); ++k) {
        EXPECT_EQ(largestDifference(out, ref, from, step(k) - 2), 0.0f) << k;
        from = step(k) + kFade + 2;
    }
    EXPECT_EQ(largestDifference(out, ref, from, out.size()), 0.0f);
}

TEST(BLFXSingleComponentProcessing, ChangesApplyAtSixteenthsAndReachTheCycleAtItsStep) {
    Rig rig;
    rig.queue(3003, 1.0 / 3); // "Cycle 4"
    const std::vector<float> in = drumLoop(kStep + 1000);
    std::vector<float> out(in.size());
    constexpr size_t kFirstSixteenth = 5512 - kBlock; // the clock runs a block ahead
    size_t at = 0;
    for (; at + kBlock <= cycleStep(1); at += kBlock) {
        rig.block(in, out, at, kBlock);
        EXPECT_EQ(rig.component->groupTransition(3), at + kBlock > kFirstSixteenth ? 1 : 0) << at;
    }
    rig.block(in, out, at, kBlock); // crosses the first step
    EXPECT_EQ(rig.component->groupTransition(3), 0);
    EXPECT_EQ(rig.component->groupEntry(3), 1);
}

TEST(BLFXSingleComponentProcessing, FadesComeFromTheSharedTables) {
    Rig rig;
    EXPECT_EQ(CrossfadeTables::length(), kFade);
    EXPECT_EQ(CrossfadeTables::handleCount(), 3); // stutter, cycle, gate
}

TEST(BLFXSingleComponentProcessing, ProcessAllocatesNothing) {
    Rig rig;
    for (Kmx::ParamId id : {3001u, 3002u, 3003u, 3004u}) {
        rig.queue(id, id == 3002 ? 1.0 : 0.5); // "Slur 4" on the stretchers' spectral path
    }
    auto* out = new Kmx::ParameterChanges(8);
    EventListDouble events;
    events.note(66, true); // held again every block: the stack's top is replaced
    events.note(50, true);
    std::vector<float> left = drumLoop(kBlock), right = left, outLeft(kBlock), outRight(kBlock);
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {outLeft.data(), outRight.data()};
    Kmx::BusBuffers inBus{2, 0, ins}, outBus{2, 0, outs};
    Kmx::ProcessContext context;
    context.state = Kmx::ProcessContext::kPlaying | Kmx::ProcessContext::kCycleActive;
    context.tempo = 140.0;
    context.sampleRate = 44100.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.cycleEndMusic = 8.0;
    Kmx::ProcessData data;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = rig.changes;
    data.outputParameterChanges = out;
    data.inputEvents = &events;
    data.processContext = &context;
    rig.component->process(data); // the output list's queues are made here
    const tonaro::testing::ThreadAllocationCount count;
    for (int block = 0; block < 200; ++block) {
        context.projectTimeMusic += 140.0 / 60.0 * kBlock / 44100.0;
        out->clearQueue();
        ASSERT_EQ(rig.component->process(data), Brimvale::kResultOk);
    }
    EXPECT_EQ(count.total(), 0u);
    EXPECT_EQ(rig.component->stretcher(0)->stretchFactor(), 4.0f);
    out->release();
}

} // namespace
