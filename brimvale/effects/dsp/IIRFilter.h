#pragma once
// A recursive filter of fixed order in transposed direct form II.

#include <array>
#include <cstddef>

#include "brimvale/effects/dsp/BaseDynamicTool.h"

namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE {

/** y[n] = b0 x[n] + sum over k of (b_k x[n-k] - a_k y[n-k]), a0 = 1, with Order carried states
    (s1 holds what the next output takes from before it). Float samples; blocks of any length,
    in place or not. */
template <std::size_t Order> class IIRFilter final : public BaseDynamicTool {
public:
    /** Sets the active flag and zeroes the states. */
    int32_t prepare() override {
        clearState();
        return BaseDynamicTool::prepare();
    }
    void clearState() override { s.fill(0.0f); }

    /** Order + 1 numerator coefficients and Order + 1 denominator coefficients (a[0] is taken as 1). */
    void setCoefficients(const float* numerator, const float* denominator) {
        for (std::size_t k = 0; k <= Order; ++k) {
            b[k] = numerator[k];
            a[k] = k == 0 ? 1.0f : denominator[k];
        }
    }
    float state(std::size_t k) const { return s[k]; }

    /** Audio thread. */
    void processBlock(const float* input, float* output, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            const float x = input[i];
            const float y = b[0] * x + s[0];
            for (std::size_t k = 1; k < Order; ++k)
                s[k - 1] = (b[k] * x - a[k] * y) + s[k];
            s[Order - 1] = b[Order] * x - a[Order] * y;
            output[i] = y;
        }
    }

private:
    std::array<float, Order + 1> a{1.0f};
    std::array<float, Order + 1> b{1.0f};
    std::array<float, Order> s{};
};

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
