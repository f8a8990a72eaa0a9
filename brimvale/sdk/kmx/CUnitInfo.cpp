/*
 * Copies one row of the creator's unit table into the host's UnitInfo, widening the name on the
 * way.
 */
#include "brimvale/sdk/kmx/CUnitInfo.h"

#include <cstring>

#include "brimvale/base/String.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kNameUnits = kTextUnits - 1;

} // namespace

tresult CUnitInfo::describeUnit(int32_t index, UnitInfo& info) {
    if (table_ == nullptr || index < 0 || index >= unitCount_) return kResultFalse;
    const UnitDescriptor& row = table_[index];
    info.id = row.id;
    info.parentUnitId = row.parentUnitId;
    info.programListId = row.programListId;
    // strnlen stops at the size of the field, so a name that fills it without a terminator is not
    // overrun.
    String(row.name, int(strnlen(row.name, sizeof row.name))).copyTo16(info.name, 0, kNameUnits);
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
