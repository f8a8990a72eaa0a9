#pragma once
// The look-ahead peak limiter on the dynamics engine.

#include <algorithm>
#include <memory>
#include <vector>

#include "brimvale/effects/dsp/Dynamics.h"
#include "brimvale/effects/dsp/FadeObject.h"
#include "brimvale/effects/dsp/FindMaxList.h"
#include "brimvale/effects/dsp/Interpoly.h"
#include "brimvale/effects/dsp/UpsamplerSinc.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A brick-wall limiter: the input is delayed by the look-ahead (1 ms), a detector follows the
    largest absolute sample over a sliding window (optionally on a four-times oversampled signal,
    to catch inter-sample peaks), the gain that brings that peak to the ceiling is smoothed
    (0.1 ms attack, hold, release), applied to the delayed signal and the result is clipped at the
    ceiling, so that no sample exceeds it. The output gain is only kept in a ramp for the owner
    to apply. */
class BrickwallLimiter : public Dynamics {
public:
    /** Parameter ids of setParameter. */
    enum ParameterId : int32_t {
        kCeiling = 0,    // dB
        kRelease = 2,    // ms
        kOutputGain = 9, // dB
        kAutoRelease = 10,
        kResetMeter = 11,
        kResetInputPeak = 12,
        kBypass = 14,
        kLink = 15,
        kTruePeak = 16,
    };
    /** Read-out ids of getParameter besides kCeiling (the threshold amplitude); any other id
        collects channel 0's gain. */
    enum ReadOutId : int32_t { kLookAheadOff = 8, kGainReductionMeter = 42 };

    static constexpr float kCeilingMarginDb = 0.008f;
    static constexpr int32_t kOversampling = 4;
    static constexpr int32_t kWindowListCapacity = 6;
    static constexpr float kLookAheadMs = 1.0f;
    static constexpr float kAttackMs = 0.1f;
    static constexpr float kHoldMs = 1.0f;
    static constexpr float kInitialReleaseMs = 500.0f;
    static constexpr double kWindowReferenceRate = 44100.0;

    /** window: the detector's sliding window in samples at 44.1 kHz. */
    BrickwallLimiter(int32_t maxBlockSize, int32_t window, double sampleRate);
    ~BrickwallLimiter() override;

    // Algorithm interface.
    void setParameter(int32_t id, double value) override;
    double getParameter(int32_t id) override;
    /** The output ramp follows the flag, then the engine's handling. */
    void setProcessing(bool on) override;
    /** 1 when inputs and outputs differ; a new count rebuilds every per-channel object. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Audio thread. The selected linked or unlinked routine; longer blocks than the maximum block
        size run in pieces. Allocates nothing. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. The output ramp jumps to its target. */
    void processSilence(int32_t frames) override;
    /** The engine's set-up, then the limiter's settings and per-channel objects. */
    int32_t initialize() override;
    int32_t terminate() override;

    using Dynamics::collectGainReduction;
    /** Channel c's newest gain, folded into the meter and cleared to 1; 0 for a channel out of
        range. */
    virtual float collectGainReduction(int32_t channel);

    /** Audio thread. One detector and gain for all channels. */
    virtual void processLinked(float** inputs, float** outputs, int32_t frames);
    /** Audio thread. A detector, window and gain per channel. */
    void processUnlinked(float** inputs, float** outputs, int32_t frames);

    /** Channel c's largest input since the last call, then cleared; 0 out of range. */
    float takeInputPeak(int32_t channel);
    /** The largest input of all channels since reset id 12. */
    float getInputPeak() const { return inputPeak; }

    // Queries.
    int32_t holdSamples() const { return limiterHold; }
    int32_t window() const { return windowLength; }
    bool isTruePeak() const { return peakDetector == &BrickwallLimiter::truePeakDetector; }
    bool isLinkedProcessing() const { return processMode == &BrickwallLimiter::processLinked; }
    float releaseTime() const { return releaseMs; }
    float ceiling() const { return ceilingDb; }
    /** The output gain ramp (target 10^(dB/20)) that the owner applies. */
    FadeObject& outputGainRamp() { return outputRamp; }

protected:
    float computeGain(int32_t channel, float detector) override;
    float computeGainAutoRelease(int32_t channel, float detector) override;

    /** Rectified input into detector (its window maximum comes later); with link, detector[0]
        holds the maximum over the channels. */
    void samplePeakDetector(float** input, float** detector, float* peaks, int32_t channels, int32_t frames,
                            bool link);
    /** As samplePeakDetector on the four-times oversampled input, reduced back to the base rate by
        the largest of each group of four. */
    void truePeakDetector(float** input, float** detector, float* peaks, int32_t channels, int32_t frames,
                          bool link);

private:
    using ProcessMode = void (BrickwallLimiter::*)(float**, float**, int32_t);
    using PeakDetector = void (BrickwallLimiter::*)(float**, float**, float*, int32_t, int32_t, bool);

    /** Rectifies and takes block maxima of `length` samples per channel in place, then links. */
    void rectifyAndLink(float** signal, float* peaks, int32_t channels, int32_t length, bool link);
    /** The hold-and-smoothing step shared by both gain variants; records the meters. */
    float smoothGain(int32_t channel, float target);
    float clip(float y) const { return std::min(std::max(y, -threshold), threshold); }
    int32_t lookAheadSamples() const;
    void buildLimiterChannels();
    void freeLimiterChannels();

    ProcessMode processMode = &BrickwallLimiter::processLinked;
    PeakDetector peakDetector = &BrickwallLimiter::samplePeakDetector;
    int32_t limiterHold;
    int32_t oversampling = kOversampling;
    int32_t windowLength;
    float releaseMs = kInitialReleaseMs;
    float ceilingDb = 0.0f;
    float outputGainDb = 0.0f;
    float inputPeak = 0.0f;
    std::vector<float> inputPeaks;
    std::vector<float> channelGains; // newest gain per channel, for the read-out
    BlockBuffers detectorBuffers;
    std::vector<float*> oversampledBuffers;
    std::vector<std::unique_ptr<UpsamplerSinc>> upsamplers;
    std::vector<std::unique_ptr<FindMaxList<float>>> windowMaxima;
    std::vector<std::unique_ptr<Interpoly>> reducers;
    FadeObject outputRamp;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
