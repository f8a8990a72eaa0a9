#include "Model/Effects/SNBrimvaleChannelStrip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <thread>

#include "Model/Effects/EffectParameters.h"
#include "Model/File/ProjectEffectParameters.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro {
namespace {

using Strip = SNBrimvaleChannelStrip;
using Module = Strip::Module;

constexpr uint32_t kFirstStripIndex = 173;

struct ModulesInUse {
    bool filter, comp, gate, tape, tube;
};

void expectModules(const Strip& strip, ModulesInUse want) {
    EXPECT_EQ(strip.hasModule(Module::InputFilter), want.filter);
    EXPECT_EQ(strip.hasModule(Module::Compressor), want.comp);
    EXPECT_EQ(strip.hasModule(Module::Gate), want.gate);
    EXPECT_EQ(strip.hasModule(Module::TapeSat), want.tape);
    EXPECT_EQ(strip.hasModule(Module::TubeSat), want.tube);
}

TEST(SNBrimvaleChannelStrip, ModulesFollowTheEnableSwitchAndTheSwitches) {
    Strip strip;
    EXPECT_EQ(strip.getId(), 30u);
    EXPECT_EQ(strip.channels(), 2);
    expectModules(strip, {false, false, false, false, false});
    strip.setEnabled(true);
    expectModules(strip, {false, true, false, false, false}); // the defaults use the compressor only

    // Through the mediator's indices, 173 + parameter.
    ASSERT_TRUE(EffectParameters::set(strip, kFirstStripIndex + Strip::kGateBypass, 0.0f));
    EXPECT_EQ(EffectParameters::getAutomationTypeForParam(kFirstStripIndex + Strip::kGateBypass), 11058u);
    expectModules(strip, {false, true, true, false, false});
    strip.setParam(15, 0.3f);
    strip.setParam(Strip::kGateBypass, 1.0f);
    expectModules(strip, {false, true, false, false, false});
    EXPECT_FLOAT_EQ(strip.getParam(15), 0.3f); // the gate's values stay in the cache

    strip.setParam(Strip::kSatBypass, 0.0f);
    expectModules(strip, {false, true, false, true, false});
    strip.setParam(Strip::kSatType, 1.0f);
    expectModules(strip, {false, true, false, false, true});
    strip.setParam(Strip::kSatType, 0.5f);
    expectModules(strip, {false, true, false, false, false});
    EXPECT_EQ(&strip.getSelectedSaturator(), strip.getFxObjectForParam(22)); // the absent tube

    strip.setEnabled(false);
    expectModules(strip, {false, false, false, false, false});
}

/** The peak of the second half of a sine of `frequency` sent through the strip. */
float peakThrough(Strip& strip, float frequency) {
    constexpr size_t kFrames = 22050;
    testing::StereoSignal sine = testing::makeSine(44100.0f, kFrames, frequency, 0.5f);
    testing::renderInBlocks(strip, sine, 512);
    return testing::peakOf(sine, kFrames / 2, kFrames);
}

TEST(SNBrimvaleChannelStrip, ValuesReachAModuleMadeLaterAndTheFilterSwitchesItsCuts) {
    Strip strip;
    strip.setSampleRate(44100.0f);
    strip.setParam(Strip::kFilterLowCut, 0.9f); // cached while there is no filter
    strip.setParam(Strip::kCompBypass, 1.0f);
    strip.setEnabled(true);
    strip.setParam(Strip::kFilterBypass, 0.0f);
    ASSERT_TRUE(strip.hasModule(Module::InputFilter));
    EXPECT_LT(peakThrough(strip, 60.0f), 0.25f);
    strip.setParam(Strip::kFilterLowCut, 0.0f); // the low cut goes off with it
    EXPECT_GT(peakThrough(strip, 60.0f), 0.4f);

    strip.setParam(Strip::kFilterHighCut, 0.1f);
    EXPECT_LT(peakThrough(strip, 8000.0f), 0.25f);
    strip.setParam(Strip::kFilterHighCut, 1.0f); // the high cut goes off with it
    EXPECT_GT(peakThrough(strip, 8000.0f), 0.4f);
}

TEST(SNBrimvaleChannelStrip, BlocksRunTheModulesOfTheLoadedAndOfTheLastSetSwitches) {
    Strip source;
    source.setParam(Strip::kFilterLowCut, 0.9f);
    source.setParam(Strip::kCompBypass, 1.0f);
    source.setParam(Strip::kFilterBypass, 0.0f);
    const std::string bytes = testing::paramBytes(source);
    Strip strip;
    strip.setSampleRate(44100.0f);
    strip.setEnabled(true);
    std::istringstream in(bytes);
    strip.setParams(in);
    EXPECT_LT(peakThrough(strip, 60.0f), 0.25f); // the loaded filter runs

    // Switches set on two threads at once (disabled, so that no module is made meanwhile):
    // the blocks follow the last value of each.
    strip.setEnabled(false);
    strip.setParam(Strip::kSatBypass, 0.0f);
    strip.setParam(25, 1.0f); // the saturator's output at its loudest
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i)
            strip.setParam(Strip::kSatType, float(i % 2)); // ends on the tube
    });
    for (int i = 0; i < 2000; ++i)
        strip.setParam(Strip::kFilterBypass, float(i % 2)); // ends off
    other.join();
    strip.setEnabled(true);
    ASSERT_TRUE(strip.hasModule(Module::TubeSat));
    EXPECT_GT(peakThrough(strip, 60.0f), 0.4f);   // the filter is passed by
    EXPECT_GT(peakThrough(strip, 1000.0f), 0.6f); // the tube runs (unprocessed: 0.5)
}

TEST(SNBrimvaleChannelStrip, TitlesTextsAndMeters) {
    Strip strip;
    EXPECT_EQ(Strip::getParamIdString(0), nullptr);
    EXPECT_EQ(Strip::getParamIdString(Strip::kSatType), nullptr);
    EXPECT_STREQ(Strip::getParamIdString(14), "Range");
    EXPECT_STREQ(Strip::getParamIdString(25), "Output");
    EXPECT_EQ(Strip::getParamIdString(26), nullptr);
    EXPECT_FLOAT_EQ(Strip::getParamDefault(19), 0.009901f);
    EXPECT_EQ(strip.getStringForParam(Strip::kFilterBypass, 0.0f, true), "On"); // the cached 1, not the value
    EXPECT_EQ(strip.getStringForParam(Strip::kCompBypass, 1.0f, true), "Off");
    EXPECT_EQ(strip.getStringForParam(7, 0.5f, true), ""); // no compressor yet
    EXPECT_FLOAT_EQ(strip.getCompReduction(), 0.0f);
    strip.setEnabled(true);
    EXPECT_NE(strip.getStringForParam(7, 0.5f, true), "");
    EXPECT_EQ(strip.getFxObjectForParam(Strip::kCompBypass), nullptr);
    strip.setParam(Strip::kCompBypass, 1.0f);
    EXPECT_FLOAT_EQ(strip.getCompReduction(), 0.0f);
    EXPECT_FLOAT_EQ(strip.getGateReduction(), 0.0f);
}

TEST(SNBrimvaleChannelStrip, StreamHoldsTheMixAndTwentySixParametersAndReplansTheModules) {
    Strip strip;
    strip.setParam(Strip::kGateBypass, 0.0f);
    strip.setParam(18, 0.7f);
    const std::string bytes = testing::paramBytes(strip);
    ASSERT_EQ(bytes.size(), 4u + 26u * 4u);
    Strip copy;
    copy.setEnabled(true);
    std::istringstream in(bytes);
    copy.setParams(in);
    EXPECT_FLOAT_EQ(copy.getParam(18), 0.7f);
    expectModules(copy, {false, true, true, false, false});
    // The project file's block: three switches more from version 21 on.
    EXPECT_EQ(ProjectEffectParameters::byteCount(Strip::kTypeId, 21), 77u);
    EXPECT_EQ(ProjectEffectParameters::byteCount(Strip::kTypeId, 20), 74u);
}

TEST(SNBrimvaleChannelStrip, LongBlocksPassInSlicesAndTheSignalStaysFinite) {
    Strip strip;
    strip.setSampleRate(44100.0f);
    strip.setEnabled(true);
    strip.setParam(Strip::kSatBypass, 0.0f);
    testing::StereoSignal signal = testing::makeTestLoop(44100.0f, 0.5f);
    testing::renderInBlocks(strip, signal, 4096);
    const float peak = testing::peakOf(signal, 0, signal.frames());
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_GT(peak, 0.0f);
}

// A render on another thread never meets a module being made or shut down: the sanitizers
// see any use of a removed module.
TEST(SNBrimvaleChannelStrip, RenderingWhileModulesAreSwappedPassesThemBy) {
    Strip strip;
    strip.setEnabled(true);
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> blocks{0};
    std::thread audio([&] {
        testing::StereoSignal signal = testing::makeSine(44100.0f, 256, 220.0f, 0.5f);
        while (!stop.load()) {
            testing::renderInBlocks(strip, signal, 256);
            blocks.fetch_add(1);
        }
    });
    constexpr int kSwaps = 16;
    for (int i = 0; i < kSwaps; ++i) {
        strip.setParam(Strip::kGateBypass, float(i % 2));
        strip.setParam(Strip::kSatBypass, float((i + 1) % 2));
        strip.setParam(Strip::kSatType, float(i % 3 == 0));
        strip.setParam(22, 0.01f * float(i));
    }
    while (blocks.load() < 4)
        std::this_thread::yield();
    stop = true;
    audio.join();
    strip.setEnabled(false);
    expectModules(strip, {false, false, false, false, false});
}

} // namespace
} // namespace tonaro
