#pragma once
// The static curve of the compressors for their editors.

#include "brimvale/sdk/pluginset/CurveData.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

/** Holds the normalized threshold (id 0) and ratio (id 9) and derives the curve's end point: the
    normalized output level of a full-scale input on the threshold's -60 .. 0 dB scale. The curve
    runs from (threshold, threshold) to (1, end point). Controller thread. */
class CharacteristicsData final : public Kmx::CurveData {
public:
    static constexpr int32_t kThresholdId = 0;
    static constexpr int32_t kRatioId = 9;
    /** The slot of the end point. */
    static constexpr uint32_t kEndPoint = 2;
    /** The normalized ratio r is the ratio (r x 7 + 1) : 1. */
    static constexpr float kRatioSpan = 7.0f;

    explicit CharacteristicsData(Kmx::EditController* owner);

    /** Stores the value, then derives the end point. */
    void setValueForId(int32_t id, float normalized) override;
    float endPoint() const { return values()[kEndPoint]; }
    /** Whether the compressor's high-ratio switch is on (for views of the curve). */
    bool isHighRatio() const { return highRatio; }
    void setHighRatio(bool on) { highRatio = on; }

private:
    bool highRatio = false;
};

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
