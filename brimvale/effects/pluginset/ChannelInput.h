#pragma once
// The signal path of the channel input: gain with phase inversion, low cut and high cut.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/BiquadCoefficients.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FilterFade.h"
#include "brimvale/effects/dsp/FilterLCHC.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

/** A ramped gain stage with an instant phase flip, a low-cut (high-pass) and a high-cut
    (low-pass) side, each a one-pole filter (6 dB/oct) or a cascade of one to four cross-faded
    biquads (12 to 48 dB/oct). Switching and retuning never click. While nothing would change
    the signal the block is a plain copy. Parameters are plain values. */
class alignas(64) ChannelInput final : public BRIMVALE_DSP_NAMESPACE::Algo<double> {
public:
    enum Parameter : int32_t {
        kGain = 0, // dB, -48 and below mutes
        kPhaseInvert = 1,
        kLowCutOn = 2,
        kLowCutFrequency = 3,
        kHighCutOn = 4,
        kHighCutFrequency = 5,
        kBypass = 6, // the filters only
        kActive = 7,
        kFastParamChange = 8,
        kLowCutSlope = 9,  // 0 .. 4: 6, 12, 24, 36, 48 dB/oct
        kHighCutSlope = 10, // as the low cut
        kLowCutWidth = 15,
        kHighCutWidth = 16,
    };
    /** getData keys: both coefficient sets (ten doubles), the low cut's or the high cut's (five). */
    enum DataKey : int32_t { kBothCoefficients = 11, kLowCutCoefficients = 12, kHighCutCoefficients = 13 };

    static constexpr int32_t kMaxSections = 4;
    static constexpr float kMuteBelowDb = -48.0f;
    static constexpr float kGainFadeSeconds = 0.1f;
    static constexpr float kSlowFadeMs = 125.0f;
    static constexpr float kFastFadeMs = 5.0f;
    static constexpr float kDefaultWidth = 4.3f;

    ChannelInput(int32_t maxBlockSize, double sampleRate);
    ~ChannelInput() override;
    ChannelInput(const ChannelInput&) = delete;
    ChannelInput& operator=(const ChannelInput&) = delete;

    void setParameter(int32_t id, double value) override;
    void setProcessing(bool on) override;
    /** Equal counts only; a new count rebuilds and resets every channel. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. Fades finish, sections reset, ramps jump to their targets. */
    void processSilence(int32_t frames) override;
    /** 7: 1 when gain, phase or a side would change the signal (whatever the bypass), else 0. */
    double getParameter(int32_t id) override;
    /** Coefficients b0, b1, b2, a1, a2 as doubles into `out`; 1 when filled. */
    int32_t getData(int32_t key, void* out, int32_t extra) override;
    int32_t initialize() override;
    int32_t terminate() override;
    void reset() override;

    /** Whether processing would touch the signal: gain, phase, a side on and not bypassed, or a
        ramp or a section still moving. */
    bool isActive() const;
    /** Whether the present routine is the plain copy. */
    bool isPassingThrough() const { return routine == Routine::kPassThrough; }
    int32_t lowCutSections() const { return lowCutCount; }
    int32_t highCutSections() const { return highCutCount; }
    float coefficientFadeMs() const { return fadeTimeMs; }
    /** The cut-off the sections of a side are designed at (frequency times the slope's factor). */
    float designedLowCut() const;
    float designedHighCut() const;

private:
    /** The block routine: fullRoutine, filtersOnly or passThrough. */
    enum class Routine : uint8_t { kFull, kFiltersOnly, kPassThrough };

    /** Everything one channel owns, held in place (made by buildChannels), so that the
        channel's data lie together. */
    struct Channel {
        // Their queries are not const: the const queries of the input ask them all the same.
        mutable std::optional<BRIMVALE_DSP_NAMESPACE::FadeObject> gain;
        std::array<std::optional<BRIMVALE_DSP_NAMESPACE::FilterFade>, kMaxSections> lowCut;
        std::array<std::optional<BRIMVALE_DSP_NAMESPACE::FilterFade>, kMaxSections> highCut;
        mutable std::optional<BRIMVALE_DSP_NAMESPACE::FilterLCHC> onePole;
    };

    void buildChannels();
    void setGainTargets();
    void switchLowCut();
    void switchHighCut();
    void tuneLowCut();
    void tuneHighCut();
    void chooseRoutine();
    bool isMoving() const;
    BRIMVALE_DSP_NAMESPACE::BiquadCoefficients sideCoefficients(bool lowCut) const;

    void fullRoutine(float** in, float** out, int32_t n);
    void filtersOnly(float** in, float** out, int32_t n);
    void passThrough(float** in, float** out, int32_t n);
    /** Which side had a section that ran in a block, over all channels. */
    struct SidesRan {
        bool low = false;
        bool high = false;
    };
    /** Audio thread. The sections and one-pole pair of channels `first` .. first + count - 1
        (one or two: a pair's sections run side by side). A resting side is passed by. */
    void runFilters(int32_t first, int32_t count, float** in, float** out, int32_t n, SidesRan& sidesRan);
    /** Audio thread. One side's sections of the channels; `ran` tells which channel's output holds
        its filtered block. */
    void runSide(std::array<std::optional<BRIMVALE_DSP_NAMESPACE::FilterFade>, kMaxSections> Channel::*side,
                 int32_t sections, int32_t first, int32_t count, float** in, float** out, int32_t n, bool* ran,
                 bool& sideRan);
    /** Audio thread. A side none of whose sections ran in a block rests until a change. */
    void settleSides(const SidesRan& sidesRan);
    /** Every change may wake a section or start a glide: the sides and the routine are asked
        again at the next block. */
    void wakeSides() {
        lowCutResting = highCutResting = false;
        routineSettled = false;
    }

    // What a block reads lies in the first cache line (the input is line-aligned): the flags,
    // the routine, the counts, the phase and the channels' bounds.
    // A resting side has only bypassed sections without fade or pending change.
    bool lowCutResting = false;
    bool highCutResting = false;
    // The routine holds until a change: no ramp, fade or glide that it waits for still runs.
    bool routineSettled = false;
    Routine routine = Routine::kFull;
    bool gainNeeded = false;
    bool lowCutOn = false;
    bool highCutOn = false;
    bool filtersBypassed = false;
    int32_t channelCount = 1;
    int32_t lowCutCount = 2;
    int32_t highCutCount = 2;
    float phaseSign = 1.0f;
    std::vector<Channel> channels;
    float gainDb = 0.0f;
    float lowCutHz = 50.0f;
    float highCutHz = 18000.0f;
    float fadeTimeMs = kSlowFadeMs;
    float lowCutWidth = kDefaultWidth;
    float highCutWidth = kDefaultWidth;
    bool terminated = false;
};

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
