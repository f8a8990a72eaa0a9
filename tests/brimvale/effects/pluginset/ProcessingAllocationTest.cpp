/*
 * Drives four dynamics and input algorithms through one shared template and checks that the
 * per-thread allocation count stays at zero. The template sets the algorithm up and creates its
 * buffers first, then starts counting, so that only parameter changes and the three processing
 * calls are measured. What an algorithm allocates in its constructor or while being set up is
 * outside the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "brimvale/effects/pluginset/ChCompressorAlgo.h"
#include "brimvale/effects/pluginset/ChannelGateAlgo.h"
#include "brimvale/effects/pluginset/ChannelInput.h"
#include "brimvale/effects/pluginset/CompressorAlgo.h"
#include "tests/support/AllocationCounter.h"

using Brimvale::PluginSet::ChannelInputPlugin::ChannelInput;
using namespace Brimvale::PluginSet::DynamicsPlugin;

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 44100.0;

/** Runs blocks with parameter changes between them and answers the allocations made. */
template <class Algorithm> size_t allocationsWhileProcessing(Algorithm& algorithm, const std::vector<int32_t>& ids,
                                                            double value) {
    algorithm.initialize();
    algorithm.setChannelCounts(2, 2, 2);
    algorithm.setProcessing(true);
    std::vector<float> left(kBlock), right(kBlock);
    float* io[] = {left.data(), right.data()};
    // Counting must start after the set-up calls and the two vectors, or their allocations would
    // be counted too.
    tonaro::testing::ThreadAllocationCount count;
    for (int32_t i = 0; i < 50; ++i) {
        for (int32_t k = 0; k < kBlock; ++k)
            left[size_t(k)] = right[size_t(k)] = 0.5f * float(std::sin(0.05 * double(i * kBlock + k)));
        // Even rounds set `value` and odd rounds set 0, so the ids get a different value before
        // each round's processing.
        for (int32_t id : ids)
            algorithm.setParameter(id, i % 2 == 0 ? value : 0.0);
        algorithm.process(io, io, kBlock);
        // Takes what process left in the buffers, as input and side chain at once.
        algorithm.processWithSideChain(io, io, io, kBlock);
        algorithm.processSilence(kBlock);
    }
    return count.total();
}

TEST(ProcessingAllocation, NoEffectAllocatesWhileProcessingOrChangingParameters) {
    ChannelInput input(kBlock, kRate);
    EXPECT_EQ(allocationsWhileProcessing(input, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}, 3.0), 0u);
    ChannelGateAlgo gate(kBlock, kRate);
    EXPECT_EQ(allocationsWhileProcessing(gate, {0, 1, 2, 3, 7, 9, 10, 11, 12, 13, 42}, 1.0), 0u);
    CompressorAlgo compressor(kBlock, kRate);
    EXPECT_EQ(allocationsWhileProcessing(compressor, {0, 1, 2, 3, 4, 5, 9, 10, 14, 15, 42, 46}, 2.0), 0u);
    ChCompressorAlgo channel(kBlock, kRate);
    EXPECT_EQ(allocationsWhileProcessing(channel, {0, 1, 2, 3, 4, 5, 9, 10, 14, 15, 42}, 2.0), 0u);
}

} // namespace
