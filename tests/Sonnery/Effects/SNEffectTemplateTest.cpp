/*
 * Checks the behaviour that effects inherit from their base: the mix and its two gains, the gain
 * ramp, the update and clear flags, the parameter stream and copying. Setters store targets and
 * raise flags, and the next rendered block takes them over, so many cases render once to settle
 * the effect before they measure. The base adds no sound of its own, so a block of ones comes back
 * as the sum of the dry and wet gains. A small subclass shows how further parameters join the
 * stream and how a copy keeps its type.
 */
#include "Sonnery/Effects/SNEffectTemplate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tonaro {
namespace {

/** An effect with two parameters of its own after the base's, as subclasses write them. */
class TwoParamEffect : public SNEffectTemplate {
public:
    float a = 10.0f;
    float b = 20.0f;
    void getParams(std::ostream& out) const override {
        // The base writes its mix first. setParams() must read in this same order, since the
        // stream carries no names or tags.
        SNEffectTemplate::getParams(out);
        writeFloat(out, a);
        writeFloat(out, b);
    }
    void setParams(std::istream& in) override {
        SNEffectTemplate::setParams(in);
        float v;
        // Reading into a local keeps the field's old value when the stream ends early, which is
        // how shorter streams stay loadable.
        if (readFloat(in, v)) a = v;
        if (readFloat(in, v)) b = v;
    }

protected:
    // copy() gets its object from here, so a subclass without this override would be copied as a
    // plain base effect.
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<TwoParamEffect>();
    }
};

std::vector<float> renderOnes(SNEffectTemplate& fx, uint32_t n) {
    std::vector<float> left(n, 1.0f), right(n, 1.0f);
    float* channels[2] = {left.data(), right.data()};
    fx.renderBuffer(channels, n);
    return left;
}

TEST(SNEffectTemplate, DryWetLawMapsTheMixToBothGains) {
    // The mix is clamped to 0..1, then dry = min(1, 2 x (1 - mix)) and wet = min(1, 2 x mix). At
    // 0.75 dry is 0.5 and wet is 1; at 0.5 both are full.
    struct Case {
        float mix, dry, wet, stored;
    } cases[] = {{0.0f, 1, 0, 0},    {0.25f, 1, 0.5f, 0.25f}, {0.5f, 1, 1, 0.5f}, {0.75f, 0.5f, 1, 0.75f},
                 {1.0f, 0, 1, 1.0f}, {-1.0f, 1, 0, 0},        {2.0f, 0, 1, 1.0f}};
    for (const Case& c : cases) {
        SNEffectTemplate fx;
        fx.setDryWet(c.mix);
        EXPECT_FLOAT_EQ(fx.dry(), c.dry) << c.mix;
        EXPECT_FLOAT_EQ(fx.wet(), c.wet) << c.mix;
        EXPECT_FLOAT_EQ(fx.dryWet(), c.stored) << c.mix;
    }
}

TEST(SNEffectTemplate, DryAndWetSettersRecomputeTheMix) {
    SNEffectTemplate fx;
    fx.setDry(1.0f);
    EXPECT_FLOAT_EQ(fx.dryWet(), 0.5f);
    fx.setWet(0.0f);
    EXPECT_FLOAT_EQ(fx.dryWet(), 0.0f);
    fx.setWet(5.0f); // clamped to 1
    EXPECT_FLOAT_EQ(fx.wet(), 1.0f);
    EXPECT_FLOAT_EQ(fx.dryWet(), 0.5f);
}

TEST(SNEffectTemplate, FullyDryRenderLeavesTheBufferUntouched) {
    SNEffectTemplate fx;
    fx.setDry(1.0f);
    fx.setWet(0.0f);
    renderOnes(fx, 4); // ramps the real gains to (1, 0)
    const std::vector<float> out = renderOnes(fx, 4);
    EXPECT_EQ(out, std::vector<float>(4, 1.0f));
    EXPECT_FALSE(fx.requireUpdate());
    EXPECT_FALSE(fx.requireClear());
}

TEST(SNEffectTemplate, MixChangeRampsOverOneBlockThenHoldsFlat) {
    SNEffectTemplate fx;
    EXPECT_EQ(renderOnes(fx, 4), std::vector<float>(4, 1.0f)); // real gains dry 0, wet 1
    fx.setDryWet(0.5f); // dry 1, wet 1: pass-through scaled by 2
    const std::vector<float> ramp = renderOnes(fx, 4);
    // The dry gain climbs from 0 to 1 in steps of 1/4 while wet stays at 1. The last frame is one
    // step short, and the full sum of 2 arrives with the next block.
    EXPECT_EQ(ramp, (std::vector<float>{1.0f, 1.25f, 1.5f, 1.75f}));
    const std::vector<float> flat = renderOnes(fx, 4);
    EXPECT_EQ(flat, std::vector<float>(4, 2.0f));
}

TEST(SNEffectTemplate, MixSetBeforeTheFirstBlockHoldsFromItsFirstFrame) {
    SNEffectTemplate fx;
    fx.setDryWet(0.5f);
    // There is no earlier gain to ramp from, so the first block starts at the target.
    EXPECT_EQ(renderOnes(fx, 4), std::vector<float>(4, 2.0f));
}

TEST(SNEffectTemplate, MonoEffectLeavesTheRightChannelAlone) {
    SNEffectTemplate fx;
    fx.setDryWet(0.5f);
    std::vector<float> left(2, 1.0f), right(2, 1.0f);
    float* channels[2] = {left.data(), right.data()};
    fx.renderBuffer(channels, 2);
    EXPECT_NE(left[1], 1.0f);
    EXPECT_EQ(right, std::vector<float>(2, 1.0f));
}

TEST(SNEffectTemplate, SettersRaiseTheFlagsTheNextBlockApplies) {
    SNEffectTemplate fx;
    // A new effect starts with its flags raised; this block lowers them so that the checks below
    // see just what the setters do.
    renderOnes(fx, 1);
    fx.setEnabled(false); // unchanged: nothing
    EXPECT_FALSE(fx.requireClear());
    fx.setEnabled(true);
    EXPECT_TRUE(fx.requireClear());
    EXPECT_FALSE(fx.requireUpdate());
    renderOnes(fx, 1);
    fx.setSampleRate(48000.0f);
    EXPECT_TRUE(fx.requireUpdate());
    EXPECT_TRUE(fx.requireClear());

    struct Case {
        uint8_t in, out;
    } channels[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}};
    for (const Case& c : channels) {
        fx.setChannels(c.in);
        EXPECT_EQ(fx.channels(), c.out);
    }
}

TEST(SNEffectTemplate, ParamStreamRoundTripsAndAShortStreamKeepsTheRest) {
    TwoParamEffect source;
    source.setDryWet(0.25f);
    source.a = 1.5f;
    source.b = 2.5f;
    std::stringstream full;
    source.getParams(full);
    // Three floats of four bytes. The call also rewinds the stream, so setParams() below reads
    // from the beginning.
    EXPECT_EQ(SNEffectTemplate::getStreamLength(full), 12u);

    TwoParamEffect copy;
    copy.setParams(full);
    EXPECT_FLOAT_EQ(copy.dryWet(), 0.25f);
    EXPECT_EQ(copy.a, 1.5f);
    EXPECT_EQ(copy.b, 2.5f);

    std::string bytes = full.str();
    std::istringstream shortStream(bytes.substr(0, 8)); // an older file: dryWet and a
    TwoParamEffect older;
    older.setParams(shortStream);
    EXPECT_FLOAT_EQ(older.dryWet(), 0.25f);
    EXPECT_EQ(older.a, 1.5f);
    EXPECT_EQ(older.b, 20.0f);

    std::istringstream empty;
    SNEffectTemplate untouched;
    untouched.setParams(empty);
    EXPECT_FLOAT_EQ(untouched.dryWet(), 1.0f);
}

TEST(SNEffectTemplate, GetStreamLengthLeavesTheStreamReadableFromTheStart) {
    std::istringstream in(std::string(1000, 'x'));
    // Moves the read position off the start, to show that the length counts the whole stream and
    // that the position is reset to 0, not restored to 1.
    in.get();
    EXPECT_EQ(SNEffectTemplate::getStreamLength(in), 1000u);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), std::streampos(0));
}

TEST(SNEffectTemplate, CopyKeepsSettingsButNotThePresetAndStartsFresh) {
    TwoParamEffect fx;
    fx.setEnabled(true);
    fx.setPreFader(false);
    fx.setChannels(2);
    fx.setSampleRate(48000.0f);
    fx.setDryWet(0.75f);
    fx.setPresetName("Warm");
    fx.setIsFactoryPreset(true);
    // Settles the gains at dry 0.5 and wet 1 and lowers the flags of the source, so the flags
    // found raised on the copy come from copying.
    renderOnes(fx, 2);

    std::shared_ptr<SNEffectTemplate> copy = fx.copy();
    ASSERT_NE(dynamic_cast<TwoParamEffect*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->enabled());
    EXPECT_FALSE(copy->preFader());
    EXPECT_EQ(copy->channels(), 2);
    EXPECT_EQ(copy->sampleRate(), 48000.0f);
    EXPECT_FLOAT_EQ(copy->dryWet(), 0.75f);
    EXPECT_TRUE(copy->presetName().empty());
    EXPECT_FALSE(copy->isFactoryPreset());
    EXPECT_TRUE(copy->requireUpdate());
    EXPECT_TRUE(copy->requireClear());
    // The real gains came along: the copy's first block is flat, not a ramp.
    EXPECT_EQ(renderOnes(*copy, 2), std::vector<float>(2, 1.5f));
}

} // namespace
} // namespace tonaro
