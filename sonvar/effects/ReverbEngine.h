#pragma once
// The algorithmic reverb of 2 (L, R) or 4 (L, R, Ls, Rs) channels: input cross-mix, predelay
// line with eight early-reflection taps per channel, the tail network, output filters, the
// early/late balance, width, output gain and dry/wet mix.

#include <cstdint>
#include <memory>

#include "sonvar/effects/DelayLines.h"
#include "sonvar/effects/ReverbTailNetwork.h"

namespace Sonvar {

/** First-order coefficient of a corner at `hz`: (cos t - sin t) / (cos t + sin t). */
double reverbCornerCoefficient(double hz, double sampleRate);

/** One delay line per channel that gives the predelay and the tail feed and carries the
    reflection taps. Changes made while live fade the section out and back in over 20 ms. */
template <int32_t Channels> class EarlyReflections final {
public:
    static constexpr int32_t kTaps = 8;

    /** Allocates the lines for `rate` (cleared), offsets from the stored values. */
    void build(double rate);
    /** Audio thread: lines and fades cleared. */
    void clear();
    void setPredelay(int32_t samples);
    void setTailDelay(int32_t samples);
    void setType(int32_t type);
    void setScale(double scale);
    void setLive(bool on) { live_ = on; }
    bool changePending() const { return fadeOut_ || fadeIn_ || changes_ != applied_; }
    bool active() const { return active_; }

    /** Each channel of `feed` becomes its tail feed; the reflections go to `reflections`. */
    void process(float* const* feed, float* const* reflections, int32_t count);

    int32_t mainOffset(int32_t channel) const { return main_[channel]; }
    int32_t tapOffset(int32_t channel, int32_t tap) const { return tap_[channel][tap]; }
    float tapGain(int32_t channel, int32_t tap) const { return gain_[channel][tap]; }

private:
    void applyStored();
    void endBlock();

    double rate_ = 44100.0;
    double ratePrime_ = 44100.0;
    DelayLines lines_;
    int32_t length_ = 2;
    int32_t position_ = 0;
    int32_t main_[Channels] = {};
    int32_t tap_[Channels][kTaps] = {};
    float gain_[Channels][kTaps] = {};
    int32_t predelay_ = 0, tailDelay_ = 0, type_ = 0;
    double scale_ = 1.0;
    uint32_t changes_ = 0, applied_ = 0;
    bool fadeOut_ = false, fadeIn_ = false;
    double ramp_ = 0.0;
    bool active_ = false;
    bool live_ = false;
};

/** The engine's 22 parameters (0..1), stored and applied again after a rate change or reset.
    Audio thread for `process` and `setParameter`; `setSampleRate` and `setMaxBlockSize` allocate. */
template <int32_t Channels> class ReverbEngine final {
    static_assert(Channels == 2 || Channels == 4);

public:
    enum Parameter : int32_t {
        kMix, kPredelay, kERType, kERSize, kERLowCut, kERHighCut, kERMix, kTailDelay, kTime, kLowTime,
        kHighTime, kLowFreq, kHighFreq, kRoomSize, kShape, kDensity, kChorusingEnable, kChorusingDepth,
        kChorusingRate, kHighCut, kWidth, kOutput, kParameterCount
    };

    ReverbEngine();

    /** Clamped to 0..1, stored and applied; numbers above 21 are ignored. */
    void setParameter(int32_t number, double value);
    double parameter(int32_t number) const { return values_[number]; }
    /** Rebuilds for a new rate (nothing when unchanged), then live. */
    void setSampleRate(double rate);
    /** Grows the work buffers; never shrinks. */
    void setMaxBlockSize(int32_t frames);
    /** Audio thread: every memory and fade cleared, the stored values applied again, then live. */
    void reset();
    void setLive(bool on);

    /** Answers whether the output is silent. In and out may be the same buffers. */
    bool process(const float* const* in, float* const* out, int32_t count, bool inputSilent);

    double sampleRate() const { return rate_; }
    bool idle() const { return !active_; }
    float dryLevel() const { return dry_; }
    float directLevel() const { return direct_; }
    float crossLevel() const { return cross_; }
    float outputGain() const { return outputGain_; }
    const EarlyReflections<Channels>& earlyReflections() const { return early_; }
    const ReverbTailNetwork& tail() const { return tail_; }

private:
    void apply(int32_t number);
    void applyAll();
    void updateLevels();
    int32_t delaySamples(double v) const { return int32_t(0.499 * rate_ * v * v); }

    double values_[kParameterCount];
    double rate_ = 0.0;
    int32_t maxBlock_ = 0;
    std::unique_ptr<float[]> work_; // Channels tail channels, then Channels reflection channels
    uint32_t noise_ = 0x01234567u;
    int64_t silentSamples_ = 0;
    int64_t silenceLimit_ = 0;
    bool active_ = false;
    float erLowX1_[Channels] = {}, erLowY1_[Channels] = {};
    float erHighX1_[Channels] = {}, erHighY1_[Channels] = {};
    float cutX1_[Channels] = {}, cutY1_[Channels] = {};
    double kERLow_ = 0.0, kERHigh_ = 0.0, kHighCut_ = 0.0;
    float dry_ = 1.0f, direct_ = 0.0f, cross_ = 0.0f, outputGain_ = 1.0f;
    float directWidth_ = 0.0f, crossWidth_ = 1.0f;
    float erLevel_ = 0.0f, tailLevel_ = 0.0f;
    EarlyReflections<Channels> early_;
    ReverbTailNetwork tail_;
};

extern template class EarlyReflections<2>;
extern template class EarlyReflections<4>;
extern template class ReverbEngine<2>;
extern template class ReverbEngine<4>;

using StereoReverbEngine = ReverbEngine<2>;
using QuadReverbEngine = ReverbEngine<4>;

} // namespace Sonvar
