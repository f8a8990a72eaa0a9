/*
 * Converts levels, times and frequencies into the numbers filter code works with. The functions
 * depend on their arguments alone; the two gain-stage functions overwrite theirs in place and
 * share one halving loop. Inputs that would lead to a logarithm of 0 or a division by 0 are caught
 * first and given a fixed answer.
 */
#include "quarvilib/runtime/filters/FilterConversions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {
// This threshold is where 20·log10 reaches about -144, so the curve meets the fixed silent value
// without a jump.
constexpr double kSilentGain = 6.31e-8;
constexpr double kSilentDb = -144.0;
constexpr double kOneOverE = 0.36787944117;

/** Halves the gain while it is too large (at most 31 times), and once when it never was. */
template <typename T, typename TooLarge> int16_t SplitGainStage(T& gain, TooLarge tooLarge) {
    int16_t halvings = 0;
    // The cap also ends the loop for an infinite gain, which halving never reduces.
    while (tooLarge(gain) && halvings < filters::kMaxHalvings) {
        gain *= T(0.5);
        ++halvings;
    }
    // Guarantees a shift of at least 1: 0.5 becomes 0.25 with shift 1, while 3.0 becomes 0.75 with
    // shift 2.
    if (halvings == 0) {
        gain *= T(0.5);
        halvings = 1;
    }
    return halvings;
}

} // namespace

double GainTodb(double gain) {
    return gain < kSilentGain ? kSilentDb : 20.0 * std::log10(gain);
}

double dbToGain(double dB) {
    return std::pow(10.0, dB / 20.0);
}

double dbToGainWithOff(double dB, double floorDb) {
    return dB > floorDb ? dbToGain(dB) : 0.0;
}

void dbToGainStage(double& dBInMantissaOut, int16_t& shift) {
    dBInMantissaOut = filters::GainFromDb(dBInMantissaOut);
    shift = SplitGainStage(dBInMantissaOut, [](double g) { return g > 1.0; });
}

void gainToGainStage(float& gain, int32_t& shift) {
    // The end at -1 is allowed but +1 is not: -2 stops at -1 after one halving, 2 goes on to 0.5
    // after two.
    shift = SplitGainStage(gain, [](float g) { return g != -1.0f && std::fabs(g) >= 1.0f; });
}

double msToDspCoef(double ms, double sampleRate) {
    const double samples = ms * sampleRate * 0.001;
    // At 10 ms and 48000 Hz this is e^(-1/480), about 0.9979.
    return samples > 0.0 ? std::pow(kOneOverE, 1.0 / samples) : 0.0;
}

int32_t msToSamples(double ms, double sampleRate) {
    return static_cast<int32_t>(std::lround(ms * sampleRate * 0.001));
}

double Translate_Frequency(double frequency, int32_t sampleRate) {
    return 2.0 * std::numbers::pi * filters::ClampedRatio(frequency, sampleRate);
}

double O1_Allp_90deg(double angle) {
    const double c = std::cos(angle);
    if (c == 0.0) return 0.0;
    const double s = std::sin(angle);
    const double d = (s - 1.0) / c;
    // The two candidates are reciprocals of each other, so when the first exceeds 1 in magnitude
    // the second lies inside the unit circle. At π/4 the first already fits, about -0.414.
    return std::fabs(d) > 1.0 ? (-1.0 - s) / c : d;
}

double Ord1_Ph(double angle) {
    const double c = std::cos(angle);
    return c == 0.0 ? 0.0 : (std::sin(angle) - 1.0) / c;
}

double Ord1Ph2(double angle, double phi) {
    const double divisor = 1.0 - std::cos(angle + phi);
    return divisor == 0.0 ? 0.0 : (std::cos(phi) - std::cos(angle)) / divisor;
}

} // namespace qrQuarviV12_6_0_140
