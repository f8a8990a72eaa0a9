// The synth-side build of the effect set, as the synth's class factory offers it.
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "brimvale/effects/pluginset/ChambraMappings.h"
#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/kmx/IEditController.h"

namespace {

using Brimvale::PluginSet::ChambraPlugin::ChambraMappings;

TEST(EffectSetStartupConstantsTest, ReverbMappingsAtTheirEdges) {
    const ChambraMappings& m = ChambraMappings::shared();
    // Efficiency is density turned round, then rounded by adding one half and cutting off. At 0.5
    // the density is 1 + 0.5 * 63 = 32.5, which becomes 33.
    auto efficiency = [&](float v) { return double(int32_t(m.density.toPlain(1.0f - v) + 0.5f)); };
    const struct {
        const char* what;
        double value;
        double expected;
        double tolerance;
    } cases[] = {
        {"time at 0 (ms)", m.decay.toPlain(0.0f), 100.0, 1e-3},
        {"time at 1 (ms)", m.decay.toPlain(1.0f), 20000.0, 0.05},
        {"1 s normalised", m.decay.toNormalized(1000.0f), 0.43459, 5e-5},
        {"efficiency at 0", efficiency(0.0f), 64, 0},
        {"efficiency at 0.5", efficiency(0.5f), 33, 0},
        {"efficiency at 1", efficiency(1.0f), 1, 0},
        {"pre-delay at 0.5 (ms)", m.preDelay.toPlain(0.5f), 125.0, 1e-3},
        {"50 ms pre-delay normalised", m.preDelay.toNormalized(50.0f), 0.31623, 5e-5},
        {"low/high amount factor 1 normalised", m.decayRatio.toNormalized(1.0f), 0.62420, 5e-5},
        {"low/high amount at 1 (%)", m.decayRatio.toPlain(1.0f) * 100.0, 400.0, 1e-3},
        {"amount 50 % normalised", m.amount.toNormalized(0.5f), 0.70711, 5e-5},
        {"variation at 0", double(int64_t(m.variation.toPlain(0.0f))), 3966889.0, 0},
        {"variation at 1", double(int64_t(m.variation.toPlain(1.0f))), 8334647.0, 0},
        {"diffusion at 0.5 (Hz)", m.diffusion.toPlain(0.5f), 447.21, 0.01},
        {"room size for time 0.5", m.size.toPlain(0.5f * 0.5f), 24.0, 1e-3},
    };
    // A tolerance of 0 makes the comparison exact, as used for the whole-number results.
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
}

TEST(EffectSetStartupConstantsTest, InputFilterPreGainFloor) {
    ASSERT_TRUE(Brimvale::Synthelle::audioFxInit()); // the module context the controller's values need
    auto* fx = dynamic_cast<Brimvale::Kmx::AudioFx*>(Brimvale::Synthelle::audioFxCreateEffect("Input Filter"));
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->isLoaded());
    Brimvale::Kmx::IEditController* controller = fx->controller();
    constexpr Brimvale::Kmx::ParamId kPreGain = 0;
    // On the straight line from -48 to 48 dB, 0.003 would be -47.712, but values this close to the
    // bottom are given as -999.9. At 0.005 the line applies again: -48 + 0.005 * 96 = -47.52.
    EXPECT_DOUBLE_EQ(controller->normalizedToPlain(kPreGain, 0.003), -999.9);
    EXPECT_NEAR(controller->normalizedToPlain(kPreGain, 0.005), -47.52, 1e-9);
    // This text is checked before valueText is called again, so the test does not depend on the
    // first pointer staying valid.
    const char* floor = fx->valueText(kPreGain, 0.0); // -48 dB
    ASSERT_NE(floor, nullptr);
    EXPECT_STREQ(floor, "-oodB");
    const char* above = fx->valueText(kPreGain, 0.005); // the first step above the floor
    ASSERT_NE(above, nullptr);
    EXPECT_STREQ(above, "-47.5dB");
    // The effect goes before the module context it was created under.
    Brimvale::Synthelle::audioFxDeleteEffect(fx);
    Brimvale::Synthelle::audioFxExit();
}

} // namespace
