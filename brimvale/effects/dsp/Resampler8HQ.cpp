/*
 * Sets up the low-pass that the up- and down-sampler share. The constructor picks the coefficients
 * by the base rate, loads the filter and derives its low-frequency delay once, which
 * roundTripLatency later converts to base-rate samples.
 */
#include "brimvale/effects/dsp/Resampler8HQ.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

/** One band of the coefficient table: b3 = b1, b4 = b0. */
struct Band {
    double fromRate;
    float b0, b1, b2, a1, a2, a3, a4;
};

constexpr Band kBands[] = {
    {0.0, 0.000262897054f, 0.00105158822f, 0.00157738221f, -3.41447496f, 4.46809959f, -2.64800453f,
     0.598635197f},
    {48000.0, 0.000191047584f, 0.000764190336f, 0.00114628556f, -3.4667325f, 4.58930874f, -2.74352551f,
     0.624041319f},
    {88200.0, 1.33751819e-05f, 5.35007275e-05f, 8.02510913e-05f, -3.74769068f, 5.28939486f, -3.33124757f,
     0.789759696f},
    {192000.0, 8.85795885e-07f, 3.54318354e-06f, 5.31477554e-06f, -3.87777686f, 5.6447587f, -3.65562296f,
     0.888655365f},
};

const Band& bandFor(double rate) {
    const Band* band = &kBands[0];
    // The last band whose start is reached wins, so kBands must stay in rising order: 44100 takes
    // the first, 96000 the third.
    for (const Band& b : kBands)
        if (rate >= b.fromRate) band = &b;
    return *band;
}

} // namespace

Resampler8HQ::Resampler8HQ(int32_t maxBlockSize, int32_t resampleFactor, double rate)
    : Algo<double>(rate, maxBlockSize), outputGain(float(resampleFactor) * kGainPerFactor),
      factor(std::max(resampleFactor, 1)) {
    const Band& band = bandFor(rate);
    const float numerator[] = {band.b0, band.b1, band.b2, band.b1, band.b0};
    const float denominator[] = {1.0f, band.a1, band.a2, band.a3, band.a4};
    filter.setCoefficients(numerator, denominator);
    filter.prepare();
    // Group delay at DC of b/a: the first moments over the sums of the coefficients.
    double b = 0.0, bMoment = 0.0, a = 0.0, aMoment = 0.0;
    // The symmetric numerator contributes 2 samples. In the first band the denominator adds about
    // 6.52, so dcDelay is about 8.52. Its coefficients nearly cancel, to about 0.0043, so rounding
    // in these sums would show in the result.
    for (int32_t k = 0; k < 5; ++k) {
        b += numerator[k], bMoment += k * double(numerator[k]);
        a += denominator[k], aMoment += k * double(denominator[k]);
    }
    dcDelay = bMoment / b - aMoment / a;
}

int32_t Resampler8HQ::roundTripLatency() const {
    // A dcDelay of 8.52 at factor 8 gives 2 x 8.52 / 8 = 2.13, rounded to 2.
    return int32_t(std::lround(2.0 * dcDelay / double(factor)));
}

int32_t Resampler8HQ::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    return inputs == 1 && outputs == 1 ? kAlgoAccepted : kAlgoRefused;
}

void Resampler8HQ::reset() {
    phase = 0;
    filter.clearState();
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
