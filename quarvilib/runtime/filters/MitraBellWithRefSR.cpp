/*
 * Designs a bell at the reference rate, measures it, and fits a bell at the target rate to those
 * measurements. Two values are taken from the reference: its magnitude at the target's Nyquist
 * frequency and its level at an angle below the centre where about half the gain in dB remains.
 * The target bell is then redesigned with a scaled Q until its level at the matching angle agrees.
 * Both loops use the same bracketed search and keep their last evaluation when the limit is
 * reached. The caller's section is written once, on the way out.
 */
#include "quarvilib/runtime/filters/MitraBellWithRefSR.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/BiquadEvaluation.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "quarvilib/runtime/filters/FilterLimits.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using filters::kPi;
constexpr int kMaxEvaluations = 20;
// Relative to half the gain in dB: for a 12 dB bell, any level from 5.7 to 6.3 dB is accepted as
// the edge.
constexpr double kEdgeTolerance = 0.05;
constexpr double kWidthTolerance = 0.01;
// The Q multiplier is searched between these two factors, starting from 1, so the target's Q stays
// within a quarter and four times the requested one.
constexpr double kMinWidthFactor = 0.25;
constexpr double kMaxWidthFactor = 4.0;
constexpr double kSilentSquaredMagnitude = 6.31e-8;
constexpr double kSilentResponseDb = -72.0;

/** 10·log10 of the squared magnitude at the angle; -72 below 6.31e-8. */
double ResponseDb(const BIQUAD& section, double angle) {
    TQuarviComplex<double> z1;
    TQuarviComplex<double> z2;
    AngleToZ(angle, z1, z2);
    const double squared = BiquadSqMag(z1, z2, section);
    // The input is a squared magnitude, hence the factor 10 instead of 20; the threshold
    // corresponds to -72 dB.
    return squared < kSilentSquaredMagnitude ? kSilentResponseDb : 10.0 * std::log10(squared);
}

/** A bracketed search weighted by the errors at its two ends. */
class BracketSearch {
public:
    // Neither end has been evaluated at the start, so both get the same assumed error; it must be
    // above 0, as next() divides by the sum of the two.
    BracketSearch(double lower, double upper, double endError)
        : lower_(lower), upper_(upper), lowerError_(endError), upperError_(endError) {}
    void raiseLower(double at, double error) {
        lower_ = at;
        lowerError_ = error;
    }
    void lowerUpper(double at, double error) {
        upper_ = at;
        upperError_ = error;
    }
    /** Moves the bracket end on the side the error's sign points to. */
    void narrow(double at, double signedError, bool positiveMovesUpper) {
        // The edge search passes true: too much level means the angle is too close to the centre,
        // so the upper end comes down. The width search passes false: too much level means the
        // bell is too wide, so the lower end of the Q factor goes up.
        if ((signedError > 0.0) == positiveMovesUpper)
            lowerUpper(at, std::fabs(signedError));
        else
            raiseLower(at, std::fabs(signedError));
    }
    // Each end is weighted by the other end's error, which puts the next try nearer the better
    // end. With lower 1 (error 0.5) and upper 4 (error 1) the result is (1 + 2)/1.5 = 2.
    double next() const { return (lower_ * upperError_ + upper_ * lowerError_) / (lowerError_ + upperError_); }

private:
    double lower_;
    double upper_;
    double lowerError_;
    double upperError_;
};

/** The response in dB at the edge angle below the centre where the reference design has half
    the gain (in dB). */
double HalfGainEdge(const BIQUAD& reference, double centreAngle, double q, double gainDb, double& edgeAngle) {
    const double qq = filters::ClampedWidth(q);
    BracketSearch search(0.0, centreAngle, 0.5);
    // The first guess is the lower band edge that belongs to Q: for Q = 1 the divisor is about
    // 1.618, so the search starts at 0.618 of the centre angle.
    double t = centreAngle / ((std::sqrt(4.0 * qq * qq + 1.0) + 1.0) / (2.0 * qq));
    double value = 0.0;
    for (int evaluation = 1;; ++evaluation) {
        value = ResponseDb(reference, t);
        // Dividing by the signed half gain makes boosts and cuts behave alike: -7.2 dB on a -12 dB
        // bell gives +0.2, just as 7.2 dB does on a +12 dB bell. The gain must not be 0.
        const double error = value / (gainDb / 2.0) - 1.0;
        // Leaving before the angle moves keeps the returned level and edgeAngle a pair from the
        // same evaluation.
        if (std::fabs(error) <= kEdgeTolerance || evaluation >= kMaxEvaluations) break;
        search.narrow(t, error, true);
        t = search.next();
    }
    edgeAngle = t;
    return value;
}

/** The bell at the target rate with Q scaled by m and its numerator matched at Nyquist. */
void MatchedBell(bool constantWidth, double frequency, double q, double gainDb, int32_t rate,
                 double nyquistMagnitude, double centreAngle, BIQUAD& section) {
    ComputeMitraBiquad(constantWidth, frequency, q, gainDb, section, rate);
    section.shift = 0;
    TQuarviComplex<double> z1;
    TQuarviComplex<double> z2;
    AngleToZ(centreAngle, z1, z2);
    section = ModifyBQNom(section, nyquistMagnitude, z1, z2);
}

} // namespace

void MitraBellWithRefSR(bool constantWidth, double frequency, double q, double gainDb, BIQUAD& section,
                        double targetSampleRate, double referenceSampleRate) {
    // Working on a copy carries the caller's other fields through the design and leaves the
    // section untouched until the result is ready.
    BIQUAD result = section;
    result.shift = 0;
    filters::SetUnity(result);
    if (gainDb == 0.0 || !(targetSampleRate > 0.0) || !(referenceSampleRate > 0.0)) {
        section = result;
        return;
    }
    const auto referenceRate = static_cast<int32_t>(referenceSampleRate);
    const auto targetRate = static_cast<int32_t>(targetSampleRate);
    BIQUAD reference;
    ComputeMitraBiquad(constantWidth, frequency, q, gainDb, reference, referenceRate);
    TQuarviComplex<double> z1;
    TQuarviComplex<double> z2;
    // The target's Nyquist frequency seen at the reference rate: 48000 against 192000 Hz gives
    // π/4.
    AngleToZ(kPi * targetSampleRate / referenceSampleRate, z1, z2);
    const double nyquistMagnitude = std::sqrt(BiquadSqMag(z1, z2, reference));
    double gain = gainDb;
    // A centre the target rate cannot hold is moved to its Nyquist frequency, with the gain the
    // reference has there. A 30 kHz bell for 48000 Hz becomes one at 24 kHz.
    if (frequency > targetSampleRate / 2.0) {
        gain = GainTodb(nyquistMagnitude);
        frequency = targetSampleRate / 2.0;
    }
    // Tested again because the gain may just have been replaced; HalfGainEdge divides by it.
    if (gain == 0.0) {
        section = result;
        return;
    }
    const double referenceCentre = Translate_Frequency(frequency, referenceRate);
    double referenceEdge = 0.0;
    const double edgeDb = HalfGainEdge(reference, referenceCentre, q, gain, referenceEdge);
    const double targetCentre = Translate_Frequency(frequency, targetRate);
    // Scaling by the ratio of the centres keeps the edge at the same relative distance: an edge at
    // 0.6 of the reference centre lands at 0.6 of the target centre.
    const double targetEdge = targetCentre * referenceEdge / referenceCentre;

    BracketSearch search(kMinWidthFactor, kMaxWidthFactor, 1.0);
    double m = 1.0;
    for (int evaluation = 1;; ++evaluation) {
        MatchedBell(constantWidth, frequency, m * q, gain, targetRate, nyquistMagnitude, targetCentre, result);
        // A level of 0 dB at the edge gives nothing to compare with and would be a divisor of 0,
        // so the design with the unscaled Q is kept.
        if (edgeDb == 0.0) break;
        const double error = ResponseDb(result, targetEdge) / edgeDb - 1.0;
        if (std::fabs(error) <= kWidthTolerance || evaluation >= kMaxEvaluations) break;
        search.narrow(m, error, false);
        m = search.next();
    }
    section = result;
}

} // namespace qrQuarviV12_6_0_140
