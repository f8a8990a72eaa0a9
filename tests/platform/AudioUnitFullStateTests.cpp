// A hosted unit's full state is outside input: its values are held to their parameters.
#include "platform/AudioUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace platform;

// A unit with two parameters whose starting values, 1 and 60, lie strictly inside their ranges. A
// value that was clamped can thus be told from one that was left alone.
class RangedUnit final : public AUAudioUnit {
public:
    RangedUnit() : AUAudioUnit(AudioComponentDescription{}) {
        std::vector<std::shared_ptr<AUParameter>> parameters;
        parameters.push_back(std::make_shared<AUParameter>(0, "gain", "Gain", 0.0f, 2.0f, "x", 1.0f));
        parameters.push_back(std::make_shared<AUParameter>(1, "tone", "Tone", 20.0f, 120.0f, "Hz", 60.0f));
        setParameterTree(std::make_unique<AUParameterTree>(std::move(parameters)));
    }
    OSStatus internalRender(uint32_t&, const AudioTimeStamp&, uint32_t, int64_t, AudioBufferList&,
                            std::span<const AURenderEvent>, const AURenderPullInputBlock*) override {
        return kNoErr;
    }
    float value(const char* identifier) const {
        for (const auto& p : parameterTree()->allParameters())
            if (p->identifier() == identifier) return p->value();
        // Below both ranges, so an unknown identifier cannot pass for a real value.
        return -1.0f;
    }
};

TEST(AudioUnitFullState, StoredValuesAreHeldToTheirRangesAndNonNumbersSkipped) {
    // What is stored, then what the parameters must hold. 1e300 does not fit a float, yet must end
    // at the upper limit of 2. Infinity is skipped like NaN rather than clamped to 120.
    const struct {
        double gain, tone;
        float gainAfter, toneAfter;
    } cases[] = {
        {1.5, 100.0, 1.5f, 100.0f},
        {-3.0, 1e9, 0.0f, 120.0f},
        {1e300, -1e300, 2.0f, 20.0f},
        {std::nan(""), std::numeric_limits<double>::infinity(), 1.0f, 60.0f}, // unchanged
    };
    for (const auto& c : cases) {
        // A fresh unit for each row, so that the last one finds 1 and 60 and not the values left
        // by the row before.
        RangedUnit unit;
        PropertyList::Dictionary values;
        values["gain"] = PropertyList(c.gain);
        values["tone"] = PropertyList(c.tone);
        PropertyList::Dictionary state;
        // Parameter values sit one level down, under "data", keyed by identifier.
        state["data"] = PropertyList(std::move(values));
        unit.setFullState(state);
        EXPECT_EQ(unit.value("gain"), c.gainAfter) << c.gain;
        EXPECT_EQ(unit.value("tone"), c.toneAfter) << c.tone;
    }
}

} // namespace
