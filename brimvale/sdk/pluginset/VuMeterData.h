#pragma once
// Level meters of a controller: ballistics and the level-to-scale mapping.

#include <memory>
#include <vector>

#include "brimvale/sdk/pluginset/CurveData.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** One display position per meter id. A new level shows at once when it is higher and falls back
    by (1 - decayRate x dt) per update when it is lower; levels arriving within one clock
    millisecond are merged. Views are told through deferred changes whose message is the first
    meter id. Controller thread only. */
class VuMeterData : public CurveData {
public:
    // Query and message ids.
    static constexpr int32_t kChannelCountId = 5000;
    static constexpr int32_t kMinLevelId = 5001;
    static constexpr int32_t kMaxLevelId = 5002;
    static constexpr int32_t kMaxValueId = 5003;
    static constexpr int32_t kAuxValueId = 5004;
    /** The change a view reports to ask for a reset of the held maxima. */
    static constexpr int32_t kResetMaxMessage = 5005;
    static constexpr int32_t kScaleEntries = 1000;
    static constexpr double kScaleFactor = 707.2378235064169;
    static constexpr float kSilentLevel = 1e-9f;

    VuMeterData(uint32_t capacity, std::vector<int32_t> ids, EditController* owner);

    /** A level for a meter id (ballistics), or one of the query ids 5000, 5003 and 5004. */
    void setValueForId(int32_t id, float value) override;
    /** The query ids, else the display position of the meter id. */
    bool valueForId(int32_t id, float& value) const override;
    void ensureCapacity(uint32_t n) override;

    /** The fallen-back level of a channel after dt seconds. */
    virtual float decay(int32_t index, bool& changed, double dt);
    /** A rising level; shown at once here. */
    virtual float attack(int32_t, float level, double) { return level; }
    virtual void holdPeak(int32_t, bool&, float) {}
    /** The display position 0..1 of a linear level. */
    virtual float mapToDisplay(float level) const;
    /** The module's millisecond clock. The hosts of this system offer none: false. */
    virtual bool clockMilliseconds(double&) const { return false; }

    int32_t channelCount() const { return channels; }
    float displayedLevel(int32_t index) const { return displayed[size_t(index)]; }

protected:
    /** The channel of a meter id, or -1. */
    int32_t channelOf(int32_t id) const;
    /** Stores a query value and tells the views when it changed. */
    void storeViewValue(float& field, float value);

    int32_t channels = 6;
    float minLevel = 1.5848926e-05f; // -96 dB
    float maxLevel = 1.4125376f;     // +3 dB
    int32_t decayRate = 2;           // per second
    double scaleFactor = kScaleFactor;
    float maxValue = 0.0f;
    float auxValue = 1.0f;
    int32_t firstId;
    std::vector<double> lastTime;
    std::vector<float> displayed;
    struct Pending {
        bool set = false;
        float value = 0.0f;
    };
    std::vector<Pending> pending;
    std::vector<double> scaleTable;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
