#include "brimvale/effects/pluginset/GainReductionMeter.h"

#include <algorithm>
#include <cmath>

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kSmallestGain = 1e-6; // -120 dB, below every meter's range

} // namespace

double GainReductionMeter::normalized(double gain, double rangeDb) {
    const double dB = 20.0 * std::log10(std::max(gain, kSmallestGain));
    return std::clamp((dB + rangeDb) / rangeDb, 0.0, 1.0);
}

double GainReductionMeter::maximumValue(double value) {
    return value > kNoReductionAbove ? 1.0 : std::max(value, kSmallestMaximum);
}

void GainReductionMeter::setup(double sampleRate) {
    timer.setup(false, sampleRate, kPeakHoldSeconds);
    // Once the hold has run out the value follows the meter until a deeper one restarts it.
    timer.setLatch(1);
}

double GainReductionMeter::peakHold(double value) {
    if (value < held) {
        held = value;
        timer.reset();
    } else if (timer.takeDue()) {
        held = value;
    }
    return held;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
