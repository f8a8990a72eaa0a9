// The FIR filter against the direct convolution, over blocks of assorted lengths.

#include "brimvale/effects/dsp/FIRFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

using Brimvale::DSP::Tool::Filter::FIRFilter;

namespace {

// Random taps and input leave no symmetry that could hide a wrong tap order or a shifted history.
// The fixed generator seed makes a failure repeatable.
TEST(FIRFilterTest, BlocksOfAnyLengthGiveTheDirectConvolutionExactly) {
    constexpr int32_t kTaps = 81, kMaxBlock = 64;
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> h(kTaps), x(2000);
    for (float& v : h)
        v = d(generator);
    for (float& v : x)
        v = d(generator);

    FIRFilter filter(kMaxBlock, kTaps, h.data());
    filter.prepare();
    std::vector<float> y(x.size());
    // Blocks shorter than the 81 taps need history from earlier calls, and 200 exceeds the maximum
    // block of 64. The last call is cut to the 131 samples left over.
    const int32_t lengths[] = {1, 7, 8, 13, 64, 200, 3};
    size_t start = 0;
    for (size_t n = 0; start < x.size(); ++n) {
        const auto count = int32_t(std::min(x.size() - start, size_t(lengths[n % std::size(lengths)])));
        filter.processBlock(x.data() + start, y.data() + start, count);
        start += size_t(count);
    }
    for (size_t i = 0; i < x.size(); ++i) {
        float sum = 0.0f; // in tap order, as the filter sums
        // Float sums depend on their order, so the exact comparison needs this one. Inputs before
        // the start count as 0.
        for (size_t j = 0; j < size_t(kTaps); ++j)
            sum += h[j] * (i >= j ? x[i - j] : 0.0f);
        ASSERT_EQ(y[i], sum) << i;
    }
}

} // namespace
