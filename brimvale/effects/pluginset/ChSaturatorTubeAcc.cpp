/*
 * Hands the shared saturator accessor a new tube algorithm and follows a full parameter send with
 * a reset of it.
 */
#include "brimvale/effects/pluginset/ChSaturatorTubeAcc.h"

#include "brimvale/effects/pluginset/ChSaturatorTube.h"

namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE {

ChSaturatorTubeAcc::ChSaturatorTubeAcc(int32_t blockSize, float sampleRate)
    : SaturatorAcc(SaturatorEffect::tube(), std::make_unique<ChSaturatorTube>(blockSize, double(sampleRate)),
                   sampleRate) {}

void ChSaturatorTubeAcc::sendAllParameters() {
    SaturatorAcc::sendAllParameters();
    if (algo) algo->reset();
}

// The unchecked cast relies on the constructor having given the base a ChSaturatorTube.
ChSaturatorTube* ChSaturatorTubeAcc::saturator() const {
    return static_cast<ChSaturatorTube*>(algo.get());
}

} // namespace Brimvale::PluginSet::SaturatorPlugin::inline BRIMVALE_SIDE
