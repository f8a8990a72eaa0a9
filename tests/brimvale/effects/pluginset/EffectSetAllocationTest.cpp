// The EQ (also while it measures), the phaser and the multi-delay process without allocating.

#include <gtest/gtest.h>

#include <vector>

#include "brimvale/effects/pluginset/delays/MultiDelaysAlgo.h"
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"
#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace Eq = Brimvale::PluginSet::HighendEQPlugin::Algo32;
namespace Phaser = Brimvale::PluginSet::PhaserPlugin::Algo32;
namespace Delays = Brimvale::PluginSet::DelaysPlugin::Algo32;

// Input and output of two channels with 512 samples each, plus the pointer arrays that process()
// takes. The pointers lead into the vectors' own storage, so a copy would still point at the
// original's buffers, and the vectors must not be resized.
struct Stereo {
    Stereo() {
        // A sawtooth from 0 to 0.49 that restarts every 50 samples: sample 123 gets 23 * 0.01 =
        // 0.23.
        for (auto& channel : in)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = float(i % 50) * 0.01f;
        inPtr[0] = in[0].data(), inPtr[1] = in[1].data(), outPtr[0] = out[0].data(), outPtr[1] = out[1].data();
        // Both side-chain channels share the buffer of the first input channel.
        sidePtr[0] = sidePtr[1] = in[0].data();
    }
    std::vector<std::vector<float>> in{2, std::vector<float>(512)}, out{2, std::vector<float>(512)};
    float* inPtr[2];
    float* outPtr[2];
    float* sidePtr[2];
};

TEST(EffectSetAllocation, ProcessingAndParameterChangesAllocateNothing) {
    Stereo b;
    Eq::HighendEQAlgo eq(512, 1, 48000.0);
    eq.setChannelCounts(2, 2, 0);
    eq.setProcessing(true);
    Phaser::PhaserAlgo phaser(512, 48000.0);
    phaser.initialize();
    phaser.setChannelCounts(2, 2, 2);
    phaser.setProcessing(true);
    Delays::MultiDelaysAlgo delays(512, 48000.0);
    delays.setParameter(Delays::MultiDelaysAlgo::kRoutingSetup, 2);
    delays.setChannelCounts(2, 2, 1);
    delays.setProcessing(true);

    // Created only after construction and set-up, so that the buffers above and whatever the
    // effects reserve there stay out of the count.
    tonaro::testing::ThreadAllocationCount count;
    eq.setParameter(4, 1.0);
    eq.setParameter(6, 9.0);
    eq.setParameter(Eq::HighendEQAlgo::kAutoGainId, 1.0);
    // 40 blocks of 512 frames are 20480 frames, about 0.43 s at 48 kHz.
    for (int i = 0; i < 40; ++i) // more than 0.25 s: includes a measurement
        eq.process(b.inPtr, b.outPtr, 512);
    eq.processSilence(512);
    phaser.setParameter(Phaser::PhaserAlgo::kMix, 70);
    for (int i = 0; i < 4; ++i) {
        phaser.process(b.inPtr, b.outPtr, 512);
        phaser.processWithSideChain(b.inPtr, b.outPtr, b.sidePtr, 512);
    }
    phaser.processSilence(512);
    delays.setParameter(Delays::MultiDelaysAlgo::kDelay, 120);
    delays.setRouting(Delays::MultiDelaysAlgo::kCross);
    for (int i = 0; i < 4; ++i) {
        delays.process(b.inPtr, b.outPtr, 512);
        delays.processWithSideChain(b.inPtr, b.outPtr, b.sidePtr, 512);
    }
    delays.processSilence(512);
    EXPECT_EQ(count.total(), 0u);
    // Without this check the zero count could come from a run in which the measurement was still
    // outstanding.
    EXPECT_FALSE(eq.isMeasureNeeded());
}

} // namespace
