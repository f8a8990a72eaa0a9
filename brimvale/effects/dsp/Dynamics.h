#pragma once
// The common engine of the level-dependent effects: compressor, gate and limiter.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/IIRBiQuadFilter.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

class DelayPow2;

/** Threshold, attack, release and hold with their one-pole coefficients, the detector's mix of
    RMS and peak, an optional look-ahead delay per channel, channel linking, a bypass that keeps
    the latency, a side-chain filter description, a ramped make-up gain and a gain-reduction meter.
    The gain itself comes from four virtual variants (plain, auto release, soft knee, soft knee
    with auto release) that answer 1 here; the compressor, gate and limiter supply the curves.
    The flag combinations are resolved into routine pointers, so the sample loops test nothing. */
class alignas(64) Dynamics : public Algo<double> {
public:
    /** Side-chain design types: 0 low-pass, 1 high-pass, 2 band-pass (peak gain = Q), 3 band-pass
        (0 dB peak), 4 notch, 5 all-pass, 6 peaking, 7 low shelf, 8 high shelf. */
    enum SideChainType : int32_t {
        kLowPass = 0,
        kHighPass = 1,
        kBandPassQGain = 2,
        kBandPass = 3,
        kNotch = 4,
        kAllPass = 5,
        kPeaking = 6,
        kLowShelf = 7,
        kHighShelf = 8,
    };

    /** One designed side-chain filter section: coefficients b0, b1, b2, a1, a2 (over a0) and the
        filter that runs them. Owners that run it skip it while `bypass` is set. */
    struct SideChainSection {
        int32_t bypass = 0;
        float coefficients[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        Tool::Filter::IIRBiQuadFilter filter;
    };

    static constexpr float kInitialThresholdDb = -10.0f;
    static constexpr float kInitialAttackMs = 1.0f;
    static constexpr float kInitialReleaseMs = 50.0f;
    static constexpr float kDefaultLookAheadMs = 2.0f;
    static constexpr int32_t kDefaultGainUpdateInterval = 30;
    /** The linked paths never hand the gain a detector value below this. */
    static constexpr float kDetectorFloor = 1e-6f;

    /** Whether channel set-ups may give a side-chain channel count unlike the inputs (synth side;
        the app side always compares). Process-wide. */
    static void setRelaxedRouting(bool on) { relaxedRouting.store(on, std::memory_order_relaxed); }
    static bool isRelaxedRouting() { return relaxedRouting.load(std::memory_order_relaxed); }

    /** Designs a section from (type, frequency, rate, Q or octaves, gain in dB), in double
        precision; the frequency is clamped to 0 .. 0.45 x rate. */
    static void designSideChainSection(SideChainSection& section, int32_t type, bool octaveFlag, double frequency,
                                       double sampleRate, double q, double gainDb);

    Dynamics(int32_t maxBlockSize, double sampleRate);
    ~Dynamics() override;
    Dynamics(const Dynamics&) = delete;
    Dynamics& operator=(const Dynamics&) = delete;

    // Algorithm interface.
    /** Stores the flag for the ramp and the delay lines, resets the meter; off also resets. */
    void setProcessing(bool on) override;
    /** Rebuilds the block buffers (and the make-up ramp's buffer) for the new size. */
    void setBlockSize(int32_t frames) override;
    /** 1 (nothing changed) when inputs and outputs differ or a given side-chain count differs
        from the inputs; a new count rebuilds the channel buffers and resets. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. The block path with `sideChainInputs` as the detector. */
    void processWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;
    /** Audio thread. The make-up ramp jumps to its target. */
    void processSilence(int32_t frames) override;
    /** The look-ahead in samples, or 0 without it. */
    int32_t getLatencySamples() override;
    /** Builds delay lines, followers, sections, meter and buffers; then the initial threshold,
        attack and release, the plain gain variant and linking for more than one channel. */
    int32_t initialize() override;
    int32_t terminate() override;
    /** Followers, gains, delay lines, section histories, hold and the make-up ramp. */
    void reset() override;

    /** Audio thread. The selected block path: output = input (delayed by the look-ahead) times
        the gain from `detector`. Blocks longer than the buffers run in pieces. */
    void processDynamics(float** input, float** detector, float** output, int32_t frames);

    // Settings.
    virtual void setThreshold(float dB);
    virtual void setAttack(float ms);
    virtual void setRelease(float ms);
    virtual void setHold(float ms);
    virtual void setLookAhead(bool on);
    virtual void setSideChainFilterOn(bool on);
    virtual void setSoftKnee(bool on);
    virtual void setBypass(bool on);
    virtual void setGainUpdateInterval(int32_t samples);
    virtual void setAutoRelease(bool on);
    virtual void setSideChainFilterType(int32_t type, bool update);
    virtual void setSideChainFrequency(float hz, bool update);
    virtual void setSideChainGain(float dB, bool update);
    virtual void setSideChainQ(float q, bool update);
    /** Designs both sections of every channel from the side-chain settings. */
    virtual void updateSideChainFilters();
    /** Detector = sqrt(mean square) x weight + peak x (1 - weight). */
    virtual void setRmsWeight(float weight);
    virtual void setMakeupGain(float dB);

    // Gain-reduction meter.
    /** Folds the lowest gain since the last call into the meter. */
    virtual void collectGainReduction();
    /** The meter: the lowest gain seen since its reset (1 = no reduction). */
    virtual float getGainReduction();
    virtual void resetGainReductionMeter();

    /** Audio thread. One mono sample through the selected sample routine. */
    virtual float processSample(float sample, float detectorSample);
    /** Audio thread. One sample per channel through the selected frame routine (one shared gain). */
    virtual void processFrame(const float* input, const float* detector, float* output);

    // Queries.
    bool isLinked() const { return linked; }
    bool hasLookAhead() const { return lookAhead; }
    bool isBypassed() const { return bypass; }
    bool isSideChainFilterOn() const { return sideChainFilterOn; }
    bool isSoftKnee() const { return softKnee; }
    bool isAutoRelease() const { return autoRelease; }
    bool isPrepared() const { return prepared; }
    int32_t channels() const { return channelCount; }
    int32_t holdLength() const { return holdSamples; }
    int32_t gainInterval() const { return gainUpdateInterval; }
    float attack() const { return attackCoefficient; }
    float release() const { return releaseCoefficient; }
    float thresholdValue() const { return threshold; }
    float lookAheadTime() const { return lookAheadMs; }
    float makeupTarget() { return makeupRamp.getTarget(); }
    int32_t sideChainType() const { return sideChainFilterType; }
    float sideChainQuality() const { return sideChainQ; }
    float sideChainHz() const { return sideChainFrequency; }
    /** Channel c's first and second section. */
    SideChainSection& sideChainSection(int32_t c) { return sideChainSectionsA[size_t(c)]; }
    SideChainSection& secondSideChainSection(int32_t c) { return sideChainSectionsB[size_t(c)]; }
    float channelGain(int32_t c) const { return gainState[size_t(c)]; }

protected:
    using BlockPath = void (Dynamics::*)(float**, float**, float**, int32_t);
    using SamplePath = float (Dynamics::*)(float, float);
    using FramePath = void (Dynamics::*)(const float*, const float*, float*);
    using GainFunction = float (Dynamics::*)(int32_t, float);

    /** Audio thread. Updates channel c's mean-square and peak followers with x and answers the
        detector value. */
    float followDetector(int32_t c, float x) {
        stepFollowers(meanSquareState[size_t(c)], peakState[size_t(c)], x);
        return detectorLevel(meanSquareState[size_t(c)], peakState[size_t(c)]);
    }
    /** Audio thread. One step of a channel's mean-square and peak followers. */
    static void stepFollowers(float& meanSquare, float& peak, float x) {
        constexpr float kMeanSquareInput = 0.002f;
        constexpr float kMeanSquareKeep = 0.998f;
        constexpr float kPeakRise = 0.36461f;
        constexpr float kPeakKeep = 0.99773f;
        const float magnitude = std::fabs(x);
        if constexpr (kAppSide) {
            meanSquare = x * (x * kMeanSquareInput) + meanSquare * kMeanSquareKeep;
            peak = std::max(magnitude - peak, 0.0f) * kPeakRise + peak * kPeakKeep;
        } else {
            const double xd = x;
            meanSquare = float(xd * (xd * double(kMeanSquareInput)) + double(meanSquare) * double(kMeanSquareKeep));
            peak = float(std::max(double(magnitude) - double(peak), 0.0) * double(kPeakRise) +
                         double(peak) * double(kPeakKeep));
        }
    }
    /** The detector value of the followers' states. */
    float detectorLevel(float meanSquare, float peak) const {
        return std::sqrt(meanSquare) * rmsWeight + peakWeight * peak;
    }

    // The four gain variants: channel, detector sample -> gain. 1 here.
    virtual float computeGain(int32_t channel, float detector);
    virtual float computeGainAutoRelease(int32_t channel, float detector);
    virtual float computeGainSoftKnee(int32_t channel, float detector);
    virtual float computeGainSoftKneeAutoRelease(int32_t channel, float detector);

    virtual void freeChannelBuffers();
    virtual void allocateChannelBuffers();
    virtual void freeBlockBuffers();
    virtual void allocateBlockBuffers();

    // Block routines (input, detector, output, frames).
    virtual void processBlockPlain(float** in, float** detector, float** out, int32_t n);
    virtual void processBlockBypass(float** in, float** detector, float** out, int32_t n);
    virtual void processBlockLookAhead(float** in, float** detector, float** out, int32_t n);
    virtual void processBlockBypassLookAhead(float** in, float** detector, float** out, int32_t n);
    virtual void processBlockLinked(float** in, float** detector, float** out, int32_t n);
    virtual void processBlockLinkedLookAhead(float** in, float** detector, float** out, int32_t n);
    virtual void processBlockStereoLinkedLookAhead(float** in, float** detector, float** out, int32_t n);
    // Sample routines (mono, channel 0).
    virtual float processSamplePlain(float x, float d);
    virtual float processSampleBypass(float x, float d);
    virtual float processSampleLookAhead(float x, float d);
    virtual float processSampleBypassLookAhead(float x, float d);
    // Frame routines.
    virtual void processFrameLinked(const float* in, const float* d, float* out);
    virtual void processFrameBypass(const float* in, const float* d, float* out);
    virtual void processFrameLookAhead(const float* in, const float* d, float* out);
    virtual void processFrameBypassLookAhead(const float* in, const float* d, float* out);

    virtual void selectProcessPaths();
    virtual void selectGainFunction();
    /** Sets the gain function to the variant and records which one it is. */
    void useGainVariant(bool softKnee, bool autoRelease);

    float gain(int32_t channel, float detector) { return (this->*gainFunction)(channel, detector); }
    /** Audio thread. gains[k] = gain(channel, detector[k]) for the block; detector and gains may
        be the same buffer. Variants may run the whole block without a call per sample. */
    virtual void computeGains(int32_t channel, const float* detector, float* gains, int32_t n);
    /** Audio thread. Every input channel through its delay line into delayedInput. */
    void delayInputs(float** in, int32_t n);
    /** Blocks up to this long keep their linked gains on the stack. */
    static constexpr int32_t kStackGainFrames = 256;
    /** Audio thread. link = the gains of the channels' largest detector magnitude. */
    void linkedGains(float** detector, float* link, int32_t n);

    /** Channel buffers of one block each, 16-byte aligned. */
    class BlockBuffers {
    public:
        ~BlockBuffers() { free(); }
        void allocate(int32_t channels, int32_t frames, float fill);
        void free();
        float* operator[](int32_t c) const { return table[size_t(c)]; }
        float** channels() { return table.data(); }

    private:
        std::vector<float*> table;
    };

    /** One value per channel, in the rows' shared allocation. */
    class ChannelRow {
    public:
        ChannelRow() = default;
        ChannelRow(float* values, size_t count) : values_(values), count_(count) {}
        float& operator[](size_t c) const { return values_[c]; }
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        float* begin() const { return values_; }
        float* end() const { return values_ + count_; }

    private:
        float* values_ = nullptr;
        size_t count_ = 0;
    };

    // What a block reads fills the first three cache lines (the engine is line-aligned): the
    // base's block size, the routines, the followers' and gains' counters and coefficients, the
    // path flags, the rows and the head of the make-up ramp.
    // The variant gainFunction points to.
    bool variantSoftKnee = false;
    bool variantAutoRelease = false;
    bool prepared = false;
    BlockPath blockPath = &Dynamics::processBlockPlain;
    GainFunction gainFunction = &Dynamics::computeGain;
    float currentMinGain = 1.0f;
    int32_t channelCount = 1;
    int32_t holdSamples = 0;
    int32_t holdCounter = 0;
    int32_t intervalCounter = 0;
    int32_t gainUpdateInterval = kDefaultGainUpdateInterval;
    int32_t autoReleaseCounter = 0;
    float attackCoefficient = 0.01f;
    float attackKeep = 0.99f;
    float releaseCoefficient = 0.0001f;
    float releaseKeep = 0.9999f;
    float rmsWeight = 0.8f;
    float peakWeight = 0.2f;
    bool lookAhead = true;
    bool linked = true;
    bool bypass = false;

    // The followers' states, the gains and the meter: one row each, side by side on one cache
    // line for a stereo set, as every block reads them.
    ChannelRow peakState;
    ChannelRow meanSquareState;
    ChannelRow gainState;
    ChannelRow meter;
    FadeObject makeupRamp;
    bool sideChainFilterOn = false;
    bool autoRelease = false;
    bool softKnee = true;
    bool terminated = false;
    int32_t sideChainFilterType = kBandPass;
    int32_t outputCount = 1;
    float threshold = -1.5f;
    float inverseThreshold = 1.0f / -1.5f;
    float lookAheadMs = kDefaultLookAheadMs;
    float sideChainFrequency = 500.0f;
    float sideChainGain = 0.0f;
    float sideChainQ = 0.1f;
    SamplePath samplePath = &Dynamics::processSamplePlain;
    FramePath framePath = &Dynamics::processFrameLinked;
    std::unique_ptr<SideChainSection[]> sideChainSectionsA;
    std::unique_ptr<SideChainSection[]> sideChainSectionsB;
    BlockBuffers delayedInput;
    BlockBuffers sideChainWork;
    BlockBuffers linkBuffer;
    BlockBuffers gainBuffer;
    std::vector<std::unique_ptr<DelayPow2>> delays;

private:
    static inline std::atomic<bool> relaxedRouting{false};

    /** The rows' values, the first at a cache line's start. */
    std::vector<float> channelValues;

    void buildDelayLines();
    void buildSections();
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
