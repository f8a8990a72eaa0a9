#pragma once
// The processor base of the saturation effects.

#include "brimvale/effects/pluginset/SaturatorEffect.h"
#include "brimvale/sdk/pluginset/PluginKmxVu.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** Stereo buses, output meters and the controller's class id of one saturation effect; no dry
    delay in the bypass. Everything else is the metering processor's. */
class SaturatorKmx : public Kmx::PluginKmxVu {
public:
    tresult initialize(FUnknown* context) override;
    /** A new accessor of the effect for the present set-up. */
    void createAlgorithm() override;

protected:
    explicit SaturatorKmx(const SaturatorEffect& effect);
    virtual std::unique_ptr<BRIMVALE_DSP_NAMESPACE::AlgoAccessor> makeAccessor(int32_t blockSize,
                                                                                float sampleRate) = 0;

    const SaturatorEffect& effect;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
