#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

bool QuarviComponentInfo::SortByNameAndSubCompPredicate(const QuarviComponentInfo& a, const QuarviComponentInfo& b) {
    if (!(a.shortName == b.shortName)) return a.shortName < b.shortName;
    if (a.componentSubType != b.componentSubType)
        return uint32_t(a.componentSubType) < uint32_t(b.componentSubType);
    return uint32_t(a.componentType) < uint32_t(b.componentType);
}

} // namespace qrQuarviV12_6_0_140
