/*
 * Runs each channel in place through four filter bands in series. A parameter id resolves through
 * targetOf to a band and a field; setParameter changes that band's designer, and refresh turns the
 * designer into coefficients and loads them into the band's state for each channel, which process
 * then applies. One designer per band serves all channels. setup has to come first, since it sizes
 * the states and gives the designers their sample rate.
 */
#include "brimvale/effects/dsp/Algo_4BandEQ.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kGainMin = -24.0f, kGainMax = 24.0f;
constexpr float kFrequencyMin = 20.0f, kFrequencyMax = 20000.0f, kFrequencyDefault = 100.0f;
constexpr float kQMin = 0.0f, kQMax = 12.0f, kQDefault = 1.0f;
constexpr float kNyquistMargin = 50.0f;

// Q 0.33 .. 12 maps linearly onto 0.009166666 .. 1.
constexpr float kQLow = 0.33f;
constexpr float kQMappedSpan = 0.99083334f;
constexpr float kQInputSpan = 11.67f;
constexpr float kQMappedLow = 0.009166666f;

// Bands 1 and 4 take five ids each, bands 2 and 3 four, as these have no type. targetOf repeats
// the order of ids 0 to 17 and must change with it.
constexpr SmallEffectParameter kParameters[] = {
    {0, 0.0f, 1.0f, 0.0f, "EQ1 On"},
    {1, 0.0f, 2.0f, 0.0f, "EQ1 Type"},
    {2, kGainMin, kGainMax, 0.0f, "EQ1 Gain"},
    {3, kFrequencyMin, kFrequencyMax, kFrequencyDefault, "EQ1 Freq"},
    {4, kQMin, kQMax, kQDefault, "EQ1 Q"},
    {5, 0.0f, 1.0f, 0.0f, "EQ2 On"},
    {6, kGainMin, kGainMax, 0.0f, "EQ2 Gain"},
    {7, kFrequencyMin, kFrequencyMax, kFrequencyDefault, "EQ2 Freq"},
    {8, kQMin, kQMax, kQDefault, "EQ2 Q"},
    {9, 0.0f, 1.0f, 0.0f, "EQ3 On"},
    {10, kGainMin, kGainMax, 0.0f, "EQ3 Gain"},
    {11, kFrequencyMin, kFrequencyMax, kFrequencyDefault, "EQ3 Freq"},
    {12, kQMin, kQMax, kQDefault, "EQ3 Q"},
    {13, 0.0f, 1.0f, 0.0f, "EQ4 On"},
    {14, 0.0f, 2.0f, 0.0f, "EQ4 Type"},
    {15, kGainMin, kGainMax, 0.0f, "EQ4 Gain"},
    {16, kFrequencyMin, kFrequencyMax, kFrequencyDefault, "EQ4 Freq"},
    {17, kQMin, kQMax, kQDefault, "EQ4 Q"},
    {Algo_4BandEQ::kReset, 0.0f, 1.0f, 0.0f, "Reset"},
};
// With 19 rows this holds kReset to 18, the id after the last band parameter.
static_assert(std::size(kParameters) == Algo_4BandEQ::kReset + 1);

// The band types of bands 1 to 4 before the parameters set them.
constexpr int64_t kInitialTypes[Algo_4BandEQ::kBands] = {EQBandDesigner::kLowShelf, EQBandDesigner::kBell,
                                                         EQBandDesigner::kBell, EQBandDesigner::kHighShelf};

} // namespace

Algo_4BandEQ::Algo_4BandEQ() : SmallEffect(kParameters) {}

bool Algo_4BandEQ::targetOf(int64_t id, Target& target) {
    static constexpr Target kTargets[] = {
        {0, Field::On}, {0, Field::Type}, {0, Field::Gain}, {0, Field::Frequency}, {0, Field::Q},
        {1, Field::On}, {1, Field::Gain}, {1, Field::Frequency}, {1, Field::Q},
        {2, Field::On}, {2, Field::Gain}, {2, Field::Frequency}, {2, Field::Q},
        {3, Field::On}, {3, Field::Type}, {3, Field::Gain}, {3, Field::Frequency}, {3, Field::Q},
    };
    // The table has 18 targets, so kReset is refused here like an unknown id and `target` stays
    // untouched.
    if (id < 0 || id >= int64_t(std::size(kTargets))) return false;
    target = kTargets[id];
    return true;
}

void Algo_4BandEQ::setup(int64_t channelCount, float rate) {
    sampleRate = rate;
    parameterCount = kParameterCount;
    channels = std::max<int64_t>(channelCount, 0);
    for (int64_t b = 0; b < kBands; ++b) {
        designers[size_t(b)] = EQBandDesigner(kInitialTypes[b], rate);
        states[size_t(b)].assign(size_t(channels), EQBiquadState{});
    }
    // Has to follow the loop: band settings live in the designers it replaces, so values set
    // earlier would be lost.
    applyDefaults();
}

// Q 12 gives 11.67 * 0.99083334 / 11.67 + 0.009166666 = 1; the default Q 1 gives about 0.066.
float Algo_4BandEQ::scaledQ(float q) {
    return (q - kQLow) * kQMappedSpan / kQInputSpan + kQMappedLow;
}

int64_t Algo_4BandEQ::typeForBand(int64_t band, float value) const {
    // Truncates, so 1.9 still counts as type 1. Values that truncate to neither 0 nor 1 select the
    // cut filter.
    const auto t = int64_t(value);
    if (t == 0) return EQBandDesigner::kBell;
    if (band == 0) return t == 1 ? EQBandDesigner::kLowShelf : EQBandDesigner::kLowCut;
    return t == 1 ? EQBandDesigner::kHighShelf : EQBandDesigner::kHighCut;
}

void Algo_4BandEQ::setParameter(int64_t id, float value) {
    Target target;
    if (!targetOf(id, target)) return;
    EQBandDesigner& d = designers[size_t(target.band)];
    switch (target.field) {
    case Field::On:
        // Exactly 0.5 is off. Switching leaves `dirty` alone, so refresh either reuses the
        // designed coefficients or loads identity.
        d.enabled = value > 0.5f;
        d.updateActive();
        break;
    case Field::Type: {
        (target.band == 0 ? band1TypeValue : band4TypeValue) = value;
        const int64_t type = typeForBand(target.band, value);
        // Going from 1.2 to 1.7 stays type 1 and needs no redesign, yet getParameter answers 1.7
        // because the raw value is stored first.
        if (type != d.type) {
            d.type = type;
            d.dirty = true;
            d.updateActive();
        }
        break;
    }
    case Field::Gain:
        if (value != d.gain) {
            d.gain = value;
            d.updateActive();
            d.dirty = true;
        }
        break;
    case Field::Frequency:
        if (value != d.frequency) {
            // Stays 50 Hz below half the sample rate: at 32000 Hz a value of 20000 becomes 15950,
            // which getParameter then answers. At 44100 Hz the limit is 22000, above the
            // parameter's maximum.
            d.frequency = std::min(value, float(d.sampleRate) * 0.5f - kNyquistMargin);
            d.dirty = true;
        }
        break;
    case Field::Q: {
        // The designer keeps just the scaled Q, so the raw value is stored here for getParameter.
        qValues[size_t(target.band)] = value;
        const float q = scaledQ(value);
        if (q != d.qScaled) {
            d.qScaled = q;
            d.dirty = true;
        }
        break;
    }
    }
    refresh(target.band);
}

void Algo_4BandEQ::refresh(int64_t band) {
    EQBandDesigner& d = designers[size_t(band)];
    // An inactive band is designed too, so its coefficients are ready when it becomes active.
    if (d.dirty) {
        d.design();
        d.dirty = false;
    }
    for (EQBiquadState& state : states[size_t(band)]) {
        if (d.active)
            state.load(d.numerator, d.denominator);
        else
            state.loadIdentity();
    }
}

float Algo_4BandEQ::getParameter(int64_t id) {
    Target target;
    if (!targetOf(id, target)) return 0.0f;
    const EQBandDesigner& d = designers[size_t(target.band)];
    switch (target.field) {
    case Field::On:
        return d.enabled ? 1.0f : 0.0f;
    case Field::Type:
        return target.band == 0 ? band1TypeValue : band4TypeValue;
    case Field::Gain:
        return d.gain;
    case Field::Frequency:
        return d.frequency;
    case Field::Q:
        return qValues[size_t(target.band)];
    }
    return 0.0f;
}

void Algo_4BandEQ::getCurve(int64_t id, float* out, int64_t count) {
    if (id != kCurveId || out == nullptr || count <= 0) return;
    const double lowLog = std::log(double(kCurveLowHz));
    // Points are evenly spaced in log frequency from kCurveLowHz to kCurveSpanHz; with three
    // points the middle one is their geometric mean. A single point has no interval, and the 0
    // avoids dividing by zero.
    const double step = count > 1 ? std::log(double(kCurveSpanHz / kCurveLowHz)) / double(count - 1) : 0.0;
    const double twoPi = double(2.0f * std::numbers::pi_v<float>);
    for (int64_t k = 0; k < count; ++k) {
        const double frequency = std::exp(lowLog + double(k) * step);
        // Bands in series multiply: two bands of magnitude 2 give 4, about 12.04 dB, and no
        // enabled band leaves 1, which is 0 dB.
        double magnitude = 1.0;
        for (const EQBandDesigner& d : designers)
            if (d.enabled) magnitude *= d.magnitude(twoPi * frequency / d.sampleRate);
        out[k] = float(20.0 * std::log10(magnitude));
    }
}

// `buffers` needs a pointer for each channel given to setup. Each band finishes the whole block
// before the next one reads its output from the same buffers.
void Algo_4BandEQ::process(float** buffers, int64_t frames) {
    for (int64_t b = 0; b < kBands; ++b) {
        if (!designers[size_t(b)].active) continue;
        std::vector<EQBiquadState>& bandStates = states[size_t(b)];
        for (size_t c = 0; c < bandStates.size(); ++c)
            bandStates[c].process(buffers[c], frames);
    }
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
