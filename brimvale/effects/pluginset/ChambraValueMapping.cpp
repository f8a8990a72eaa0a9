/*
 * Converts between normalized and display values by looking up an id's shared mapping together
 * with a factor. The factor is multiplied in after the mapping on the way to the display and
 * divided out before it on the way back. Ids without a mapping come back unchanged, and only
 * isMapped() tells the two cases apart.
 */
#include "brimvale/effects/pluginset/ChambraValueMapping.h"

#include "brimvale/effects/pluginset/Chambra.h"
#include "brimvale/effects/pluginset/ChambraMappings.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kPercent = 100.0;

/** The mapping of an id and the factor from its plain value to the display value. */
const FFXMapping* mappingOf(uint32_t id, double& displayFactor) {
    const ChambraMappings& m = ChambraMappings::shared();
    displayFactor = 1.0;
    switch (int32_t(id)) {
    // The decay mapping works in milliseconds and the display in seconds: 2500 ms shows as 2.5 s,
    // and 2.5 s divides back to 2500 ms.
    case Chambra::kTime: displayFactor = 1.0 / kMsPerSecond; return &m.decay;
    case Chambra::kLowAmount:
    // This mapping yields a ratio, so 1.5 shows as 150 %.
    case Chambra::kHighAmount: displayFactor = kPercent; return &m.decayRatio;
    case Chambra::kAmount: displayFactor = kPercent; return &m.amount;
    case Chambra::kPreDelay: return &m.preDelay;
    case Chambra::kLowFreq: return &m.lowFreq;
    case Chambra::kHighFreq: return &m.highFreq;
    case Chambra::kLoShelfFreq: return &m.loShelfFreq;
    case Chambra::kHiShelfFreq: return &m.hiShelfFreq;
    default: return nullptr;
    }
}

} // namespace

bool ChambraValueMapping::isMapped(uint32_t id) {
    double factor = 0.0;
    return mappingOf(id, factor) != nullptr;
}

double ChambraValueMapping::toPlain(uint32_t id, double normalized) {
    double factor = 0.0;
    const FFXMapping* mapping = mappingOf(id, factor);
    return mapping != nullptr ? double(mapping->toPlain(float(normalized))) * factor : normalized;
}

double ChambraValueMapping::toNormalized(uint32_t id, double plain) {
    double factor = 0.0;
    const FFXMapping* mapping = mappingOf(id, factor);
    return mapping != nullptr ? double(mapping->toNormalized(float(plain / factor))) : plain;
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
