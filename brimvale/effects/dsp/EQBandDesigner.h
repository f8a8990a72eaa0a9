#pragma once
// The coefficient designer of one band of the four-band equaliser.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** One band's settings and its biquad, designed in double precision: a bell, a shelf or a cut.
    Bells and shelves are exact inverses for gains of opposite sign; every gain other than 0 dB
    shapes the response, and the shapes change continuously with the gain. */
struct EQBandDesigner {
    enum Type : int64_t { kBell = 1, kHighShelf = 2, kLowShelf = 3, kLowCut = 4, kHighCut = 5 };

    static constexpr double kQFloor = 0.3333;
    static constexpr double kQScale = 36.0;
    static constexpr double kMinGain = -30.0;
    static constexpr double kMaxGain = 30.0;

    EQBandDesigner() = default;
    EQBandDesigner(int64_t type, double sampleRate) : sampleRate(sampleRate), type(type) {}

    /** Designs the biquad of the current type into numerator and denominator (a0 = 1). The cut
        types store their limited frequency back. */
    void design();
    /** enabled, and for a bell or shelf also a gain other than 0. */
    void updateActive() { active = enabled && (isCut() || gain != 0.0f); }
    bool isCut() const { return type == kLowCut || type == kHighCut; }
    /** |H| at omega radians per sample; a zero denominator counts as the largest float. */
    double magnitude(double omega) const;

    double numerator[3] = {1.0, 0.0, 0.0};   // b0, b1, b2
    double denominator[3] = {1.0, 0.0, 0.0}; // 1, a1, a2
    double sampleRate = 44100.0;
    double qFloor = kQFloor;
    double qScale = kQScale;                       // bell Q = max(qFloor, qScaled x qScale)
    double minGain = kMinGain, maxGain = kMaxGain; // the range that sets the cut filters' width
    float frequency = 0.0f;                        // Hz
    float qScaled = 0.0f;
    float gain = 0.0f; // dB
    int64_t type = kBell;
    bool enabled = false;
    bool dirty = true;
    bool active = false;

private:
    struct Design {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    };

    Design bell() const;
    Design shelf(bool high) const;
    Design cut(bool high);
    /** Divides by a0 into the coefficients; a cut (negative gain) of a bell or shelf swaps the
        numerator and the denominator first. */
    void store(Design d, bool invert);
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
