#pragma once
// A biquad whose response changes by cross-fading between two sections.

#include <algorithm>
#include <memory>
#include <optional>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/BiquadSection.h"
#include "brimvale/effects/dsp/CrossFader.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A mono biquad filter that changes its response without clicks: a new design goes into the
    second section, both run for the fade time and the cross-fader blends the old output into the
    new one; then the sections swap roles. A change during a fade waits as the pending set (a
    newer one replaces it). Bypass fades to the identity section the same way. */
class FilterFade final : public Algo<double> {
public:
    /** Filter types of designSection. */
    enum Type : int32_t {
        kLowPass = 0,
        kHighPass = 1,
        kBandPassWidthGain = 2,
        kBandPass = 3,
        kNotch = 4,
        kAllPass = 5,
        kParametricPeak = 6,
        kLowShelf = 7,
        kLowShelfShaped = 8,
        kLowShelfShapedBoth = 9,
        kHighShelf = 10,
        kHighShelfShaped = 11,
        kHighShelfShapedBoth = 12,
        kPeakingBell = 13,
    };
    /** setParameter ids. */
    enum Parameter : int32_t {
        kGain = 0,       // dB
        kFrequency = 1,  // Hz
        kWidth = 2,      // a Q
        kType = 3,       // truncated to an integer when designing
        kBypass = 4,     // on at 0.5 or more
        kFinishNow = 5,  // at 0.5 or more
        kFadeTimeMs = 6, // at most the constructed fade time
    };

    static constexpr float kDefaultFrequency = 500.0f;
    static constexpr float kDefaultWidth = 1.0f;

    /** Writes the design of `type` into the section's designed coefficients and its filter (every
        counted section of the app-side cascade); sets unity for a gain-based type at 0 dB and
        clears it for types 0 .. 5. The filter states stay. With octaveFlag the width is a
        bandwidth in octaves, else a Q. */
    static void designSection(BiquadSection& section, int32_t type, bool octaveFlag, double frequency,
                              double width, double gainDb);

    FilterFade(int32_t maxBlockSize, int32_t fadeCurve, double sampleRate, float fadeTimeMs);
    ~FilterFade() override;
    FilterFade(const FilterFade&) = delete;
    FilterFade& operator=(const FilterFade&) = delete;

    /** Stores a parameter; gain, frequency, width and type design the filter at once. */
    void setParameter(int32_t index, double value) override;
    /** Switching off zeroes both sections' states. */
    void setProcessing(bool on) override;
    /** Only one in, one out. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. Channel 0 only. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Makes the three sections (identity) and the cross-fader; the filter stays flat until the
        next parameter change or setFilter. */
    int32_t initialize() override;
    int32_t terminate() override;
    /** Zeroes both sections' states and resets the cross-fader. */
    void reset() override;

    void setBypass(bool on) { setParameter(kBypass, on ? 1.0 : 0.0); }
    /** Designs a filter, keeps it as the set that bypass-off returns to, and applies it unless
        bypassed (with processing off at once, else by a fade). */
    void setFilter(int32_t type, bool octaveFlag, double frequency, double width, double gainDb);
    /** Audio thread. The filter routine; input and output may be the same buffer. */
    void processFilter(const float* input, float* output, int32_t frames);
    /** Audio thread. processFilter of `left` on channel 0 and `right` on channel 1; while both
        simply filter (no fade, bypass or pending change) their sections run side by side. */
    static void processPair(FilterFade& left, FilterFade& right, const float* const input[2], float* const output[2],
                            int32_t frames);
    /** Audio thread. processPair of the `first` filters, then of the `second` on its output; while
        all four simply filter, both pairs run side by side. */
    static void processCascadePair(FilterFade* const first[2], FilterFade* const second[2], const float* const input[2],
                                   float* const output[2], int32_t frames);

    /** The audible section's coefficients. */
    void getCoefficients(BiquadCoefficients& out) const;
    /** Whether a fade runs, the filter is not bypassed or a change is pending. */
    bool isActive() const;

    bool isBypassed() const { return bypassed; }
    bool isChangePending() const { return changePending; }
    bool isFading() const { return ready && fader->isFading(); }
    BiquadCoefficients pendingCoefficients() const { return pending; }
    BiquadCoefficients storedCoefficients() const { return stored; }
    const BiquadSection* currentSection() const { return current(); }
    const BiquadSection* nextSection() const { return next(); }

private:
    template <class Held> static auto* held(Held& section) { return section ? &*section : nullptr; }
    BiquadSection* current() { return held(currentIsA ? sectionA : sectionB); }
    const BiquadSection* current() const { return held(currentIsA ? sectionA : sectionB); }
    BiquadSection* next() { return held(currentIsA ? sectionB : sectionA); }
    const BiquadSection* next() const { return held(currentIsA ? sectionB : sectionA); }
    // While the fader exists (initialize() to terminate()) both sections do: a block asks no more.
    BiquadSection& audible() { return currentIsA ? *sectionA : *sectionB; }
    BiquadSection& incoming() { return currentIsA ? *sectionB : *sectionA; }
    void designParameters();
    void applyCoefficients(const BiquadCoefficients& c);
    /** Loads the set into the next section, carries the states (synth side) and starts a fade. */
    void startFade(const BiquadCoefficients& c);
    void carryStates();
    void finishNow();
    void filterChunk(const float* input, float* output, int32_t frames);
    /** One section over a block (a copy when unity), zeroing its states after a subnormal end. */
    static void runSection(BiquadSection& section, const float* input, float* output, int32_t frames);
    /** Zeroes the section's states when the block ended on a subnormal sample. */
    static void flushAfter(BiquadSection& section, float lastOutput);
    /** Whether a block of `frames` only runs the audible section through its filter. */
    bool onlyFilters(int32_t frames) const {
        return ready && !fader->isFading() && !bypassed && !changePending && frames <= std::max(blockSize, 1) &&
               !(currentIsA ? sectionA : sectionB)->unity;
    }

    // What a block reads of the filter lies in its first line: the base's block size, the flags
    // and the front of the fader (its fading flag); then the audible section's first line.
    bool bypassed = false;
    bool changePending = false;
    bool currentIsA = true;
    /** Set by initialize(), cleared by terminate(): the fader and the sections exist. */
    bool ready = false;
    /** A bypassed filter without fade or pending change copies its blocks until the next change. */
    bool copies = false;
    std::optional<CrossFader<float>> fader;
    std::optional<BiquadSection> sectionA;
    std::optional<BiquadSection> sectionB;
    std::optional<BiquadSection> staging;
    BiquadCoefficients pending;
    BiquadCoefficients stored;
    int32_t fadeCurve;
    float type = float(kLowPass);
    float gainDb = 0.0f;
    float frequency = kDefaultFrequency;
    float width = kDefaultWidth;
    float fadeTimeMs;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
