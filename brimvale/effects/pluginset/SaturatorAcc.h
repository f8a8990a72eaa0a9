#pragma once
// The accessor base of the saturation effects.

#include <memory>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"
#include "brimvale/effects/pluginset/SaturatorEffect.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

/** Owns the effect's algorithm; answers its meters; a tail of 100 ms. */
class SaturatorAcc : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    static constexpr double kTailSeconds = 0.1;

    /** The bypass value; a channel's output level (reset when read); the output peak; else the
        algorithm's answer. */
    double getParameter(int32_t id) override;

protected:
    SaturatorAcc(const SaturatorEffect& effect, std::unique_ptr<BRIMVALE_DSP_NAMESPACE::Algo<double>> algorithm,
                 float sampleRate);

    /** A saturator meters no input: nothing is measured. */
    void measureInput(float**, int32_t) override {}

    const SaturatorEffect& effect;
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
