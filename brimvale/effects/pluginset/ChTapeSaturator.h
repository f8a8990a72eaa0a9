#pragma once
// The tape saturation stage: level rider and asymmetric polynomial.

#include "brimvale/effects/pluginset/TapeSaturator.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Divides each frame by a held, smoothed peak of the detector (at least 1), then shapes with
    2m + 0.4m^2 - 0.4m^3 - 0.4m^4 (1.6 at m = 1, -1.6 at m = -1). */
class ChTapeSaturator final : public TapeSaturator {
public:
    static constexpr float kFloor = 1e-6f;
    static constexpr float kCurve = 0.4f;
    /** The synth build forms the curve's terms in double precision from a single-precision m^2
        and rounds its two halves to single precision; the app build stays in single precision. */
    static constexpr bool kCurveTermsInDouble = !Kmx::kAppSide;

    using TapeSaturator::TapeSaturator;

    /** Audio thread. Signal and detector buffers (may be the same as the outputs). */
    void processWithSideChain(float** signal, float** outputs, float** detector, int32_t frames) override;

    /** The curve for one limited sample. */
    static float shapeSample(float m) {
        const float m2 = m * m;
        if constexpr (kCurveTermsInDouble) {
            const double u = m, u2 = m2, c = kCurve;
            const auto even = float(u + c * u2 - c * u2 * u2);
            return float((u - c * u2 * u) + double(even));
        }
        const float m3 = m2 * m;
        return (m - kCurve * m3) + (kCurve * m2 + m - kCurve * m2 * m2);
    }
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
