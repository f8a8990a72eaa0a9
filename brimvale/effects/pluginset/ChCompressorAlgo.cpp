/*
 * Adds the attack time and its own automatic make-up gain to the shared compressor parameters,
 * recomputing the make-up whenever the attack changes.
 */
#include "brimvale/effects/pluginset/ChCompressorAlgo.h"

#include <algorithm>
#include <cmath>

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr float kMakeupScale = -0.025f;

} // namespace

ChCompressorAlgo::ChCompressorAlgo(int32_t maxBlockSize, double rate) : CompressorAlgo(maxBlockSize, rate) {
    setLookAhead(false);
}

void ChCompressorAlgo::setParameter(int32_t id, double value) {
    const auto v = float(value);
    if (setCommonParameter(id, v)) return;
    if (id == kAttack) {
        attackMs = v;
        setAttack(v);
        updateMakeup();
    }
}

void ChCompressorAlgo::updateMakeup() {
    const float k = 1.0f - kAttackFactorSlope * std::clamp(attackMs, kShortestAttackMs, kLongestAttackMs);
    // The threshold counts in units of 20 dB. At -20 dB, ratio 4 and 10 ms the attack factor is
    // 0.625, the exponent 0.234 and the gain about 1.72, or 4.7 dB.
    const float automatic = std::pow(10.0f, threshold * (1.0f - 1.0f / ratio) * 20.0f * k * kMakeupScale);
    makeupRamp.setTarget(autoMakeup ? automatic : makeupGain);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
