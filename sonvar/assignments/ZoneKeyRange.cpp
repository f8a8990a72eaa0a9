/*
 * Makes the two key crossfades fit the new width, the low one giving way first, before the zone
 * receives its range.
 */
#include "sonvar/assignments/ZoneKeyRange.h"

#include <algorithm>

#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

bool setKeyRangeKeepingCrossfades(IZoneDoc* zone, int32_t low, int32_t high) {
    if (zone == nullptr) return false;
    auto* parameters = dynamic_cast<ParameterProxyImp*>(zone);
    if (parameters != nullptr && parameters->getModuleController() != nullptr) {
        const auto fadeLo = int32_t(parameters->getParamPlain(kZoneCrossfadeLoKeyId));
        const auto fadeHi = int32_t(parameters->getParamPlain(kZoneCrossfadeHiKeyId));
        const int32_t width = high - low;
        if (fadeLo + fadeHi > width) {
            // For keys 60 to 72 the width is 12. Fades of 8 and 6 make the low one 6; a high fade
            // of 15 leaves -3, so low becomes 0 and high 12.
            const int32_t rest = width - fadeHi;
            DocumentEditOwner owner(zone);
            parameters->setParamPlain(&owner, kZoneCrossfadeLoKeyId, 0, std::max(rest, 0));
            if (rest < 0) parameters->setParamPlain(&owner, kZoneCrossfadeHiKeyId, 0, width);
        }
    }
    return zone->setKeyRange(low, high);
}

} // namespace Sonvar
