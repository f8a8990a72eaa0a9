/*
 * Connects one saturation algorithm to the metering accessor and answers parameter reads by id,
 * from the meter state or from the algorithm.
 */
#include "brimvale/effects/pluginset/SaturatorAcc.h"

#include <cmath>

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

SaturatorAcc::SaturatorAcc(const SaturatorEffect& saturator,
                           std::unique_ptr<BRIMVALE_DSP_NAMESPACE::Algo<double>> algorithm, float sampleRate)
    : AlgoAccessorVu(saturator.parameterCount(), saturator.parameters.data()), effect(saturator) {
    algo = std::move(algorithm);
    setupParameters(effect.parameters.data());
    // The tail is counted in whole samples: 48 kHz gives 4800.
    tailSamples = int32_t(std::trunc(double(sampleRate) * kTailSeconds));
}

double SaturatorAcc::getParameter(int32_t id) {
    if (id == effect.bypassId) return AlgoAccessorVu::getParameter(id);
    if (effect.isMeter(uint32_t(id))) {
        // Reading clears the level, so a second read before new audio returns 0; outputPeak is
        // left as it is.
        float& level = outputLevels[size_t(id - effect.firstMeterId)];
        const float answer = level;
        level = 0.0f;
        return answer;
    }
    if (id == effect.maxMeterId) return outputPeak;
    return algo ? algo->getParameter(id) : 0.0;
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
