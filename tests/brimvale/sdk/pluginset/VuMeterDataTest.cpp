#include "brimvale/sdk/pluginset/VuMeterData.h"
#include "brimvale/sdk/pluginset/VuMeterPhData.h"

#include <gtest/gtest.h>

#include <cmath>

using Brimvale::Kmx::VuMeterData;

namespace {

/** Meter data with a settable millisecond clock. */
class ClockedMeter final : public VuMeterData {
public:
    ClockedMeter() : VuMeterData(2, {10, 11}, nullptr) {}
    bool clockMilliseconds(double& ms) const override {
        ms = now;
        return true;
    }
    double now = 1000.0;
};

TEST(VuMeterData, MapsLevelsToTheScaleAndClampsAtThreeDecibels) {
    auto* meter = new VuMeterData(2, {10, 11}, nullptr);
    EXPECT_EQ(meter->mapToDisplay(0.0f), 0.0f);
    EXPECT_NEAR(meter->mapToDisplay(1.4125376f), 1.0f, 1e-4f);
    EXPECT_NEAR(meter->mapToDisplay(1.0f), 1.0f - 3.0f * 0.025f, 0.01f); // about 0.025 per dB near the top
    EXPECT_GT(meter->mapToDisplay(2e-5f), 0.0f); // above -96 dB but at index 0: half of entry 1
    EXPECT_LT(meter->mapToDisplay(2e-5f), meter->mapToDisplay(0.0015f));

    meter->setValueForId(11, 2.0f); // no clock: shown at once
    float position = 0;
    ASSERT_TRUE(meter->valueForId(11, position));
    EXPECT_NEAR(position, 1.0f, 1e-4f);
    meter->setValueForId(11, 0.1f); // and falls at once without a clock
    EXPECT_FLOAT_EQ(meter->displayedLevel(1), 0.1f);
    meter->setValueForId(VuMeterData::kChannelCountId, 2.0f);
    meter->valueForId(VuMeterData::kChannelCountId, position);
    EXPECT_EQ(position, 2.0f);
    EXPECT_FALSE(meter->valueForId(12, position));
    meter->release();
}

TEST(VuMeterData, FallsBackWithTheClockAndMergesValuesOfOneMillisecond) {
    auto* meter = new ClockedMeter();
    meter->setValueForId(10, 0.8f);
    EXPECT_FLOAT_EQ(meter->displayedLevel(0), 0.8f);
    meter->now += 16.0;
    meter->setValueForId(10, 0.1f);
    EXPECT_NEAR(meter->displayedLevel(0), 0.8f * (1.0f - 2.0f * 0.016f), 1e-6f);
    meter->now += 600.0; // a long pause: straight to the new level
    meter->setValueForId(10, 0.1f);
    EXPECT_FLOAT_EQ(meter->displayedLevel(0), 0.1f);

    meter->setValueForId(10, 0.5f); // same millisecond: held back
    meter->setValueForId(10, 0.3f);
    EXPECT_FLOAT_EQ(meter->displayedLevel(0), 0.1f);
    meter->now += 1.0;
    meter->setValueForId(10, 0.2f); // the larger merged value shows
    EXPECT_FLOAT_EQ(meter->displayedLevel(0), 0.5f);
    meter->release();
}

} // namespace

namespace {

using Brimvale::Kmx::VuMeterPhData;

TEST(VuMeterPhData, HoldsPeaksWithoutAClockAndKeepsMaximaUntilReset) {
    auto* meter = new VuMeterPhData(2, {10, 11}, nullptr);
    meter->setValueForId(10, 0.8f);
    meter->setValueForId(10, 0.2f); // no clock: the level drops, the peak stays
    float held = 0, maximum = 0;
    ASSERT_TRUE(meter->valueForId(VuMeterPhData::kFirstHeldId, held));
    EXPECT_FLOAT_EQ(held, meter->mapToDisplay(0.8f));
    ASSERT_TRUE(meter->valueForId(VuMeterPhData::kFirstMaximumId, maximum));
    EXPECT_FLOAT_EQ(maximum, meter->mapToDisplay(0.8f));
    EXPECT_FALSE(meter->valueForId(VuMeterPhData::kFirstHeldId + 2, held)); // beyond the capacity
    meter->resetMaxima();
    meter->valueForId(VuMeterPhData::kFirstMaximumId, maximum);
    EXPECT_EQ(maximum, 0.0f);
    meter->release();
}

} // namespace
