#include "brimvale/sdk/kmx/CUnitInfo.h"

#include <cstring>

#include "brimvale/base/String.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kNameUnits = kTextUnits - 1;

} // namespace

tresult CUnitInfo::findInterface(const FUID& iid, void** obj) {
    if (iid == FUnknown::iid || iid == IUnitInfo::iid) {
        retain();
        *obj = static_cast<IUnitInfo*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t CUnitInfo::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t CUnitInfo::release() {
    const int32_t count = refCount_.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return uint32_t(count);
}

tresult CUnitInfo::describeUnit(int32_t index, UnitInfo& info) {
    if (table_ == nullptr || index < 0 || index >= unitCount_) return kResultFalse;
    const UnitDescriptor& row = table_[index];
    info.id = row.id;
    info.parentUnitId = row.parentUnitId;
    info.programListId = row.programListId;
    String(row.name, int(strnlen(row.name, sizeof row.name))).copyTo16(info.name, 0, kNameUnits);
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
