/*
 * Interpolates linearly, then applies a power; the inverse undoes these steps in reverse order.
 */
#pragma once

#include <cmath>

#include "brimvale/effects/pluginset/FFXMapping.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** ((1 - x) min + x max)^exponent. */
class FFXMappingPower final : public FFXMapping {
public:
    // The bounds apply before the power: 1 to 3 with exponent 2 spans 1 to 9, and x = 0.5 gives 4.
    FFXMappingPower(float minimum, float maximum, float power) : FFXMapping(minimum, maximum), exponent(power) {}

    float toPlain(float x) const override { return std::pow((1.0f - x) * min + x * max, exponent); }
    float toNormalized(float v) const override { return (std::pow(v, 1.0f / exponent) - min) / (max - min); }

private:
    float exponent;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
