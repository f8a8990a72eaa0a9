#pragma once
// The small effect API's four-band equaliser.

#include <array>
#include <vector>

#include "brimvale/effects/dsp/EQBandDesigner.h"
#include "brimvale/effects/dsp/EQBiquadState.h"
#include "brimvale/effects/dsp/SmallEffect.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Four biquad bands in series on every channel, in place: band 1 a bell, low shelf or low cut,
    bands 2 and 3 bells, band 4 a bell, high shelf or high cut. Per band: on, (type), gain dB,
    frequency Hz, Q 0..12; a band processes only when on and, for a bell or shelf, at a gain
    other than 0 dB. Curve 19 is the magnitude response in dB, log-spaced over 20 Hz .. 19.8 kHz. */
class Algo_4BandEQ final : public SmallEffect {
public:
    static constexpr int64_t kBands = 4;
    static constexpr int64_t kParameterCount = 20;
    static constexpr int64_t kReset = 18;      // has no effect
    static constexpr int64_t kCurveId = 19;    // the response curve of getCurve, no table row
    static constexpr float kCurveLowHz = 20.0f;
    static constexpr float kCurveSpanHz = 19800.0f;

    Algo_4BandEQ();

    void setup(int64_t channels, float sampleRate) override;
    void setParameter(int64_t id, float value) override;
    float getParameter(int64_t id) override;
    /** Only for kCurveId; other ids leave out untouched. A count of 1 gives the point at 20 Hz. */
    void getCurve(int64_t id, float* out, int64_t count) override;
    /** Audio thread. Skips inactive bands; allocates nothing. */
    void process(float** buffers, int64_t frames) override;

    const EQBandDesigner& band(int64_t index) const { return designers[size_t(index)]; }

private:
    enum class Field { On, Type, Gain, Frequency, Q };
    struct Target {
        int64_t band;
        Field field;
    };

    /** The band and field of a parameter id; false for ids without one. */
    static bool targetOf(int64_t id, Target& target);
    static float scaledQ(float q);
    int64_t typeForBand(int64_t band, float value) const;
    /** Designs the band when dirty and loads every channel's state (identity when inactive). */
    void refresh(int64_t band);

    float band1TypeValue = 0.0f;
    float band4TypeValue = 0.0f;
    std::array<float, kBands> qValues{};
    std::array<EQBandDesigner, kBands> designers;
    std::array<std::vector<EQBiquadState>, kBands> states; // per band, per channel
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
