#pragma once
// The multi-delay's processor.

#include "brimvale/sdk/pluginset/PluginKmx.h"

namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE {

/** The multi-delay on the processor frame: stereo buses and a mono side chain for ducking, in
    every arrangement. Only 32-bit samples (the delay has no 64-bit path). */
class MultiDelayKmx final : public Kmx::PluginKmx {
public:
    /** The factory's create function: the processor interface of a new instance. */
    static FUnknown* create(void* context);

    MultiDelayKmx();

    tresult initialize(FUnknown* context) override;
    void createAlgorithm() override;
    /** Stereo main buses and a mono side chain, whatever was asked. */
    tresult fallbackArrangement(Kmx::SpeakerArrangement input, Kmx::SpeakerArrangement& in,
                                Kmx::SpeakerArrangement& out, Kmx::SpeakerArrangement& sideChain) override;
};

} // namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE
