#pragma once
// The gain-reduction meter values that the compressors write.

#include "brimvale/sdk/pluginset/MeterUpdateTimer.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Turns linear gains into the normalized dB meter values of the compressors and holds the
    deepest reduction for 0.75 s. Audio thread, except setup. */
class GainReductionMeter {
public:
    static constexpr double kPeakHoldSeconds = 0.75;
    /** Gains above this show as no reduction. */
    static constexpr double kNoReductionAbove = 0.99;
    /** The smallest written value of the held maximum. */
    static constexpr double kSmallestMaximum = 0.001;

    /** (20 log10 gain + range) / range on a meter spanning -range .. 0 dB, within 0 .. 1; a gain
        of 0 (or below) reads as the bottom of the meter rather than minus infinity. */
    static double normalized(double gain, double rangeDb);
    /** The held-maximum value: 1 above 0.99, else at least 0.001. */
    static double maximumValue(double normalizedValue);

    void setup(double sampleRate);
    void advance(int32_t frames) { timer.advance(frames); }
    /** The peak-hold value after this meter value: deeper values are taken at once and restart
        the hold; after the hold the value follows the meter. */
    double peakHold(double value);
    void resetPeak() { held = 1.0; }
    double heldValue() const { return held; }

private:
    Kmx::MeterUpdateTimer timer;
    double held = 1.0;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
