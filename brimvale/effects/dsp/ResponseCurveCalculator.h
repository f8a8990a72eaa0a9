#pragma once
// The frequency response of a rational filter for curve displays.

#include <complex>
#include <cstdint>
#include <vector>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Evaluates numerator / denominator polynomials in z on the unit circle at log-spaced
    frequencies. The displays pass a designed biquad as numerator (b0, b1, b2) and denominator
    (1, a1, a2); they use only the magnitudes. */
class ResponseCurveCalculator final {
public:
    static constexpr double kDefaultSampleRate = 44100.0;

    ResponseCurveCalculator(int32_t numeratorOrder, int32_t denominatorOrder);

    /** numeratorOrder + 1 coefficients. */
    void setNumerator(const double* values);
    /** denominatorOrder + 1 coefficients. */
    void setDenominator(const double* values);
    void setSampleRate(double rate) { sampleRate = rate; }

    /** Fills `count` responses from lowHz to highHz at equal frequency ratios and the smallest
        and largest magnitude; nothing for fewer than 2 points, null points or a non-positive
        sample rate. */
    void compute(std::complex<double>* points, int32_t count, double& minMagnitude, double& maxMagnitude,
                 double lowHz, double highHz);

private:
    std::vector<double> numerator;
    std::vector<double> denominator;
    double sampleRate = kDefaultSampleRate;
    int32_t numeratorOrder;
    std::vector<std::complex<double>> numeratorTerms;
    std::vector<std::complex<double>> denominatorTerms;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
