/*
 * Exercises a table-driven modulator that reads 4096 entries per period with linear interpolation.
 * Each read returns the value at the current phase and then advances it by rate x 4096 / sample
 * rate, wrapping at the table's end. Rate changes are left for a later read to pick up, so a
 * control thread doesn't wait for a running block.
 */
#include "brimvale/effects/dsp/ModulationTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

using Table = ModulationTable<float>;
constexpr float kRate = 48000.0f;

TEST(ModulationTableTest, SineTableStartsAtTheTopAndInterpolates) {
    Table lfo(256, Modulator<double>::kSine, 1, kRate, 3.0, 0.0);
    ASSERT_EQ(lfo.initialize(), 0);
    EXPECT_FLOAT_EQ(lfo.nextValue(), 1.0f) << "cos 0";
    const double* t = lfo.getTable();
    EXPECT_NEAR(t[1024], 0.0, 1e-12);
    EXPECT_NEAR(t[2048], -1.0, 1e-12);
    EXPECT_DOUBLE_EQ(lfo.currentIncrement(), 3.0 * 4096 / 48000);
    // The first read has already moved the phase from 0 to 3 x 4096 / 48000 = 0.256, so the next
    // value lies about a quarter of the way from entry 0 to entry 1.
    const double p = lfo.phaseOf(0);
    const double expected = t[0] + p * (t[1] - t[0]);
    EXPECT_FLOAT_EQ(lfo.nextValue(), float(expected));
}

TEST(ModulationTableTest, ExponentialTableRisesToItsTopAtHalfThePeriod) {
    Table lfo(256, Modulator<double>::kExponentialTriangle, 1, kRate, 1.0, 0.0);
    lfo.initialize();
    const double* t = lfo.getTable();
    EXPECT_NEAR(t[0], 0.0356, 1e-9);
    EXPECT_NEAR(t[2048], 0.5699, 1e-6);
    // The table mirrors around entry 2048, so entry 4095 lies as far after the top as entry 1 lies
    // before it.
    EXPECT_NEAR(t[4095], t[1], 1e-6) << "falls back";
}

TEST(ModulationTableTest, ChannelsAreSpreadByAFractionOfThePeriod) {
    Table lfo(256, Modulator<double>::kSine, 3, kRate, 1.0, 0.25);
    lfo.initialize();
    EXPECT_DOUBLE_EQ(lfo.phaseOf(0), 0.0);
    EXPECT_DOUBLE_EQ(lfo.phaseOf(1), 1024.0);
    EXPECT_DOUBLE_EQ(lfo.phaseOf(2), 2048.0);
    lfo.setReverse(true);
    lfo.setSpread(0.25);
    // Channel 1 is 0.25 x 4096 = 1024 entries behind channel 0, and -1024 wraps to 3072.
    EXPECT_DOUBLE_EQ(lfo.phaseOf(1), 3072.0) << "reversed: behind, wrapped";
    lfo.setCurrentChannel(1);
    EXPECT_NEAR(lfo.nextValue(), 0.0f, 1e-6) << "a quarter period behind the top";
}

TEST(ModulationTableTest, DepthAndOffsetShapeTheModulatedValue) {
    Table lfo(256, Modulator<double>::kSine, 1, kRate, 1.0, 0.0);
    lfo.initialize();
    EXPECT_FLOAT_EQ(lfo.nextModulatedValue(), 1.0f) << "(1 + 1) / 2 x depth 1 + offset 0";
    lfo.depthRamp(0).setTarget(0.5f);
    lfo.offsetRamp(0).setTarget(0.25f);
    // The tolerance covers the small phase step since the first read, which takes the cosine just
    // below 1.
    EXPECT_NEAR(lfo.nextModulatedValue(), 0.5f * 1.0f + 0.25f, 1e-4);
}

TEST(ModulationTableTest, RateChangesNeverWaitForABusyBlockAndApplyAtTheNextRead) {
    Table lfo(256, Modulator<double>::kSine, 1, kRate, 1.0, 0.0);
    lfo.initialize();
    lfo.setBusy(true);                              // a block is running
    std::thread control([&] { lfo.setRate(6.0); }); // returns at once
    // Returns only if setRate does. A setter that waited for the busy flag would hang here, as the
    // flag is cleared further down.
    control.join();
    EXPECT_DOUBLE_EQ(lfo.currentIncrement(), 4096.0 / 48000) << "not under the running block";
    lfo.nextValue();
    lfo.setBusy(false);
    EXPECT_DOUBLE_EQ(lfo.currentIncrement(), 6.0 * 4096 / 48000);
    lfo.setRate(0.0);
    lfo.nextValue();
    EXPECT_EQ(lfo.currentIncrement(), 0.0) << "a zero rate stands still";
    const double still = lfo.phaseOf(0);
    lfo.nextValue();
    EXPECT_EQ(lfo.phaseOf(0), still);
}

TEST(ModulationTableTest, NonPositiveRateBecomesAHundredthAtInitialize) {
    Table lfo(256, Modulator<double>::kSine, 1, kRate, -3.0, 0.0);
    lfo.initialize();
    EXPECT_DOUBLE_EQ(lfo.currentRate(), double(0.01f));
    // The step is -3 x 4096 / 48000 = -0.256, so the first read takes the phase from 0 to
    // 4095.744.
    EXPECT_LT(lfo.currentIncrement(), 0.0) << "the step still comes from the given rate";
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::fabs(lfo.nextValue()), 1.0f);
        EXPECT_GE(lfo.phaseOf(0), 0.0) << "backwards, wrapped into the table";
        EXPECT_LT(lfo.phaseOf(0), 4096.0);
    }
}

TEST(ModulationTableTest, RandomTableIsRefilledWhenThePhaseWraps) {
    std::srand(3);
    Table lfo(256, Modulator<double>::kRandom, 1, 4096.0f, 1.0, 0.0); // one period per 4096 reads
    lfo.initialize();
    // A copy is needed, since getTable points at the table that the refill changes.
    const std::vector<double> before(lfo.getTable(), lfo.getTable() + Table::kTableSize);
    for (int i = 0; i < 4095; ++i)
        lfo.nextModulatedValueRefreshing();
    EXPECT_FALSE(lfo.wasTableRefreshed());
    // At one entry per read, the 4095 reads above stop at the last entry; this one wraps the
    // phase.
    lfo.nextModulatedValueRefreshing();
    EXPECT_TRUE(lfo.wasTableRefreshed());
    EXPECT_NE(std::vector<double>(lfo.getTable(), lfo.getTable() + Table::kTableSize), before);
}

} // namespace
