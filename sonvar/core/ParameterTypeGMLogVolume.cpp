/*
 * Turns position into decibels and back, with the bottom handled apart because log10 has no finite
 * value at 0; 0.5 gives about -12.04 dB.
 */
#include "sonvar/core/ParameterTypeGMLogVolume.h"

#include <cmath>

namespace Sonvar {

ParameterTypeGMLogVolume::ParameterTypeGMLogVolume() : ParameterTypeFloat(u"dB", u"%0.1f", 1, -120, 0, 1) {}

double ParameterTypeGMLogVolume::toPlain(double normalized) const {
    if (normalized <= 0) return min();
    return double(40.0f * std::log10(float(normalized)));
}

double ParameterTypeGMLogVolume::toNormalized(double plain) const {
    // The power alone would return 0.001 for -120 dB, not 0.
    if (plain <= min()) return 0;
    return double(std::pow(10.0f, float(plain) / 40.0f));
}

} // namespace Sonvar
