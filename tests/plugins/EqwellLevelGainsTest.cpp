// The input and output gains of every variant of the equaliser, one band up to ten: each sets
// the level it names, alone and together, on every channel.
#include <gtest/gtest.h>

#include "plugins/eqwell/EqwnAlg.h"
#include "tests/plugins/EqwellInstance.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellInstance;
using tonaro::testing::EqwellVariants;
using tonaro::testing::GainAt;
using tonaro::testing::ResourceManagerScope;
using tonaro::testing::Sine;

namespace {

constexpr int kRate = 48000;
constexpr double kProbeHz = 1000.0;

struct Level {
    double heard;  // at the probe, output over input (dB)
    double gainDb; // the input and output gains as the parameters hold them
};

/** Per channel, the level through the variant with the gains set. */
std::vector<Level> LevelsThrough(const tonaro::testing::EqwellVariant& variant, double inDb, double outDb) {
    EqwellInstance eq(variant, kRate);
    EXPECT_EQ(eq.Bound(), 0) << variant.subType;
    for (int ch = 0; ch < variant.channels; ++ch) {
        const unsigned long in = P::kInGain + static_cast<unsigned long>(ch);
        const unsigned long out = P::kOutGain + static_cast<unsigned long>(ch);
        eq.SetState(in, eq.StateFor(in, inDb));
        eq.SetState(out, eq.StateFor(out, outDb));
    }
    const auto input = Sine(variant.channels, kRate, kProbeHz, 0.1);
    const auto output = eq.Render(input);
    std::vector<Level> levels;
    for (int ch = 0; ch < variant.channels; ++ch) {
        const auto c = static_cast<unsigned long>(ch);
        levels.push_back({GainAt(input[std::size_t(ch)], output[std::size_t(ch)], kProbeHz, kRate),
                          eq.Value(P::kInGain + c) + eq.Value(P::kOutGain + c)});
    }
    return levels;
}

TEST(EqwellLevelGains, EveryVariantsInputAndOutputGainsSetItsLevelOnEveryChannel) {
    ResourceManagerScope resources;
    struct Gains {
        double inDb, outDb;
    };
    const Gains settings[] = {{6, 0}, {0, -9}, {4, -10}, {-3, 5}};
    for (const auto& variant : EqwellVariants()) {
        const std::vector<Level> flat = LevelsThrough(variant, 0, 0);
        for (const Gains g : settings) {
            const std::vector<Level> levels = LevelsThrough(variant, g.inDb, g.outDb);
            ASSERT_EQ(levels.size(), flat.size());
            for (std::size_t ch = 0; ch < levels.size(); ++ch) {
                EXPECT_NEAR(levels[ch].gainDb, g.inDb + g.outDb, 0.5) << variant.subType << " holds other gains";
                EXPECT_NEAR(levels[ch].heard - flat[ch].heard, levels[ch].gainDb - flat[ch].gainDb, 0.05)
                    << variant.subType << " (" << variant.bands << " bands), channel " << ch << ": input "
                    << g.inDb << " dB, output " << g.outDb << " dB";
            }
        }
    }
}

} // namespace
