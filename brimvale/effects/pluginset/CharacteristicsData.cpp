/*
 * Recomputes the curve's end point after each stored value and writes all three slots back
 * together.
 */
#include "brimvale/effects/pluginset/CharacteristicsData.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr uint32_t kValueCount = 3;

} // namespace

CharacteristicsData::CharacteristicsData(Kmx::EditController* owner)
    : CurveData(kValueCount, {kThresholdId, kRatioId}, owner) {}

void CharacteristicsData::setValueForId(int32_t id, float normalized) {
    CurveData::setValueForId(id, normalized);
    float all[kValueCount] = {values()[0], values()[1], 0.0f};
    const float t = all[0], r = all[1];
    // With t = 0.5 and r = 3/7 the ratio is 4 : 1, giving 0.5 + 0.5 / 4 = 0.625.
    all[kEndPoint] = t + (1.0f - t) / (r * kRatioSpan + 1.0f);
    setValues(all, kValueCount);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
