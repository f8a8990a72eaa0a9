/*
 * Maps parameter states to real-world values and back, one forward and one inverse function per
 * kind of scale. A forward call computes the raw value from the record's numbers or lists; the
 * linear, logarithmic, range and frequency kinds then pass it through RoundFraction or RoundWhole.
 * The inverses solve the same formula or search the same lists, without applying Quantize. No
 * function changes the record or keeps state between calls, so the caller must have the record
 * complete, OverQuantize included, beforehand.
 */
#include "quarvilib/params/ScaleFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace qrQuarviV12_6_0_140 {

namespace {

// The frequency scale's segment constants: ln 10 / ln 25, ln 4 / ln 25, ln 25, ln 25 / ln 100
// and ln 25 / ln 16.
constexpr double kDecadeOverLn25 = 0.715338279036696;
constexpr double kFourOverLn25 = 0.4306765580733929;
constexpr double kLn25 = 3.2188758248682006;
// This factor and the next are the reciprocals of the doubled factors above, 1 / (2 * 0.7153) and
// 1 / (2 * 0.4307), so InverseFrqScale undoes the outer slopes of FrqScale. Change them together.
constexpr double kLn25OverLn100 = 0.6989700043360193;
constexpr double kLn25OverLn16 = 1.1609640474436815;
constexpr double kFrqCentre = 200.0;

// Truncations toward zero that stay defined for every double: values beyond the target's range
// (and NaN) count as 0.
int64_t truncateTo64(double value) {
    // Just under 2^63, about 9.223e18. Converting a double outside the integer's range is
    // undefined in C++, and NaN fails both comparisons.
    constexpr double kLimit = 9.2e18;
    return value > -kLimit && value < kLimit ? static_cast<int64_t>(value) : 0;
}

// The result is 64 bits wide so that the % in ToggleScale cannot overflow, as the lowest 32-bit
// integer % -1 would in 32 bits.
int64_t truncateTo32(double value) {
    return value > -2147483649.0 && value < 2147483648.0 ? static_cast<int64_t>(value) : 0;
}

// An infinite OverQuantize, the reciprocal of a zero or extremely small step, would turn the
// rounding into infinity or NaN; the callers then return the value unrounded.
bool roundingUsable(const sSCALE_INFO* scale) {
    return std::isfinite(scale->Quantize) && std::isfinite(scale->OverQuantize) && scale->OverQuantize > 0.0;
}

std::size_t listLength(const sSCALE_INFO* scale) {
    return std::min(scale->m_dvState.size(), scale->m_dvRealWorld.size());
}

/** a * b^s through exp and log, which cost a third of pow. */
double power(double a, double b, double s) { return a * std::exp(s * std::log(b)); }

// x0 and x1 must differ. Both callers deal with an exact hit on a breakpoint first.
double interpolate(double x, double x0, double x1, double y0, double y1) {
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// The index of the breakpoint at or beyond x in the direction of the list, or n when none is.
std::size_t rangeIndexOf(double x, const std::vector<double>& values, std::size_t n) {
    // Only the two ends decide the direction, so the list has to be monotonic. In 10, 5, 1 the
    // value 4 gives index 2, the first entry at or below it.
    const bool ascending = values[0] < values[n - 1];
    if (ascending ? x <= values[0] : x >= values[0]) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if (ascending ? values[i] >= x : values[i] <= x) return i;
    return n;
}

} // namespace

// With Quantize 0.25 and OverQuantize 4, 2.6 becomes 2 + 0.25 * floor(2.9) = 2.5. With a step of
// 5, 12.7 stays at 12, since floor(0.2 * 0.7 + 0.5) is 0.
double RoundFraction(double value, const sSCALE_INFO* scale) {
    if (!roundingUsable(scale)) return value;
    const double whole = std::floor(value);
    return whole + scale->Quantize * std::floor(scale->OverQuantize * (value - whole) + 0.5);
}

// With a step of 5, 12.7 becomes 5 * floor(3.04) = 15, where RoundFraction gives 12.
double RoundWhole(double value, const sSCALE_INFO* scale) {
    if (!roundingUsable(scale)) return value;
    return scale->Quantize * std::floor(scale->OverQuantize * value + 0.5);
}

double LinearScale(double state, const sSCALE_INFO* scale) {
    return RoundFraction(scale->a + scale->b * state, scale);
}

double ExtendedResLinearScale(double state, const sSCALE_INFO* scale) {
    return RoundWhole(scale->a + scale->b * state, scale);
}

double InverseLinearScale(double realWorld, const sSCALE_INFO* scale) {
    // With b at 0 every state gives the same value, so there is no state to recover and the
    // division is avoided.
    return scale->b == 0.0 ? 0.0 : (realWorld - scale->a) / scale->b;
}

double LogScale(double state, const sSCALE_INFO* scale) {
    return RoundFraction(power(scale->a, scale->b, state), scale);
}

double ExtendedResLogScale(double state, const sSCALE_INFO* scale) {
    return RoundWhole(power(scale->a, scale->b, state), scale);
}

double InverseLogScale(double realWorld, const sSCALE_INFO* scale) {
    // The negated comparisons send NaN to 0 as well. A b of 1 has logarithm 0 and would divide by
    // zero. For a = 2, b = 10 and the value 200 the result is ln 100 / ln 10 = 2.
    if (!(realWorld > 0.0) || !(scale->a > 0.0) || !(scale->b > 0.0) || scale->b == 1.0) return 0.0;
    return std::log(realWorld / scale->a) / std::log(scale->b);
}

double ToggleScale(double state, const sSCALE_INFO* scale) {
    const int64_t states = truncateTo32(scale->a);
    // Tested after truncation, because an a of 0.5 also becomes 0 and would make % undefined. With
    // a = 3, state 4.9 gives 4 % 3 = 1.
    if (states == 0) return 0.0;
    return static_cast<double>(truncateTo32(state) % states);
}

double InverseToggleScale(double realWorld, const sSCALE_INFO*) { return realWorld; }

double ToggleRangesScale(double state, const sSCALE_INFO* scale) {
    const auto& choices = scale->m_dvRealWorld;
    if (choices.empty()) return 0.0;
    // The unsigned conversion keeps the index inside the list for negative states too: -1 wraps to
    // 2^64 - 1, which modulo 3 choices gives 0.
    const auto index = static_cast<uint64_t>(truncateTo64(state)) % choices.size();
    return choices[index];
}

double InverseToggleRangesScale(double realWorld, const sSCALE_INFO* scale) {
    const auto& choices = scale->m_dvRealWorld;
    const std::size_t n = choices.size();
    if (n == 0) return 0.0;
    if (choices[n - 1] <= realWorld) return static_cast<double>(n - 1);
    // Expects ascending choices. A value below the first one stops at i = 0 and gets index 0.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (choices[i + 1] > realWorld) {
            // With choices 0, 10, 20 the value 14 lies 4 above 10, less than half the gap, and
            // gives index 1; 15 gives 2.
            const bool lower = realWorld - choices[i] < (choices[i + 1] - choices[i]) * 0.5;
            return static_cast<double>(lower ? i : i + 1);
        }
    }
    // Reached by NaN, which fails the comparisons, and by a value below a single choice, whose
    // index is 0.
    return 0.0;
}

double ToggleMapScale(double state, const sSCALE_INFO* scale) {
    const std::size_t n = listLength(scale);
    // The match is exact, with no tolerance, and the first of duplicate states wins.
    for (std::size_t i = 0; i < n; ++i)
        if (scale->m_dvState[i] == state) return scale->m_dvRealWorld[i];
    return 0.0;
}

double InverseToggleMapScale(double realWorld, const sSCALE_INFO* scale) {
    const std::size_t n = listLength(scale);
    for (std::size_t i = 0; i < n; ++i)
        if (scale->m_dvRealWorld[i] == realWorld) return scale->m_dvState[i];
    return 0.0;
}

double LinearRangesScale(double state, const sSCALE_INFO* scale) {
    const auto& states = scale->m_dvState;
    const auto& values = scale->m_dvRealWorld;
    const std::size_t m = listLength(scale);
    if (m == 0) return 0.0;
    // NaN counts as the first state; other states are held within the ends of the list, which has
    // to ascend.
    double s = std::isnan(state) ? states[0] : std::min(std::max(state, states[0]), states[m - 1]);
    // Also settles a list of one point, so the search below can start at 1 and k - 1 is valid.
    // This value is returned unrounded.
    if (s == states[0]) return values[0];
    std::size_t k = 1;
    while (k < m && !(s <= states[k]))
        ++k;
    if (k == m) return 0.0;
    // With states 0, 500, 1000 and values 0, 10, 100, state 750 gives 10 + 250 * 90 / 500 = 55.
    const double v = states[k] == s ? values[k] : interpolate(s, states[k - 1], states[k], values[k - 1], values[k]);
    return RoundFraction(v, scale);
}

double InverseLinearRangesScale(double realWorld, const sSCALE_INFO* scale) {
    const auto& states = scale->m_dvState;
    const auto& values = scale->m_dvRealWorld;
    const std::size_t n = listLength(scale);
    if (n == 0) return 0.0;
    // The values may descend, so the lower end can be the last entry.
    const double lo = std::min(values[0], values[n - 1]);
    const double hi = std::max(values[0], values[n - 1]);
    if (realWorld < lo) return 0.0;
    if (!(realWorld <= hi)) return kMaxState;
    const std::size_t i = rangeIndexOf(realWorld, values, n);
    if (i == n) return 0.0;
    // Index 0 comes only from a value equal to the first entry, given the range checks above, so
    // it returns here and i - 1 below stays valid.
    if (values[i] == realWorld) return states[i];
    return interpolate(realWorld, values[i - 1], values[i], states[i - 1], states[i]);
}

double InverseLinearRangesScaleWithRounding(double realWorld, const sSCALE_INFO* scale) {
    const std::size_t n = listLength(scale);
    if (n == 0) return 0.0;
    const double lo = std::min(scale->m_dvRealWorld[0], scale->m_dvRealWorld[n - 1]);
    const double hi = std::max(scale->m_dvRealWorld[0], scale->m_dvRealWorld[n - 1]);
    // The two answers beyond the list are not rounded.
    if (realWorld < lo) return 0.0;
    if (!(realWorld <= hi)) return kMaxState;
    return std::floor(InverseLinearRangesScale(realWorld, scale) + 0.5);
}

double FrqScale(double state, const sSCALE_INFO* scale) {
    // x is 0 at state 250 and 1 at state 750, the two joints; states 0 and 1000 give -0.5 and 1.5.
    const double x = (0.001 * state - 0.25) * 2.0;
    // e is the exponent of 25 over the centre, each term covering one segment. State 0 gives
    // -0.715, so 200 / 10 = 20; state 1000 gives 1.431, so 200 * 25 * 4 = 20000.
    const double e = std::clamp(x, 0.0, 1.0) + 2.0 * kDecadeOverLn25 * std::min(x, 0.0) +
                     (x > 1.0 ? 2.0 * kFourOverLn25 * (x - 1.0) : 0.0);
    return RoundFraction(kFrqCentre * std::exp(e * kLn25), scale);
}

double InverseFrqScale(double realWorld, const sSCALE_INFO*) {
    if (!(realWorld > 0.0)) return 0.0;
    const double y = std::log(realWorld / kFrqCentre) / kLn25;
    const double t = kLn25OverLn100 * std::min(y, 0.0) + std::clamp(y, 0.0, 1.0) +
                     (y > 1.0 ? kLn25OverLn16 * (y - 1.0) : 0.0);
    // t is the x of FrqScale, so this undoes its first line: 20 gives t = -0.5 and state 0, 200
    // gives 250. Values outside the band are held at the ends.
    return std::clamp(kMaxState * (0.5 * t + 0.25), 0.0, kMaxState);
}

double DummyScale(double value, const sSCALE_INFO*) { return value; }

double InverseDummyScale(double value, const sSCALE_INFO*) { return value; }

} // namespace qrQuarviV12_6_0_140
