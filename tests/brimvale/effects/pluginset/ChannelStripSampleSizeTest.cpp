/*
 * Checks that four channel-strip effects accept 32-bit float processing and refuse 64-bit. A table
 * pairs each name with its factory, and one loop takes every processor through creation,
 * initialization, the sample-size queries, two setups and release.
 */
#include <gtest/gtest.h>

#include "brimvale/effects/pluginset/ChannelBWLimiterKmx.h"
#include "brimvale/effects/pluginset/ChSaturatorTubeKmx.h"
#include "brimvale/effects/pluginset/ChannelGateKmx.h"
#include "brimvale/effects/pluginset/ChannelSaturatorKmx.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

/** The channel-strip processors of the effect set have float algorithms only. */
struct Case {
    const char* name;
    FUnknown* (*create)(void*);
};
const Case kCases[] = {
    {"Noise Gate", &PluginSet::DynamicsPlugin::ChannelGateKmx::create},
    {"Brick-wall limiter", &PluginSet::DynamicsPlugin::ChannelBWLimiterKmx::create},
    {"Tape Saturation", &PluginSet::SaturatorPlugin::ChannelSaturatorKmx::createInstance},
    {"Tube Saturation", &PluginSet::SaturatorPlugin::ChSaturatorTubeKmx::createInstance},
};

TEST(ChannelStripSampleSize, SixtyFourBitSamplesAreRefused) {
    for (const Case& c : kCases) {
        // The static_cast relies on create returning the FUnknown of the IAudioProcessor base.
        // IComponent is a sibling base, so reaching it takes a dynamic_cast.
        auto* processor = static_cast<IAudioProcessor*>(c.create(nullptr));
        auto* component = dynamic_cast<IComponent*>(processor);
        ASSERT_NE(component, nullptr) << c.name;
        component->initialize(nullptr);
        EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultOk) << c.name;
        EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse) << c.name;
        ProcessSetup setup;
        setup.maxSamplesPerBlock = 512;
        setup.sampleRate = 48000.0;
        setup.symbolicSampleSize = kSample64;
        // The refused setup comes first, so the next one also shows that a refusal leaves the
        // processor able to accept a 32-bit setup.
        EXPECT_EQ(processor->setupProcessing(setup), kResultFalse) << c.name;
        setup.symbolicSampleSize = kSample32;
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk) << c.name;
        component->terminate();
        processor->release();
    }
}

} // namespace
