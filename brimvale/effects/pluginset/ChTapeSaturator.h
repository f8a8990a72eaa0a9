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
        return shapeTerms(m, m2);
    }

private:
    /** Frames ridden and shaped at a time. */
    static constexpr int32_t kChunk = 256;

    /** The single-precision curve, for one sample or four side by side. */
    template <class T> static T shapeTerms(T m, T m2) {
        const T m3 = m2 * m;
        return (m - kCurve * m3) + (kCurve * m2 + m - kCurve * m2 * m2);
    }
    /** Audio thread. Whether the rider keeps its state through `n` frames from `at`: it holds
        still (its peak does not fall, its envelope is at its fixed point) and no frame reaches the
        held peak. Every inverse envelope of the frames is then the present one. */
    bool riderRestsThrough(float** detector, int32_t at, int32_t n) const;
    /** Audio thread. The rider through `n` frames from `at`, the inverse envelope of each frame
        into `inverses`. */
    void ride(float** detector, int32_t at, int32_t n, float* inverses);
    /** Audio thread. outputs = the curve of signal x inverse x drive, frames `at` .. at + n;
        `Inverses` answers a frame's inverse envelope (`of`) and four of them (`lanesOf`). */
    template <class Inverses> void shape(float** signal, float** outputs, int32_t at, int32_t n, Inverses inverses);
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
