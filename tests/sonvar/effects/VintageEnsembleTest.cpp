// The vintage ensemble: tap delays, three phases, width, the level text, sync and bypass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

using namespace Sonvar;
using E = VintageEnsembleProcessor;

// All frame counts and delay lengths below are worked out from this rate: the 0.5 ms shortest tap
// is 24 samples, and 64 samples last 1.33 ms.
constexpr double kRate = 48000.0;

// Runs one ensemble as a host would. Setup happens in the constructor, whose return code is kept
// in result for the rate test. Each run moves position on by the samples just processed, so
// successive blocks form one unbroken timeline. The rig owns the processor through a raw pointer
// and gives it up with release in the destructor, so a rig must not be copied.
struct EnsembleRig {
    explicit EnsembleRig(double rate = kRate) {
        Brimvale::Kmx::ProcessSetup setup{};
        setup.sampleRate = rate;
        setup.maxSamplesPerBlock = 512;
        result = ensemble->setupProcessing(setup);
    }
    ~EnsembleRig() { ensemble->release(); }
    int32_t run(effecttest::Block& block, int32_t samples) {
        const int32_t r = effecttest::runBlock(*ensemble, context, block, samples, position);
        position += samples;
        return r;
    }
    E* ensemble = new E;
    BlockContext context;
    int64_t position = 0;
    int32_t result = 0;
};

TEST(VintageEnsembleTest, TapDelaysAtTheDepthExtremes) {
    EnsembleRig rig;
    rig.ensemble->setParameterValue(E::kDepthId, 0.0);
    effecttest::Block block(64);
    block.sine(0.5f, 440.0, kRate, 0);
    rig.run(block, 64);
    // At depth 0 all three taps rest at the long end of the range, not in its middle: (0.0005 +
    // 0.002312) * 48000 = 134.976 samples.
    for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(rig.ensemble->tapTarget(k), (0.0005 + 0.002312) * kRate, 1e-9);

    EnsembleRig swing;
    swing.ensemble->setParameterValue(E::kDepthId, 1.0);
    swing.ensemble->setParameterValue(E::kShimmerId, 0.0);
    // The start values lie outside the tap range, so the first block replaces both. 1200 blocks of
    // 64 samples last 1.6 s, which at 0.69 Hz is 1.1 cycles, enough for each tap to pass both
    // ends. Targets are read once per block and may miss the exact peak, hence the half-sample
    // tolerance.
    double low = 1e9, high = 0.0;
    for (int32_t b = 0; b < 1200; ++b) { // 0.69 Hz: a little over one cycle
        block.sine(0.5f, 440.0, kRate, b * 64);
        swing.run(block, 64);
        for (int32_t k = 0; k < 3; ++k) {
            low = std::min(low, swing.ensemble->tapTarget(k));
            high = std::max(high, swing.ensemble->tapTarget(k));
        }
    }
    EXPECT_NEAR(low, 0.0005 * kRate, 0.5);
    EXPECT_NEAR(high, 0.002812 * kRate, 0.5);
}

TEST(VintageEnsembleTest, ThreePhasesSpreadTheTapsAndPhaseZeroKeepsThemInStep) {
    for (double phase : {2.0 / 3.0, 0.0}) {
        EnsembleRig rig;
        rig.ensemble->setParameterValue(E::kPhaseId, phase);
        rig.ensemble->setParameterValue(E::kShimmerId, 0.0);
        rig.ensemble->setParameterValue(E::kDepthId, 1.0);
        rig.ensemble->setParameterValue(E::kShapeId, 0.0);
        effecttest::Block block(64);
        block.sine(0.5f, 440.0, kRate, 0);
        rig.run(block, 64);
        // Sine taps at 0, 1/3 and 2/3 of a cycle sum to a constant.
        const double mid = 0.0005 * kRate + 0.5 * 0.002312 * kRate;
        // With mid at 24 + 55.488 = 79.488 samples, the sum should be 238.464 wherever the cycle
        // stands, because sines a third of a cycle apart cancel.
        const double sum = rig.ensemble->tapTarget(0) + rig.ensemble->tapTarget(1) + rig.ensemble->tapTarget(2);
        if (phase > 0.0) {
            EXPECT_NEAR(sum, 3.0 * mid, 1.0);
            // Three taps all resting at mid would also give the right sum, so the spread is tested
            // as well. Near the start of the cycle taps 1 and 2 lie about 96 samples apart.
            EXPECT_GT(std::fabs(rig.ensemble->tapTarget(1) - rig.ensemble->tapTarget(2)), 10.0);
        } else {
            // With no phase offset the taps come from the same calculation, so they must match
            // exactly and no tolerance is given.
            EXPECT_EQ(rig.ensemble->tapTarget(0), rig.ensemble->tapTarget(1));
            EXPECT_EQ(rig.ensemble->tapTarget(1), rig.ensemble->tapTarget(2));
        }
    }
}

TEST(VintageEnsembleTest, WidthZeroGivesIdenticalWetSides) {
    EnsembleRig rig;
    rig.ensemble->setParameterValue(E::kWidthId, 0.0);
    effecttest::Block block(512);
    for (int32_t b = 0; b < 8; ++b) {
        for (int32_t i = 0; i < 512; ++i) { // opposite inputs: the mono sum is what goes wet
            block.left[size_t(i)] = 0.5f * float(std::sin(0.03 * (b * 512 + i)));
            block.right[size_t(i)] = 0.2f * float(std::sin(0.05 * (b * 512 + i)));
        }
        // The buffers are filled by hand here, so the flags are set by hand too, marking both
        // channels as carrying sound before each run.
        block.bus.silenceFlags = 0;
        rig.run(block, 512); // Mix 100 %: wet only
        for (int32_t i = 0; i < 512; ++i) ASSERT_NEAR(block.left[size_t(i)], block.right[size_t(i)], 1e-6f) << b;
    }
    // Two silent sides would also be equal, so one sample of the last block must be clearly above
    // zero.
    EXPECT_GT(std::fabs(block.left[300]), 1e-4f);
}

TEST(VintageEnsembleTest, FxLevelTextAndTableDefaults) {
    const ParameterTable& t = vintageEnsembleParameterTable();
    ASSERT_EQ(t.count, 15);
    char16_t text[32] = {};
    // Both texts fit a straight scale of 24 dB starting at -12: 0.875 * 24 - 12 = 9. The buffer is
    // reused on purpose: the second text is shorter, so without its terminator the old characters
    // would show through as 9.0.0.
    t.find(E::kFxLevelId)->type->toString(0.0, text, 32);
    EXPECT_EQ(std::u16string(text), u"-12.0");
    t.find(E::kFxLevelId)->type->toString(0.875, text, 32);
    EXPECT_EQ(std::u16string(text), u"9.0");
    EXPECT_NEAR(t.find(E::kRateId)->defaultNormalized, 0.425999, 1e-5);
    EXPECT_NEAR(t.find(E::kLowCutId)->defaultNormalized, 0.799807, 1e-5);
    EXPECT_NEAR(t.find(E::kHighCutId)->defaultNormalized, 0.643350, 1e-5);
}

TEST(VintageEnsembleTest, TempoSyncSetsBothRates) {
    EnsembleRig rig;
    E& e = *rig.ensemble;
    const double factor = 8.9;
    EXPECT_NEAR(e.rateB() / e.rateA(), factor, 1e-4);
    e.setParameterValue(E::kTempoSyncId, 1.0);
    Brimvale::Kmx::ProcessContext host{};
    // 120 beats per minute are 2 beats per second, so the first rate becomes 2 Hz and the second 2
    // * 8.9 = 17.8 Hz. The ratio between the rates survives the switch to sync.
    host.tempo = 120.0;
    rig.context.processData.processContext = &host;
    effecttest::Block block(64);
    block.sine(0.5f, 440.0, kRate, 0);
    rig.run(block, 64);
    EXPECT_NEAR(e.rateA(), 2.0, 1e-4);
    EXPECT_NEAR(e.rateB(), 2.0 * factor, 1e-3);
    // The context holds a pointer to the local host struct, so it is cleared before the run
    // without sync. The first rate must then return to its free value of 0.69 Hz.
    rig.context.processData.processContext = nullptr;
    e.setParameterValue(E::kTempoSyncId, 0.0);
    rig.run(block, 64);
    EXPECT_NEAR(e.rateA(), 0.69, 1e-4);
}

TEST(VintageEnsembleTest, BypassFadesTheWetPathOutThenPassesThrough) {
    EnsembleRig rig;
    E& e = *rig.ensemble;
    effecttest::Block block(512);
    block.sine(0.5f, 440.0, kRate, 0);
    rig.run(block, 512);
    e.setParameterValue(E::kBypassId, 1.0);
    // The targets jump as soon as the parameter is set, before another block runs. The gains
    // follow during processing, which the loop below waits for.
    EXPECT_EQ(e.wetTarget(), 0.0);
    EXPECT_EQ(e.dryTarget(), 1.0);
    EXPECT_EQ(e.fxLevelTarget(), 1.0);
    int32_t blocks = 0;
    // A fade of 0.25 s is 12000 samples, or 23.4 blocks of 512, so the gain reaches zero in block
    // 24. The limit of 100 ends the loop if it never does. The input is written again each time
    // because run processes in place.
    while (e.wetGain() > 0.0 && blocks < 100) {
        block.sine(0.5f, 440.0, kRate, 0);
        rig.run(block, 512);
        ++blocks;
    }
    EXPECT_EQ(blocks, 24); // a quarter of a second
    block.sine(0.5f, 440.0, kRate, 0);
    // The copy is taken before run overwrites the block. After the fade the output must equal it
    // bit for bit, so a dry gain merely close to 1 would fail.
    const std::vector<float> in = block.left;
    rig.run(block, 512);
    EXPECT_EQ(block.left, in);
    EXPECT_TRUE(e.isIdle());
}

TEST(VintageEnsembleTest, RefusesRatesAbove192kHzAndOtherLayouts) {
    // The temporary rig lives until the end of the statement, so result is read before the
    // destructor releases the processor. 192000 Hz itself is still accepted.
    EXPECT_EQ(EnsembleRig(192000.0).result, 0);
    EXPECT_EQ(EnsembleRig(192001.0).result, 1);
    EnsembleRig rig;
    effecttest::Block block(64);
    block.fill(0.25f);
    // A valid block goes first, so that the refusals below come from the field changed afterwards
    // and not from an unprepared context.
    rig.run(block, 64);
    rig.context.blockStart = 64;
    rig.context.processData.symbolicSampleSize = 3;
    EXPECT_EQ(rig.ensemble->process(rig.context), 1);
    rig.context.blockStart = 128;
    rig.context.processData.numInputs = 2;
    // The sample size goes back to 0 so that this refusal can only come from the input count.
    rig.context.processData.symbolicSampleSize = 0;
    EXPECT_EQ(rig.ensemble->process(rig.context), 1);
}

} // namespace
