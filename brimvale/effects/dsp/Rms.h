#pragma once
// A per-channel level follower.

#include <cstddef>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Follows the magnitude of each channel with a one-pole smoother of time constant timeMs:
    envelope = envelope c + (1 - c) |x|, c = exp(-1000 / (timeMs rate)). */
class Rms final : public Algo<double> {
public:
    static constexpr float kFloor = 1e-9f; // envelopes below become 0 after each block

    Rms(int32_t maxBlockSize, double sampleRate, float timeMs);
    ~Rms() override;
    Rms(const Rms&) = delete;
    Rms& operator=(const Rms&) = delete;

    /** Allocates the envelopes and internal buffers for the channel count and resets. */
    int32_t initialize() override;
    int32_t terminate() override;
    /** Switching off resets. */
    void setProcessing(bool on) override;
    /** Equal counts only; a new count reallocates and resets. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** Zeroes every envelope and internal buffer. */
    void reset() override;
    /** Audio thread. Each output sample is the new envelope of its channel. */
    void process(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. While the input stays silent, clears everything once. */
    void processSilence(int32_t frames) override;

    /** Audio thread. As process, into each channel's internal buffer (at most the maximum block
        size of samples; longer blocks stop there). */
    void processToInternal(float** inputs, int32_t frames);
    float envelopeAt(int32_t channel) const { return envelope[std::size_t(channel)]; }
    const float* internalBuffer(int32_t channel) const { return internal[std::size_t(channel)]; }
    float coefficient() const { return c; }

private:
    void allocate();
    void release();
    /** Runs one channel into `out`; answers nothing, leaves the envelope flushed. */
    void follow(int32_t channel, const float* input, float* output, int32_t frames);

    float c;
    float gain;
    std::vector<float> envelope;
    std::vector<float*> internal; // 16-byte aligned, blockSize floats each
    int32_t channels = 1;
    int32_t outputs = 1;
    bool cleared = true;
    bool initialised = false;
    bool terminated = false;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
