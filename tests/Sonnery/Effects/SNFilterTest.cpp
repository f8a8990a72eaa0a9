/*
 * Feeds steady levels, a sine and single impulses through a filter and checks its coefficients,
 * output, limits, stream and copies. Type, frequency and resonance are set first; update() turns
 * them into c1, c2 and c3, and rendering runs the samples through a state that clear() empties.
 * The helper sets the mix to fully wet, so the output is the filter alone unless a case changes
 * the mix.
 */
#include "Sonnery/Effects/SNFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace tonaro {
namespace {

struct Stereo {
    std::vector<float> l, r;
    float* ch[2];
    // The members are initialized in declaration order, so the vectors exist before their
    // addresses are stored. A copy would keep pointing at the first object's samples.
    Stereo(uint32_t n, float value) : l(n, value), r(n, value), ch{l.data(), r.data()} {}
};

std::unique_ptr<SNFilter> makeFilter(int type, float frequency, float resonance) {
    auto f = std::make_unique<SNFilter>();
    f->setSampleRate(44100.0f);
    f->setType(type);
    f->setFrequency(frequency);
    f->setResonance(resonance);
    f->setDryWet(1.0f);
    return f;
}

TEST(SNFilter, CoefficientsFollowTheCutOffAndResonance) {
    // c1 grows by equal factors for equal steps of frequency: the middle value 0.116642 is the
    // square root of 0.013605 x 1. Without resonance c2 and c3 stay at 1, whatever the frequency.
    const struct {
        float frequency, resonance, c1, c2, c3;
    } cases[] = {{0.0f, 0.0f, 0.013605f, 1.0f, 1.0f},
                 {0.5f, 0.0f, 0.116642f, 1.0f, 1.0f},
                 {1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
                 {1.0f, 1.0f, 1.0f, 0.000506f, 0.308053f}};
    for (const auto& c : cases) {
        auto fOwner = makeFilter(SNFilter::LowPass, c.frequency, c.resonance);
    auto& f = *fOwner;
        f.update();
        EXPECT_NEAR(f.c1(), c.c1, 1e-6) << c.frequency;
        EXPECT_NEAR(f.c2(), c.c2, 1e-6) << c.resonance;
        EXPECT_NEAR(f.c3(), c.c3, 1e-6) << c.resonance;
        EXPECT_FALSE(f.requireUpdate());
    }
}

TEST(SNFilter, SettersClampAndIgnoreUnknownTypes) {
    SNFilter f;
    f.setType(2);
    // Types outside 0..2 leave the current one in place, whereas frequency and resonance are
    // clamped to 0..1.
    f.setType(3);
    f.setType(-1);
    EXPECT_EQ(f.type(), SNFilter::BandPass);
    f.setFrequency(1.5f);
    f.setResonance(-0.5f);
    EXPECT_EQ(f.frequency(), 1.0f);
    EXPECT_EQ(f.resonance(), 0.0f);
    // The values depend on the type: the band pass returns to the middle frequency, the high pass
    // to 0, where it lets the most through.
    f.resetFreqResToType();
    EXPECT_EQ(f.frequency(), 0.5f);
    EXPECT_EQ(f.resonance(), 0.0f);
    f.setType(SNFilter::HighPass);
    f.setResonance(0.7f);
    f.resetFreqResToType();
    EXPECT_EQ(f.frequency(), 0.0f);
    EXPECT_EQ(f.resonance(), 0.0f);
}

TEST(SNFilter, ParametersStreamAsThirteenBytesAndShortStreamsKeepTheRest) {
    auto aOwner = makeFilter(SNFilter::BandPass, 0.25f, 0.75f);
    auto& a = *aOwner;
    a.setDryWet(0.3f);
    std::stringstream stream;
    a.getParams(stream);
    EXPECT_EQ(stream.str().size(), 13u);

    SNFilter b;
    b.setParams(stream);
    EXPECT_EQ(b.type(), SNFilter::BandPass);
    EXPECT_EQ(b.frequency(), 0.25f);
    EXPECT_EQ(b.resonance(), 0.75f);
    EXPECT_EQ(b.dryWet(), 0.3f);

    // A stored type of 3 is ignored; a stream cut after the frequency keeps the resonance.
    std::string bytes = stream.str();
    // Bytes 0 to 3 hold the mix, byte 4 the type, 5 to 8 the frequency and 9 to 12 the resonance,
    // so a cut at 9 bytes ends just before the resonance.
    bytes[4] = 3;
    std::stringstream cut(bytes.substr(0, 9));
    auto cOwner = makeFilter(SNFilter::HighPass, 0.9f, 0.4f);
    auto& c = *cOwner;
    c.setParams(cut);
    EXPECT_EQ(c.type(), SNFilter::HighPass);
    EXPECT_EQ(c.frequency(), 0.25f);
    EXPECT_EQ(c.resonance(), 0.4f);
}

TEST(SNFilter, FullyDryWithSteadyGainsPassesTheBlockUntouched) {
    auto fOwner = makeFilter(SNFilter::LowPass, 0.2f, 0.5f);
    auto& f = *fOwner;
    f.setDryWet(0.0f);
    Stereo warm(64, 0.3f);
    f.renderBuffer(warm.ch, 64); // the gains settle
    Stereo block(64, 0.0f);
    for (uint32_t i = 0; i < 64; ++i)
        block.l[i] = block.r[i] = std::sin(0.1f * float(i));
    const std::vector<float> before = block.l;
    const float c1 = f.c1();
    f.renderBuffer(block.ch, 64);
    EXPECT_EQ(block.l, before);
    EXPECT_EQ(f.c1(), c1);
}

TEST(SNFilter, OutputsAreTheStateVariableTapsAndNewGainsApplyAtOnce) {
    // One impulse through each type with c1 = 1 (frequency 1, up to rounding) and no resonance:
    // L1 = 0, H1 = x, B1 = x; L2 = x, H2 = -2x, B2 = -x.
    const struct {
        // With all coefficients at 1, a step is L += B, H = x - L - B, B += H. After the impulse
        // L, H and B are 0, 1, 1; a zero input then gives 1, -2, -1.
        int type;
        float first, second;
    } cases[] = {{SNFilter::LowPass, 0.0f, 1.0f}, {SNFilter::HighPass, 1.0f, -2.0f}, {SNFilter::BandPass, 1.0f, -1.0f}};
    for (const auto& c : cases) {
        auto fOwner = makeFilter(c.type, 1.0f, 0.0f);
    auto& f = *fOwner;
        Stereo block(2, 0.0f);
        block.l[0] = block.r[0] = 1.0f;
        f.renderBuffer(block.ch, 2);
        EXPECT_NEAR(block.l[0], c.first, 1e-5) << c.type;
        EXPECT_NEAR(block.l[1], c.second, 1e-5) << c.type;
        EXPECT_FALSE(f.isSilent());
        f.clear();
        EXPECT_TRUE(f.isSilent());
    }
    auto fOwner = makeFilter(SNFilter::LowPass, 1.0f, 0.0f);
    auto& f = *fOwner;
    f.setDryWet(0.5f); // dry 1, wet 1: from the first sample, no ramp
    Stereo block(2, 0.0f);
    block.l[0] = 1.0f;
    f.renderBuffer(block.ch, 2);
    // The dry impulse gives the first 1 and the low pass, one sample later, the second. A dry gain
    // ramped up from 0 would leave the first sample at 0.
    EXPECT_NEAR(block.l[0], 1.0f, 1e-5);
    EXPECT_NEAR(block.l[1], 1.0f, 1e-5);
}

TEST(SNFilter, CopiesCarryTheSettingsButNotTheState) {
    auto fOwner = makeFilter(SNFilter::HighPass, 0.6f, 0.2f);
    auto& f = *fOwner;
    f.setFrequencyHzMin(80.0f);
    f.setResonanceScale(0.5f);
    Stereo block(8, 0.7f);
    // Leaves sound in the state of the source, so that a silent copy proves the state was not
    // taken along.
    f.renderBuffer(block.ch, 8);
    auto copy = std::dynamic_pointer_cast<SNFilter>(f.copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getId(), 5u);
    EXPECT_EQ(copy->type(), SNFilter::HighPass);
    EXPECT_EQ(copy->frequency(), 0.6f);
    EXPECT_EQ(copy->resonance(), 0.2f);
    EXPECT_EQ(copy->frequencyHzMin(), 80.0f);
    EXPECT_EQ(copy->resonanceScale(), 0.5f);
    EXPECT_TRUE(copy->isSilent());
}

} // namespace
} // namespace tonaro
