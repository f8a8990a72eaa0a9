#pragma once
// Level meters with a held peak per channel.

#include <vector>

#include "brimvale/sdk/pluginset/VuMeterData.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** VuMeterData that also holds each channel's peak for a while before it falls, and keeps each
    channel's maximum until reset. Held levels answer as ids 5033.., maxima as ids 5009... */
class VuMeterPhData final : public VuMeterData {
public:
    static constexpr int32_t kFirstHeldId = 5033;
    static constexpr int32_t kLastHeldId = 5057;
    static constexpr int32_t kFirstMaximumId = 5009;
    static constexpr int32_t kLastMaximumId = 5032;
    static constexpr float kHoldSeconds = 2.0f;

    VuMeterPhData(uint32_t capacity, std::vector<int32_t> ids, EditController* owner);

    /** Held levels and maxima (display positions) for channels below the capacity. */
    bool valueForId(int32_t id, float& value) const override;
    void ensureCapacity(uint32_t n) override;
    /** The base fall-back; a peak past its hold time falls at peakDecayRate. */
    float decay(int32_t index, bool& changed, double dt) override;
    void holdPeak(int32_t index, bool& changed, float level) override;
    /** Zeroes every maximum and the shown maximum. */
    void resetMaxima();
    /** Zeroes every level, held peak and maximum. */
    void clear();

private:
    float peakDecayRate = 2.0f;
    float holdTime = kHoldSeconds;
    std::vector<float> held;
    std::vector<float> maximum;
    std::vector<float> holdTimer;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
