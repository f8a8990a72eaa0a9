#pragma once
// An envelope follower with peak hold as a modulation signal.

#include <cstddef>
#include <vector>

#include "brimvale/effects/dsp/AttackRelease.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Per channel: holds the input's peak magnitude, follows it with the attack and release
    coefficients, and lets the held peak decay by 0.998 a sample once the level has come within
    0.05 of it. The output is the followed level. */
class AudioMod final : public AttackRelease<double> {
public:
    static constexpr float kReleaseDistance = 0.05f;
    static constexpr float kPeakDecay = 0.998f;

    AudioMod() { resize(1); }

    /** Equal counts only; a new count reallocates (cleared). */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs);
    /** Clears the levels, held peaks and release flags. */
    void reset() override;
    /** Audio thread. One output per input sample and channel. */
    void process(float** inputs, float** outputs, int32_t frames);

    float heldPeakAt(int32_t channel) const { return heldPeak[std::size_t(channel)]; }
    bool isReleasing(int32_t channel) const { return releasing[std::size_t(channel)] != 0; }

private:
    void resize(int32_t count);

    int32_t inputChannels = 1;
    int32_t outputChannels = 1;
    std::vector<float> smoothedLevel;
    std::vector<float> heldPeak;
    std::vector<char> releasing;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
