#pragma once
// A multi-channel DC blocker.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "brimvale/effects/dsp/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** y = R y1 + (x - x1) per channel, with the pole R = 1 - 2 pi 20 / rate (a 20 Hz cut-off). */
class alignas(64) DC final : public Algo<double> {
public:
    static constexpr float kCutoffHz = 20.0f;
    static constexpr int32_t kDefaultChannels = 2;

    DC(int32_t maxBlockSize, double sampleRate);

    /** Equal counts only; a new count reallocates and zeroes the channels. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    /** A new rate recomputes every channel's pole. */
    int32_t setSampleRate(double rate) override;
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    /** Zeroes the previous inputs and outputs. */
    void reset() override;
    /** Audio thread. Every channel; input and output may be the same buffers. */
    void process(float** inputs, float** outputs, int32_t frames) override;

    /** Audio thread. Previous inputs and outputs below 1e-9 in magnitude become 0. */
    void flushDenormals();
    /** Audio thread. One sample of channel 0. */
    float processSample(float x) { return processSampleAt(0, x); }
    /** Audio thread. One sample of the given channel. */
    float processSampleAt(int32_t channel, float x);

    int32_t channels() const { return inputs; }
    float pole(int32_t channel) const { return states()[std::size_t(channel)].pole; }

private:
    /** A channel's pole and its previous input and output, together in one record. */
    struct ChannelState {
        float pole = 1.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
    };
    static constexpr int32_t kHeldChannels = 2;

    float poleFor(double rate) const;
    void configureChannels(int32_t count);
    /** The channels' records: in the object for up to kHeldChannels, else in the array. */
    std::span<ChannelState> states() {
        return {inputs <= kHeldChannels ? heldState.data() : moreState.data(), std::size_t(inputs)};
    }
    std::span<const ChannelState> states() const {
        return {inputs <= kHeldChannels ? heldState.data() : moreState.data(), std::size_t(inputs)};
    }

    // What a block reads of a mono or stereo blocker lies in its first cache line (the blocker
    // is line-aligned).
    int32_t inputs = 0;
    int32_t outputs = 0;
    float cutoff = kCutoffHz;
    std::array<ChannelState, kHeldChannels> heldState{};
    // Sized by a channel count above kHeldChannels, changed only by setChannelCounts (never on
    // the audio thread).
    std::vector<ChannelState> moreState;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
