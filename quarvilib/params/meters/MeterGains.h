#pragma once
// The gain, decibel and ballistics conversions the meters use.
#include <cmath>

namespace qrQuarviV12_6_0_140::MeterGains {

/** The gain of -144 dB (10^(-144/20)), the lowest level a meter shows. */
constexpr double kFloorGain = 6.30957344480193e-08;

inline double dbToGain(double db) {
    return std::pow(10.0, db * 0.05);
}

/** -144 below the gain of about -144 dB (and for no gain at all). */
inline double GainTodb(double gain) {
    return gain < 6.31e-8 ? -144.0 : 20.0 * std::log10(gain);
}

/** The one-pole coefficient that falls by 1/e in ms milliseconds at `rate` steps per second;
    0 when that is no step at all. */
inline double msToDspCoef(double ms, double rate) {
    const double steps = ms * rate * 0.001;
    return steps > 0.0 ? std::pow(0.36787944117, 1.0 / steps) : 0.0;
}

} // namespace qrQuarviV12_6_0_140::MeterGains
