#include "Model/Effects/SNDravikResponseMatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

constexpr double kHighestShare = 0.45; // of a frame's rate, for the frequency matched

/** sin^2(w / 2) of a frequency given as a share of the rate. */
double halfSine2(double share) {
    const double s = std::sin(std::numbers::pi * std::min(share, kHighestShare));
    return s * s;
}

} // namespace

float dravikOnePoleMatchedAt(float c, float ratio, float hz) {
    if (ratio == 1.0f || !(c > 0.0f && c < 1.0f) || !(ratio > 0.0f)) return c;
    // |H|^-2 = 1 + K sin^2(w / 2) with K = 4 (1 - c) / c^2.
    const double share = double(hz) / double(kDravikDesignRate);
    const double design = 4.0 * (1.0 - double(c)) / (double(c) * double(c));
    const double k = design * halfSine2(share) / halfSine2(share * double(ratio));
    return float(2.0 * (std::sqrt(1.0 + k) - 1.0) / k);
}

float dravikAllPassAt(float c, float ratio) {
    if (ratio == 1.0f || !(c > -1.0f && c < 1.0f) || !(ratio > 0.0f)) return c;
    // The phase passes -90 degrees at w with tan(w / 2) = (1 + c) / (1 - c).
    const double w = 2.0 * std::atan((1.0 + double(c)) / (1.0 - double(c)));
    const double t = std::tan(std::min(0.5 * w * double(ratio), 0.5 * std::numbers::pi * 0.999));
    return float((t - 1.0) / (t + 1.0));
}

float dravikAllPassMatchedAt(float c, float ratio, float hz) {
    if (ratio == 1.0f || !(c > -1.0f && c < 1.0f) || !(ratio > 0.0f)) return c;
    // The phase at w is -2 atan(tan(w / 2) / t) with t = (1 + c) / (1 - c).
    const double share = std::min(double(hz) / double(kDravikDesignRate), kHighestShare);
    const double moved = std::min(share * double(ratio), kHighestShare);
    const double t = (1.0 + double(c)) / (1.0 - double(c)) * std::tan(std::numbers::pi * moved) /
                     std::tan(std::numbers::pi * share);
    return float((t - 1.0) / (t + 1.0));
}

} // namespace tonaro
