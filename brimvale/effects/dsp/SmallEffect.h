#pragma once
// What the small effects share: their leading public members and their parameter table.

#include <span>

#include "brimvale/effects/dsp/SmallEffectParameter.h"
#include "brimvale/effects/dsp/iAlgo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** An iAlgo over a static parameter table: names come from the table and set-up applies its
    defaults. */
class SmallEffect : public iAlgo {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;

    void getParameterName(int64_t index, char* out, size_t outSize) override;
    int64_t getParameterCount() override { return parameterCount; }

    int64_t parameterCount = 0; // 0 until setup
    int64_t channels = 0;
    int64_t delayLength = 0; // look-ahead frames; 0 for effects without one
    /** The owner may overwrite this when its rate changes; only setup passes a rate on. */
    float sampleRate = kDefaultSampleRate;

protected:
    explicit SmallEffect(std::span<const SmallEffectParameter> table) : table(table) {}

    /** setParameter with every row's id and default, in table order. */
    void applyDefaults();

private:
    std::span<const SmallEffectParameter> table;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
