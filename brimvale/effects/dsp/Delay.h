#pragma once
// A mono delay line with whole-sample delays.

#include "brimvale/effects/SilentSamples.h"
#include "brimvale/effects/dsp/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A circular float buffer sized from a maximum delay in milliseconds, wrapped by comparison.
    Delays beyond the buffer are clamped to size - 1 samples. */
class Delay : public Algo<double> {
public:
    static constexpr float kSilenceThreshold = 1e-6f;
    /** The delay at construction, at most the capacity. */
    static constexpr float kInitialDelayMs = 20.0f;
    /** What setSampleRate answers. */
    static constexpr int32_t kSampleRateAnswer = 1;

    Delay(int32_t maxBlockSize, double sampleRate, float maxDelayMs);
    ~Delay() override;
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;

    /** Switching off resets. */
    void setProcessing(bool on) override;
    /** Resizes the buffer for the capacity at the new rate and keeps the delay in ms; answers 1. */
    int32_t setSampleRate(double rate) override;
    int32_t setChannelCounts(int32_t, int32_t, int32_t) override { return kAlgoAccepted; }
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    /** Zeroes the buffer and rewinds both indexes. */
    void reset() override;

    /** Ignored for a change below 0.001 ms; limited to the capacity. */
    virtual void setDelayMs(float ms);
    virtual void setDelaySamples(int32_t samples);
    /** A buffer of `samples` samples; the capacity follows, and the line is reset. */
    virtual void setBufferSize(int32_t samples);
    /** Audio thread. Writes each input sample and reads the delayed one. */
    virtual void processBlock(const float* input, float* output, int32_t count);
    /** Audio thread. One step of processBlock. */
    virtual float processSample(float x);
    /** Whether no sample still to be read, taken every `stride` samples, is above the threshold
        (negative samples never count). */
    virtual bool isBufferSilent(int32_t stride);
    /** Sets the delay in samples (clamped to size - 1) and places the read index. */
    virtual void applyDelay(int32_t samples);

    float capacityMs() const { return maxDelayMs; }
    float currentDelayMs() const { return delayMs; }
    int32_t currentDelaySamples() const { return delaySamples; }
    int32_t bufferSize() const { return size; }
    const float* samples() const { return buffer; }

protected:
    /** A zeroed buffer of `bufferSamples` from the start; the initial delay stays within the
        samples of `maxDelayMs`. For lines whose length is not the capacity's. */
    Delay(int32_t maxBlockSize, double sampleRate, float maxDelayMs, int32_t bufferSamples);

    /** (int)(rate x (ms x 0.001) + 1e-5), at least 0. */
    static int32_t samplesFor(double rate, float ms);
    /** setDelayMs without the unchanged test. */
    void updateDelayMs(float ms);
    /** A zeroed buffer of `samples`, reallocated only when it must grow. A new buffer comes
        resident (see makeSilentSamples), so that the first block through the line does not
        fault its pages in. */
    void resizeBuffer(int32_t samples);
    /** Both indexes back to the start, the samples as they are. */
    void rewind();
    /** isBufferSilent for the samples from `from` up to the write index. */
    bool isPendingSilent(int32_t from, int32_t stride) const;

    float maxDelayMs;
    float delayMs = 0.0f;
    float silenceThreshold = kSilenceThreshold;
    float* buffer = nullptr; // 16-byte aligned
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t size = 0;
    int32_t delaySamples = 0;

private:
    SilentSamples storage; // what buffer points into
    int32_t allocated = 0; // samples the buffer holds
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
