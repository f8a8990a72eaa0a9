/*
 * Turns each input block into reverb: the channels are cross-mixed into delay lines, reflections
 * and a tail feed are read from them, the tail network processes the feed, and both parts are
 * mixed with the dry signal. Parameters are stored before they become coefficients, so they can be
 * applied again after a rate change or reset. While the engine is live, a change to the
 * reflections waits for a fade-out that ends on a block boundary; otherwise it takes effect at
 * once. setMaxBlockSize must run before any sound comes out, since a block larger than the work
 * buffers is answered with silence.
 */
#include "sonvar/effects/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Sonvar {

namespace {

constexpr int32_t kTaps = 8;

struct TapRow {
    double delay[kTaps]; // seconds
    double gain[kTaps];
};

// Converts a tap position counted at 48 kHz to seconds: s48(636) is 0.01325 s, which becomes 584
// samples at 44.1 kHz.
constexpr double s48(double samples) {
    return samples / 48000.0;
}

// Types 1 "Hall", 2 "Chamber", 3 "Studio"; rows L, R, Ls, Rs.
constexpr TapRow kTapTable[3][4] = {
    {
        {{0.014167, 0.017292, 0.018646, 0.025833, 0.038354, 0.066313, 0.074771, 0.081271},
         {0.621844, 0.414173, 0.244445, 0.274588, 0.175663, 0.135576, -0.175461, 0.310586}},
        {{0.014125, 0.016417, 0.018625, 0.025063, 0.037770, 0.064600, 0.074292, 0.081417},
         {-0.623545, -0.386695, 0.278207, 0.248238, -0.275339, 0.194030, -0.189395, 0.339913}},
        {{0.014500, 0.016458, 0.019042, 0.024708, 0.038521, 0.069021, 0.072563, 0.083208},
         {0.386448, 0.273270, -0.211637, 0.352445, 0.173817, 0.434602, 0.379832, -0.388679}},
        {{0.014125, 0.016208, 0.018833, 0.022354, 0.038458, 0.069771, 0.071771, 0.082958},
         {0.385078, 0.355672, -0.254126, 0.378486, 0.206324, 0.320663, 0.608204, -0.391335}},
    },
    {
        {{s48(636), s48(709), s48(1318), s48(1620), s48(2115), s48(2142), s48(2966), s48(3998)},
         {0.178793, 0.292409, 0.337420, 0.275912, -0.466483, 0.341788, 0.339388, -0.193164}},
        {{s48(650), s48(705), s48(1300), s48(1607), s48(2112), s48(2144), s48(2952), s48(3866)},
         {0.225238, 0.205632, 0.157211, 0.193427, -0.374892, -0.424235, -0.399946, 0.162071}},
        {{s48(1447), s48(1671), s48(2014), s48(2425), s48(2838), s48(2960), s48(3537), s48(3787)},
         {-0.389288, 0.471179, -0.165980, -0.297753, 0.134172, -0.121592, 0.231034, 0.151975}},
        {{s48(1460), s48(1670), s48(1890), s48(2407), s48(2864), s48(2914), s48(3600), s48(3791)},
         {-0.245729, 0.323926, -0.348723, -0.454387, -0.149225, 0.172751, 0.184107, 0.126096}},
    },
    {
        {{s48(160), s48(369), s48(387), s48(722), s48(830), s48(2058), s48(2345), s48(2842)},
         {0.295633, -0.452656, -0.849500, 0.186803, 0.124133, -0.181123, -0.162963, -0.134578}},
        {{s48(146), s48(363), s48(425), s48(739), s48(828), s48(1255), s48(2095), s48(2944)},
         {0.519014, 0.418248, 0.319687, 0.253145, -0.201361, 0.209124, 0.174026, -0.145393}},
        {{s48(135), s48(309), s48(325), s48(658), s48(730), s48(1544), s48(1840), s48(2683)},
         {-0.203943, 0.467518, -0.745398, 0.299608, 0.406704, 0.218531, 0.187715, 0.149864}},
        {{s48(133), s48(347), s48(369), s48(664), s48(705), s48(1463), s48(1831), s48(2783)},
         {0.196588, 0.586592, 0.465952, 0.430880, 0.381163, 0.247193, 0.175306, -0.125832}},
    },
};

// The stereo engine's own "Hall" gains.
constexpr double kStereoHallGains[2][kTaps] = {
    {0.878378, 0.585034, 0.345288, 0.387866, 0.248131, 0.191505, -0.247846, 0.438714},
    {-0.880781, -0.546220, 0.392978, 0.350645, -0.388927, 0.274074, -0.267527, 0.480140},
};

// Indexed by ReverbEngine::Parameter, so the order must match that enum. Traced through apply,
// 0.349485 gives a low frequency of about 100 Hz and 0.962756 a high cut of about 16 kHz.
constexpr double kInitialValues[22] = {0.5,  0.0,      0.0,     1.0,  0.234224, 1.0, 0.5, 0.0,
                                       0.5,  0.5,      0.5,     0.349485, 0.90309, 1.0, 0.0, 1.0,
                                       0.0,  0.25,     0.25,    0.962756, 1.0, 2.0 / 3.0};
constexpr float kAudible = 0.00001f;
constexpr double kFadeStep = 50.0; // per second: 20 ms

// Gain is 1 at DC, where the recursion settles at y = x, and 0 at half the sample rate, where x
// and x1 cancel. x1 and y1 are the caller's memories and need a separate pair per channel and
// filter.
float lowpass(float x, double k, float& x1, float& y1) {
    const float y = float((x + x1) * (1.0 - k) * 0.5 + k * y1);
    x1 = x;
    y1 = y;
    return y;
}

// The mirror of lowpass: x - x1 cancels a constant input, while half the sample rate passes with
// gain 1.
float highpass(float x, double k, float& x1, float& y1) {
    const float y = float((x - x1) * (1.0 + k) * 0.5 + k * y1);
    x1 = x;
    y1 = y;
    return y;
}

void flush(float& v) {
    if (std::fabs(v) < 1e-18f) v = 0.0f;
}

} // namespace

double reverbCornerCoefficient(double hz, double sampleRate) {
    // x is the corner as a fraction of half the sample rate. The limits keep t between 0 and pi/2,
    // where cos t + sin t never drops below 1. 12 kHz at 48 kHz gives x = 0.5, t = pi/4 and a
    // coefficient of 0; lower corners move it towards 1, higher ones towards -1.
    const double x = std::max(2.0 * hz / sampleRate, 0.0003);
    const double t = x > 0.9997 ? 1.5703251 : x * std::numbers::pi / 2.0;
    return (std::cos(t) - std::sin(t)) / (std::cos(t) + std::sin(t));
}

// Early reflections

template <int32_t Channels> void EarlyReflections<Channels>::build(double rate) {
    rate_ = rate;
    // Tap offsets use this rate, so below 32 kHz they keep the sample spacing they have at 32 kHz.
    ratePrime_ = std::max(rate, 32000.0);
    // One second plus two samples, 48002 at 48 kHz. Predelay and tail delay reach at most 0.499 s
    // each, so the main offset fits.
    length_ = int32_t(ratePrime_) + 2;
    lines_.resize(size_t(length_) * Channels);
    clear();
    applyStored();
}

template <int32_t Channels> void EarlyReflections<Channels>::clear() {
    lines_.clear();
    position_ = 0;
    fadeOut_ = fadeIn_ = false;
    ramp_ = 0.0;
}

// Turns the stored settings into read offsets and gains in one jump. That is why it runs only from
// build, while not live, or at the silent point between fade-out and fade-in.
template <int32_t Channels> void EarlyReflections<Channels>::applyStored() {
    const auto capped = [this](int64_t offset) { return int32_t(std::clamp<int64_t>(offset, 1, length_ - 1)); };
    const bool known = type_ >= 1 && type_ <= 3;
    for (int32_t c = 0; c < Channels; ++c) {
        main_[c] = capped(int64_t(predelay_) + tailDelay_ + 1);
        for (int32_t k = 0; k < kTaps; ++k) {
            if (!known) {
                tap_[c][k] = 1;
                gain_[c][k] = 0.0f;
                continue;
            }
            const TapRow& row = kTapTable[type_ - 1][c];
            // Type 1, left, first tap at 48 kHz with scale 1 and no predelay: 48000 * 0.014167 =
            // 680.016, so the offset is 680. The scale affects the tap spacing but not the
            // predelay.
            tap_[c][k] = capped(int64_t(predelay_) + int64_t(ratePrime_ * scale_ * row.delay[k]));
            gain_[c][k] = float(Channels == 2 && type_ == 1 ? kStereoHallGains[c][k] : row.gain[k]);
        }
    }
    // Changes that arrived during the fade-out are covered too, because the latest stored values
    // were just used.
    applied_ = changes_;
    active_ = known;
}

// The setters share this pattern: while live they only count the change, and endBlock starts the
// fade that applies it.
template <int32_t Channels> void EarlyReflections<Channels>::setPredelay(int32_t samples) {
    predelay_ = samples;
    if (live_) ++changes_;
    else applyStored();
}

template <int32_t Channels> void EarlyReflections<Channels>::setTailDelay(int32_t samples) {
    tailDelay_ = samples;
    if (live_) ++changes_;
    else applyStored();
}

template <int32_t Channels> void EarlyReflections<Channels>::setType(int32_t type) {
    type_ = type;
    if (live_) ++changes_;
    else applyStored();
}

template <int32_t Channels> void EarlyReflections<Channels>::setScale(double scale) {
    scale_ = scale;
    if (live_) ++changes_;
    else applyStored();
}

template <int32_t Channels>
void EarlyReflections<Channels>::process(float* const* feed, float* const* reflections, int32_t count) {
    const double step = kFadeStep / rate_;
    // Constant for the block, because the flags change only in endBlock. A ramp that reaches 0
    // early stays there, so the rest of a fade-out block is silent.
    const bool fading = fadeOut_ || fadeIn_;
    for (int32_t i = 0; i < count; ++i) {
        float g = 1.0f;
        if (fading) {
            ramp_ = std::max(0.0, ramp_ - step);
            g = float(fadeOut_ ? ramp_ : 1.0 - ramp_);
        }
        for (int32_t c = 0; c < Channels; ++c) {
            float* line = lines_.data() + size_t(c) * length_;
            // Written before feed[c][i] is overwritten below, and without the fade gain, so the
            // line keeps its full history for the fade-in.
            line[position_] = feed[c][i];
            const auto back = [&](int32_t offset) {
                // position_ moves downwards, so older samples lie at higher indexes. Offsets stay
                // below length_, so one wrap is enough.
                int32_t k = position_ + offset;
                if (k >= length_) k -= length_;
                return line[k];
            };
            float r = 0.0f;
            if (active_)
                for (int32_t k = 0; k < kTaps; ++k) r += gain_[c][k] * back(tap_[c][k]);
            feed[c][i] = back(main_[c]) * g;
            reflections[c][i] = r * g;
        }
        position_ = position_ == 0 ? length_ - 1 : position_ - 1;
    }
    endBlock();
}

// Steps the fade from idle to fade-out to fade-in and back. A change made during the fade-in
// leaves changes_ and applied_ different, so another fade-out starts once the fade-in is over.
template <int32_t Channels> void EarlyReflections<Channels>::endBlock() {
    if (!fadeOut_ && !fadeIn_) {
        if (changes_ != applied_) {
            fadeOut_ = true;
            ramp_ = 1.0;
        }
        return;
    }
    if (ramp_ > 0.0) return;
    if (fadeOut_) {
        applyStored();
        fadeOut_ = false;
        fadeIn_ = true;
        ramp_ = 1.0;
    } else {
        fadeIn_ = false;
    }
}

// Engine

template <int32_t Channels> ReverbEngine<Channels>::ReverbEngine() {
    // The values must be in place first, because setSampleRate applies them. rate_ is still 0, so
    // the call is not taken for a repeat.
    std::copy(std::begin(kInitialValues), std::end(kInitialValues), values_);
    setSampleRate(44100.0);
}

template <int32_t Channels> void ReverbEngine<Channels>::setParameter(int32_t number, double value) {
    if (number < 0 || number >= kParameterCount) return;
    values_[number] = std::clamp(value, 0.0, 1.0);
    apply(number);
}

template <int32_t Channels> void ReverbEngine<Channels>::apply(int32_t number) {
    const double v = values_[number];
    const auto corner = [this](double hz) { return reverbCornerCoefficient(hz, rate_); };
    switch (number) {
    case kMix:
    case kWidth:
    case kOutput: updateLevels(); break;
    case kPredelay: early_.setPredelay(delaySamples(v)); break;
    // The factor 3.99 keeps v = 1 at type 3; 0.5 gives floor(1.995) = 1. Type 0 has no
    // reflections.
    case kERType: early_.setType(int32_t(std::floor(v * 3.99))); break;
    case kERSize: early_.setScale(0.99 * v + 0.01); break;
    // The corner sweeps are exponential: here 0 gives 20 Hz, 0.5 about 141 Hz and 1 gives 1000 Hz.
    case kERLowCut: kERLow_ = corner(20.0 * std::pow(50.0, v)); break;
    case kERHighCut: kERHigh_ = corner(1000.0 * std::pow(20.0, v)); break;
    case kERMix:
        erLevel_ = float(reverbLevelCurve(v));
        tailLevel_ = float(reverbLevelCurve(1.0 - v));
        break;
    case kTailDelay: early_.setTailDelay(delaySamples(v)); break;
    case kTime: tail_.setTime(v); break;
    case kLowTime: tail_.setLowTime(v); break;
    case kHighTime: tail_.setHighTime(v); break;
    case kLowFreq: tail_.setLowFreq(corner(20.0 * std::pow(100.0, v))); break;
    case kHighFreq: tail_.setHighFreq(corner(2000.0 * std::pow(10.0, v))); break;
    case kRoomSize: tail_.setRoomSize(v); break;
    case kShape: tail_.setShape(v); break;
    case kDensity: tail_.setDensity(v); break;
    case kChorusingEnable:
        if ((v >= 0.5) != tail_.chorusingEnabled()) tail_.setChorusing(v >= 0.5); // no crossfade for a repeat
        break;
    case kChorusingDepth: tail_.setChorusingDepth(v); break;
    case kChorusingRate: tail_.setChorusingRate(64.0 * 0.01 * std::pow(100.0, v) / rate_); break;
    case kHighCut: kHighCut_ = corner(50.0 * std::pow(400.0, v)); break;
    default: break;
    }
}

template <int32_t Channels> void ReverbEngine<Channels>::updateLevels() {
    const double mix = values_[kMix], width = values_[kWidth], out = values_[kOutput];
    // Stereo spans -24 to +12 dB and quad -12 to +6 dB; 2/3 is 0 dB in both.
    const double dB = Channels == 2 ? 36.0 * out - 24.0 : 18.0 * out - 12.0;
    outputGain_ = float(std::pow(10.0, dB / 20.0));
    const double wet = reverbLevelCurve(1.0 - mix) * outputGain_;
    dry_ = float(reverbLevelCurve(mix));
    // At width 0 direct_ and cross_ are equal, so every output carries the same sum of all wet
    // channels.
    direct_ = float(reverbLevelCurve((1.0 - width) / 2.0) * wet);
    cross_ = float(reverbLevelCurve((1.0 + width) / 2.0) * wet);
}

// With the sections not live, each value takes effect without a fade. The engine ends up live
// whatever its state was before.
template <int32_t Channels> void ReverbEngine<Channels>::applyAll() {
    early_.setLive(false);
    tail_.setLive(false);
    for (int32_t n = 0; n < kParameterCount; ++n) apply(n);
    setLive(true);
}

template <int32_t Channels> void ReverbEngine<Channels>::setSampleRate(double rate) {
    if (rate == rate_ || !(rate > 0.0)) return;
    rate_ = rate;
    // Longer than the 0.998 s for which predelay and tail delay together can hold a sound back, so
    // the engine does not stop while one is still on its way.
    silenceLimit_ = int64_t(1.1 * rate);
    silentSamples_ = silenceLimit_ + 1;
    early_.setLive(false);
    early_.build(rate);
    tail_.setLive(false);
    tail_.setSampleRate(rate);
    applyAll();
}

template <int32_t Channels> void ReverbEngine<Channels>::setMaxBlockSize(int32_t frames) {
    if (frames <= maxBlock_) return;
    work_ = std::make_unique<float[]>(size_t(frames) * 2 * Channels);
    maxBlock_ = frames;
}

template <int32_t Channels> void ReverbEngine<Channels>::reset() {
    early_.clear();
    tail_.clear();
    for (int32_t c = 0; c < Channels; ++c)
        erLowX1_[c] = erLowY1_[c] = erHighX1_[c] = erHighY1_[c] = cutX1_[c] = cutY1_[c] = 0.0f;
    applyAll();
}

template <int32_t Channels> void ReverbEngine<Channels>::setLive(bool on) {
    early_.setLive(on);
    tail_.setLive(on);
}

template <int32_t Channels>
bool ReverbEngine<Channels>::process(const float* const* in, float* const* out, int32_t count, bool inputSilent) {
    // The reflection fade advances only inside process, so a pending change has to keep the engine
    // running on silent input.
    const bool pending = early_.changePending() || tail_.changePending();
    if (inputSilent) {
        active_ = silentSamples_ <= silenceLimit_ || pending;
        if (pending) silentSamples_ = 0;
    } else {
        active_ = true;
        silentSamples_ = 0;
    }
    if (count > maxBlock_ || !active_) {
        for (int32_t c = 0; c < Channels; ++c) std::fill(out[c], out[c] + std::max(count, 0), 0.0f);
        tail_.settleDepth();
        return true;
    }
    float* work[Channels];
    float* reflections[Channels];
    for (int32_t c = 0; c < Channels; ++c) {
        work[c] = work_.get() + size_t(c) * maxBlock_;
        reflections[c] = work_.get() + size_t(Channels + c) * maxBlock_;
    }
    // Input stage: a noise far below hearing keeps the loops out of denormals.
    for (int32_t i = 0; i < count; ++i) {
        // The generator wraps at 32 bits; scaled, the noise lies between 0 and about 1e-12, far
        // below kAudible.
        noise_ = noise_ * 1664525u + 1013904223u;
        const float n = float(noise_) * 2.3283064e-22f;
        if (inputSilent) {
            for (int32_t c = 0; c < Channels; ++c) work[c][i] = n;
        } else if constexpr (Channels == 2) {
            const float l = in[0][i] + n, r = in[1][i] + n;
            // Equal left and right inputs come out at 1.4217 * 0.703, about 0.9995, so mono
            // material keeps its level.
            work[0][i] = (l + 0.4217f * r) * 0.703f;
            work[1][i] = (r + 0.4217f * l) * 0.703f;
        } else {
            float x[Channels];
            float sum = 0.0f;
            for (int32_t c = 0; c < Channels; ++c) sum += x[c] = in[c][i] + n;
            for (int32_t c = 0; c < Channels; ++c) work[c][i] = (x[c] + 0.5f * (sum - x[c])) * 0.666666f;
        }
    }
    early_.process(work, reflections, count);
    tail_.process<Channels>(work, count);

    const bool withReflections = early_.active();
    for (int32_t i = 0; i < count; ++i) {
        float level = 0.0f;
        float p[Channels];
        float sum = 0.0f;
        for (int32_t c = 0; c < Channels; ++c) {
            const float t = lowpass(work[c][i], kHighCut_, cutX1_[c], cutY1_[c]);
            float r = 0.0f;
            if (withReflections)
                r = lowpass(highpass(reflections[c][i], kERLow_, erLowX1_[c], erLowY1_[c]), kERHigh_, erHighX1_[c],
                            erHighY1_[c]);
            // Measured before the balance, width and output levels, so turning the wet signal down
            // does not let the engine stop while the tail rings.
            level += std::fabs(r + t);
            sum += p[c] = erLevel_ * r + tailLevel_ * t;
        }
        if (inputSilent) silentSamples_ = level > kAudible ? 0 : silentSamples_ + 1;
        float dryIn[Channels];
        // The dry samples of all channels are read before the first output is written, which keeps
        // in-place processing correct.
        for (int32_t c = 0; c < Channels; ++c) dryIn[c] = inputSilent ? 0.0f : in[c][i];
        for (int32_t c = 0; c < Channels; ++c) out[c][i] = p[c] * direct_ + (sum - p[c]) * cross_ + dry_ * dryIn[c];
    }
    for (int32_t c = 0; c < Channels; ++c) {
        flush(erLowX1_[c]);
        flush(erLowY1_[c]);
        flush(erHighX1_[c]);
        flush(erHighY1_[c]);
    }
    return false;
}

template class EarlyReflections<2>;
template class EarlyReflections<4>;
template class ReverbEngine<2>;
template class ReverbEngine<4>;

} // namespace Sonvar
