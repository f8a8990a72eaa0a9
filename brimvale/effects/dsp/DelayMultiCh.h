#pragma once
// One power-of-two delay line per channel behind one algorithm.

#include <memory>
#include <vector>

#include "brimvale/effects/dsp/DelayPow2.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Delays every channel by the same whole number of samples (2 ms at construction). */
class DelayMultiCh final : public Algo<double> {
public:
    static constexpr float kInitialDelayMs = 2.0f;

    DelayMultiCh(int32_t maxBlockSize, double sampleRate, float maxDelayMs);

    void setProcessing(bool on) override;
    /** Recreates the lines for a changed size. */
    void setBlockSize(int32_t frames) override;
    /** Answers 1. */
    int32_t setSampleRate(double rate) override;
    /** Refuses unequal counts; recreates the lines for another count. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    void reset() override;
    /** Audio thread. Line i delays input i into output i. */
    void process(float** inputs, float** outputs, int32_t frames) override;

    void setDelayMs(float ms);
    void setDelaySamples(int32_t samples);
    void setBufferSize(int32_t samples);

    int32_t channels() const { return channelCount; }
    float currentDelayMs() const { return delayMs; }
    int32_t currentDelaySamples() const { return delaySamples; }
    float capacityMs() const { return maxDelayMs; }
    DelayPow2& line(int32_t channel) { return *lines[size_t(channel)]; }

private:
    /** One line per channel at the present delay. */
    void makeLines();

    int32_t channelCount = 1;
    int32_t delaySamples = -1; // -1 until set in samples
    float delayMs = kInitialDelayMs;
    float maxDelayMs;
    std::vector<std::unique_ptr<DelayPow2>> lines;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
