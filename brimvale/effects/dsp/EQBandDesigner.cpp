/*
 * Turns one band's type, frequency, gain and Q into normalised biquad coefficients and evaluates
 * their magnitude response. design() picks the formula by type; bell(), shelf() or cut() returns
 * raw coefficients, which store() divides by a0. Bells and shelves are computed for the boost
 * |gain| alone: a negative gain becomes the invert flag, from which store() makes the reciprocal
 * filter. magnitude() reads the stored arrays, so new settings show there only after design() has
 * run again.
 */
#include "brimvale/effects/dsp/EQBandDesigner.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <utility>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kBellBandEdgeRatio = 0.95;
constexpr double kBellSmallGainDb = 0.8;
constexpr double kShelfEdgeGain = 1.402;
constexpr double kHighShelfSpread = 30.0;
constexpr double kLowShelfSpread = 0.1;
constexpr double kLowestFrequency = 50.0;
constexpr double kNyquistMargin = 50.0;
constexpr double kReferenceRate = 44100.0;
constexpr double kButterworthQ = 0.70710678118654752;
constexpr double kCutWidthHz = 7600.0;
constexpr double kCutWidthRateSlope = 0.8;
constexpr double kCutWidthGainSpan = -3000.0;
// 2 pi is rounded to single precision before it is widened, so a cut's angle differs slightly from
// one taken with the double constant in prewarped().
constexpr double kTwoPiSingle = double(2.0f * std::numbers::pi_v<float>);

double prewarped(double frequency, double rate) {
    return 2.0 * rate * std::tan(std::numbers::pi * frequency / rate);
}

double fromDb(double dB) {
    return std::pow(10.0, dB / 20.0);
}

/** The gain at a bell's band edges for a bell of `absDb`: 0.95 times its peak from 0.8 dB up;
    below, the share of the peak in dB that 0.8 dB has, so that small gains keep the band's
    shape down to 0 dB instead of falling flat. */
double bellEdgeGain(double absDb) {
    const double ratioDb = 20.0 * std::log10(kBellBandEdgeRatio);
    // The ratio is about -0.446 dB: a 6 dB bell has its edges at 5.554 dB, a 0.4 dB bell at 0.4 x
    // (1 - 0.446 / 0.8) = 0.177 dB. Both branches give 0.354 dB at 0.8 dB, so they meet without a
    // step.
    const double edgeDb =
        absDb >= kBellSmallGainDb ? absDb + ratioDb : absDb * (1.0 + ratioDb / kBellSmallGainDb);
    return fromDb(edgeDb);
}

/** The gain a shelf of `absDb` has at its frequency: half its gain in dB up to the fixed edge
    gain of steep shelves, so that the corner glides with the gain and small gains still shelve. */
double shelfEdgeGain(double absDb) {
    return std::min(fromDb(0.5 * absDb), kShelfEdgeGain);
}

} // namespace

void EQBandDesigner::design() {
    switch (type) {
    case kBell:
        store(bell(), gain < 0.0f);
        break;
    case kHighShelf:
    case kLowShelf:
        store(shelf(type == kHighShelf), gain < 0.0f);
        break;
    case kLowCut:
    case kHighCut:
        store(cut(type == kHighCut), false);
        break;
    default:
        store(Design{}, false);
        break;
    }
}

EQBandDesigner::Design EQBandDesigner::bell() const {
    const double g = gain;
    // At 0 dB G and GB are both 1, and B below would be 0 / 0.
    if (g == 0.0) return {};
    const double q = std::max(qFloor, double(qScaled) * qScale);
    const double G = fromDb(std::fabs(g));
    const double GB = bellEdgeGain(std::fabs(g));
    const double GB2 = GB * GB;
    const double T = 1.0 / sampleRate;
    const double wc = prewarped(frequency, sampleRate);
    // The lower band edge lies at frequency / sqrt(1 / q + 1): about 707 Hz for q = 1 at 1 kHz. A
    // smaller q moves it down and widens the bell.
    const double wl =
        2.0 * sampleRate * std::tan(std::numbers::pi * frequency * T / std::sqrt(1.0 / q + 1.0));
    const double B = wl * wc * std::sqrt(G * G - GB2) / ((wc * wc - wl * wl) * std::sqrt(GB2 - 1.0));
    const double K = T * T * wc * wc;
    const double W = 2.0 * T * wc;
    const double beta = B / G;
    Design d;
    // Numerator and denominator differ only in their W terms. These cancel at 0 Hz and at half the
    // rate, where the gain is 1; at the centre only they remain and give B / beta = G.
    d.b0 = B * (W + (K + 4.0) * beta);
    d.b1 = 2.0 * B * (K - 4.0) * beta;
    d.b2 = B * ((K + 4.0) * beta - W);
    d.a0 = beta * (W + (K + 4.0) * B);
    d.a1 = d.b1;
    d.a2 = beta * ((K + 4.0) * B - W);
    return d;
}

EQBandDesigner::Design EQBandDesigner::shelf(bool high) const {
    const double g = gain;
    if (g == 0.0) return {};
    const double f = high ? std::max(double(frequency), kLowestFrequency) : double(frequency);
    const double G = fromDb(std::fabs(g));
    const double GB = shelfEdgeGain(std::fabs(g));
    const double G2 = G * G, GB2 = GB * GB;
    const double T = 1.0 / sampleRate;
    const double wc = prewarped(f, sampleRate);
    const double wa = (high ? kHighShelfSpread : kLowShelfSpread) * wc;
    const double A = wc * wc, C = wa * wa;
    const double R =
        high ? A * C * (GB2 - G2) /
                   (A * C * ((G2 + 2.0 * G - 1.0) * GB2 - 2.0 * G * G2) + A * A * G2 * (G2 - GB2) -
                    C * C * G2 * (GB2 - 1.0))
             : A * C * (GB2 - G2) /
                   (C * C * G2 * (G2 - GB2) + A * C * ((G2 - 2.0 * G - 1.0) * GB2 - 2.0 * G * G2) +
                    A * A * G2 * (1.0 - GB2));
    const double g0 = std::sqrt(G2 / ((G - 1.0) * (G - 1.0) + 1.0 / R));
    const double r = std::sqrt(R);
    const double K = T * T * C;
    const double W = 2.0 * T * wa;
    const double M = (K + 4.0) * g0;
    Design d;
    // In a high shelf G multiplies the constant 4 and so acts at half the rate, with gain 1 at 0
    // Hz. In a low shelf it multiplies K, and the two ends change places.
    if (high) {
        const double P = (K + 4.0 * G) * r;
        d.b0 = g0 * (W + P);
        d.b1 = 2.0 * g0 * r * (K - 4.0 * G);
        d.b2 = g0 * (P - W);
    } else {
        const double P = (K * G + 4.0) * r;
        d.b0 = g0 * (W + P);
        d.b1 = 2.0 * g0 * r * (K * G - 4.0);
        d.b2 = g0 * (P - W);
    }
    d.a0 = r * (W + M);
    d.a1 = 2.0 * g0 * r * (K - 4.0);
    d.a2 = r * (M - W);
    return d;
}

EQBandDesigner::Design EQBandDesigner::cut(bool high) {
    // std::clamp needs its lower bound at or below the upper one, so the rate must be at least 200
    // Hz. The limited value is read back from the float member, so the design uses exactly the
    // stored frequency.
    double f = std::clamp(double(frequency), kLowestFrequency, sampleRate * 0.5 - kNyquistMargin);
    frequency = float(f);
    f = frequency;

    // A bilinear design tuned at f itself; the gain widens (below 0 dB) or narrows the knee,
    // the neutral width giving a Butterworth response, 3 dB down at f.
    const double fs = sampleRate;
    const double neutralWidth = ((fs - kReferenceRate) * kCutWidthRateSlope / kReferenceRate + 1.0) * kCutWidthHz;
    // At 44.1 kHz with the default range, -30 dB gives 7600 + 1500 = 9100 Hz and a Q of 0.59, and
    // +30 dB gives 6100 Hz and 0.88.
    const double width = neutralWidth + ((double(gain) - minGain) / (maxGain - minGain) - 0.5) * kCutWidthGainSpan;
    const double q = kButterworthQ * neutralWidth / width;
    const double w0 = kTwoPiSingle * f / fs;
    const double s = std::sin(w0), c = std::cos(w0);
    const double alpha = s / (2.0 * q);
    Design d;
    d.a0 = 1.0 + alpha;
    d.a1 = -2.0 * c;
    d.a2 = 1.0 - alpha;
    if (high) {
        d.b0 = (1.0 - c) / 2.0;
        d.b1 = 1.0 - c;
        d.b2 = (1.0 - c) / 2.0;
    } else {
        d.b0 = (1.0 + c) / 2.0;
        d.b1 = -(1.0 + c);
        d.b2 = (1.0 + c) / 2.0;
    }
    return d;
}

void EQBandDesigner::store(Design d, bool invert) {
    // The swap has to come before the division, so that the former b0 is the divisor and
    // denominator[0] can stay 1.
    if (invert) {
        std::swap(d.b0, d.a0);
        std::swap(d.b1, d.a1);
        std::swap(d.b2, d.a2);
    }
    numerator[0] = d.b0 / d.a0;
    numerator[1] = d.b1 / d.a0;
    numerator[2] = d.b2 / d.a0;
    denominator[0] = 1.0;
    denominator[1] = d.a1 / d.a0;
    denominator[2] = d.a2 / d.a0;
}

double EQBandDesigner::magnitude(double omega) const {
    // The polynomials use z where H has its inverse; with real coefficients this only conjugates
    // both values, and the magnitudes stay the same.
    const std::complex<double> z = std::polar(1.0, omega);
    const std::complex<double> n = numerator[0] + numerator[1] * z + numerator[2] * z * z;
    const std::complex<double> d = denominator[0] + denominator[1] * z + denominator[2] * z * z;
    const double dm = std::abs(d);
    if (dm == 0.0) return std::numeric_limits<float>::max();
    return std::abs(n) / dm;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
