#pragma once
// A mapping between normalized 0..1 and a plain range.

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** The common base of the reverb's value mappings. */
class FFXMapping {
public:
    FFXMapping(float minimum, float maximum) : min(minimum), max(maximum) {}
    virtual ~FFXMapping() = default;

    virtual float toPlain(float x) const = 0;
    virtual float toNormalized(float v) const = 0;

    float minimum() const { return min; }
    float maximum() const { return max; }

protected:
    float min;
    float max;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
