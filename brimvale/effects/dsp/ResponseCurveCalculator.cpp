/*
 * Evaluates a ratio of two polynomials on the unit circle to give complex response points at
 * logarithmically spaced frequencies, with the smallest and largest magnitude. The setters copy
 * the coefficients, which compute then turns into complex terms, so they must be set first.
 */
#include "brimvale/effects/dsp/ResponseCurveCalculator.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLargest = 3.4028234663852886e38;

// terms[k] belongs to z^k: {1, 2, 3} at z = 2 runs through 3, 8, 17. An empty list gives 0.
std::complex<double> horner(const std::vector<std::complex<double>>& terms, std::complex<double> z) {
    std::complex<double> acc = 0.0;
    for (auto it = terms.rbegin(); it != terms.rend(); ++it)
        acc = acc * z + *it;
    return acc;
}

} // namespace

ResponseCurveCalculator::ResponseCurveCalculator(int32_t numOrder, int32_t denOrder)
    : numerator(size_t(std::max(numOrder + 1, 0)), 0.0), denominator(size_t(std::max(denOrder + 1, 0)), 0.0),
      numeratorOrder(numOrder) {}

void ResponseCurveCalculator::setNumerator(const double* values) {
    // Reads order + 1 values, so the caller's array must hold that many.
    std::copy(values, values + numerator.size(), numerator.begin());
}

void ResponseCurveCalculator::setDenominator(const double* values) {
    std::copy(values, values + denominator.size(), denominator.begin());
}

void ResponseCurveCalculator::compute(std::complex<double>* points, int32_t count, double& minMagnitude,
                                      double& maxMagnitude, double lowHz, double highHz) {
    // A refused call leaves both magnitudes as they were. A count of 1 would divide by zero in
    // logStep.
    if (count < 2 || points == nullptr || !(sampleRate > 0.0)) return;
    minMagnitude = kLargest;
    maxMagnitude = -kLargest;
    numeratorTerms.assign(numerator.begin(), numerator.end());
    denominatorTerms.resize(denominator.size());
    // Negated here, so a denominator of 1 - 0.5z is passed as {-1, 0.5}.
    std::transform(denominator.begin(), denominator.end(), denominatorTerms.begin(),
                   [](double d) { return std::complex<double>(-d, 0.0); });
    const double logLow = std::log(lowHz);
    // Four points from 20 to 20000 Hz fall at 20, 200, 2000 and 20000; both limits must be above
    // 0.
    const double logStep = std::log(highHz / lowHz) / double(count - 1);
    for (int32_t j = 0; j < count; ++j) {
        const double w = kTwoPi * std::exp(logLow + double(j) * logStep) / sampleRate;
        const std::complex<double> z(std::cos(w), std::sin(w));
        const std::complex<double> n = numeratorOrder < 0 ? 0.0 : horner(numeratorTerms, z);
        const std::complex<double> d = horner(denominatorTerms, z);
        // A zero denominator yields a large finite point instead of a division by zero.
        const std::complex<double> h = std::norm(d) == 0.0 ? std::complex<double>(kLargest, kLargest) : n / d;
        points[j] = h;
        const double magnitude = std::abs(h);
        maxMagnitude = std::max(maxMagnitude, magnitude);
        minMagnitude = std::min(minMagnitude, magnitude);
    }
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
