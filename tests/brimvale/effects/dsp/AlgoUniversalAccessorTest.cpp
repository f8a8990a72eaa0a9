/*
 * Drives a wrapper around one held accessor through both of its factories, using a fake algorithm
 * whose answers are easy to recognise. Calls on the wrapper must return the numbers of the
 * algorithm or of the accessor itself. Both factories take the same accessor type here, so what
 * tells them apart is which getter returns null.
 */
#include "brimvale/effects/dsp/AlgoUniversalAccessor.h"

#include <gtest/gtest.h>

#include <memory>

#include "brimvale/effects/dsp/Algo.h"

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

/** Answers each id doubled; its double processing writes 7. */
class DoublingAlgo final : public Algo<double> {
public:
    double getParameter(int32_t id) override { return 2.0 * id; }
    int32_t setChannelCounts(int32_t, int32_t, int32_t) override { return kAlgoAccepted; }
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    void reset() override {}
    void process64(double**, double** outputs, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i)
            outputs[0][i] = 7.0;
    }
    int32_t getLatencySamples() override { return 12; }
};

class DoublingAccessor final : public AlgoAccessor {
public:
    DoublingAccessor() : AlgoAccessor(0, nullptr) {
        algo = std::make_unique<DoublingAlgo>();
        setupParameters(nullptr);
        // Kept in the accessor, not in the algorithm, so reading 99 back shows where the tail
        // comes from.
        tailSamples = 99;
    }
};

TEST(AlgoUniversalAccessorTest, HoldsExactlyOneAccessorAndForwardsToIt) {
    auto single = AlgoUniversalAccessor::forFloat(std::make_unique<DoublingAccessor>());
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->holdsFloat());
    EXPECT_NE(single->algo32Accessor(), nullptr);
    EXPECT_EQ(single->algo64Accessor(), nullptr);
    EXPECT_EQ(single->getParameter(4), 8.0);
    EXPECT_EQ(single->getLatencySamples(), 12);
    EXPECT_EQ(single->getBypassLatency(), 12);
    EXPECT_EQ(single->getTailSamples(), 99);
    EXPECT_EQ(single->setChannelCounts(2, 2, 0), kAlgoAccepted);
    // The fake algorithm discards the counts, so this 2 must have been kept by the accessor.
    EXPECT_EQ(single->algo32Accessor()->inputChannelCount(), 2);

    auto precise = AlgoUniversalAccessor::forDouble(std::make_unique<DoublingAccessor>());
    EXPECT_FALSE(precise->holdsFloat());
    EXPECT_EQ(precise->algo32Accessor(), nullptr);
    double samples[3] = {};
    double* channels[] = {samples};
    // The buffer starts at zero and the last of the three frames is checked, so a 7 there shows
    // that the full frame count arrived.
    precise->process(channels, channels, 3);
    EXPECT_EQ(samples[2], 7.0) << "double buffers go to the held accessor's double processing";

    EXPECT_EQ(AlgoUniversalAccessor::forFloat(nullptr), nullptr);
}

} // namespace
