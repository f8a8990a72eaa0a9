#pragma once
// The accessor of the channel input.

#include "brimvale/effects/dsp/AlgoAccessor.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

class ChannelInput;

/** Owns a ChannelInput over the channel input's table and tells after every processed or silent
    block whether the algorithm would change the signal (value 14). */
class ChannelInputAcc final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessor {
public:
    /** The activity query of getParameter. */
    static constexpr int32_t kActivityId = 14;
    static constexpr int32_t kFastParamChangeId = 8;
    static constexpr double kTailSeconds = 0.05;

    ChannelInputAcc(int32_t maxBlockSize, double sampleRate);

    /** 14: 1 while active, else 0; 8: the stored value; others as the base. */
    double getParameter(int32_t id) override;
    /** Audio thread. */
    void processSilence(int32_t frames) override;
    /** Audio thread. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;

    bool isActive() const { return active; }
    ChannelInput& algorithm() const { return *channelInput; }

private:
    ChannelInput* channelInput; // owned by the base
    bool active = true;
};

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
