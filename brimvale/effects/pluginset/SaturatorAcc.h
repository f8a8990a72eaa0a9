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
    /** Audio thread. Processes, then measures the outputs and detects silence: a saturator
        meters no input. */
    void processAlgo(float** inputs, float** outputs, int32_t frames) override;
    /** Audio thread. As processAlgo; the side chain is not measured. */
    void processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs, int32_t frames) override;

protected:
    SaturatorAcc(const SaturatorEffect& effect, std::unique_ptr<BRIMVALE_DSP_NAMESPACE::Algo<double>> algorithm,
                 float sampleRate);

    const SaturatorEffect& effect;

private:
    /** Audio thread. The output meters and the silence of a processed block. */
    void measureOutput(float** outputs, int32_t frames);
};

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
