/*
 * Answers unit and program list queries by index from borrowed record arrays, and unit names by
 * id. Names come from the records until the first rename call copies them into a private table,
 * which answers from then on. The records themselves are not written to.
 */
#include "sonvar/core/UnitInformer.h"

namespace Sonvar {

// A null array forces its count to 0, so the index checks refuse every index before the pointer
// would be read.
UnitInformer::UnitInformer(int32_t unitCount, const Brimvale::Kmx::UnitInfo* units, int32_t programListCount,
                           const Brimvale::Kmx::ProgramListInfo* programLists)
    : unitCount_(units != nullptr ? unitCount : 0), units_(units),
      programListCount_(programLists != nullptr ? programListCount : 0), programLists_(programLists) {}

Brimvale::tresult UnitInformer::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == Brimvale::Kmx::IUnitInfo::iid || iid == Brimvale::FUnknown::iid) {
        *obj = static_cast<Brimvale::Kmx::IUnitInfo*>(this);
    } else if (iid == IUnitInfoEx::iid) {
        *obj = static_cast<IUnitInfoEx*>(this);
    } else {
        *obj = nullptr;
        return Brimvale::kNoInterface;
    }
    // This reference belongs to the caller, who has to release it; the unknown-id branch returns
    // before it is taken.
    retain();
    return Brimvale::kResultOk;
}

uint32_t UnitInformer::release() {
    // The new count is kept in a local because the members are gone once the object has deleted
    // itself.
    const int32_t left = --references_;
    if (left == 0) delete this;
    return uint32_t(left);
}

Brimvale::tresult UnitInformer::describeUnit(int32_t index, Brimvale::Kmx::UnitInfo& info) {
    if (index < 0 || index >= unitCount_) return Brimvale::kResultFalse;
    info = units_[index];
    return Brimvale::kResultOk;
}

Brimvale::tresult UnitInformer::describeProgramList(int32_t index, Brimvale::Kmx::ProgramListInfo& info) {
    if (index < 0 || index >= programListCount_) return Brimvale::kNoInterface;
    info = programLists_[index];
    return Brimvale::kResultOk;
}

const char16_t* UnitInformer::getUnitName(int32_t unitId) {
    if (customNames_ != nullptr) {
        // Once the table exists it alone decides, with no fallback to the records. The returned
        // pointer is into the table entry, so a later rename of that unit can invalidate it.
        for (const CustomName& custom : *customNames_)
            if (custom.unitId == unitId) return custom.name.c_str();
        return nullptr;
    }
    for (int32_t i = 0; i < unitCount_; ++i)
        if (units_[i].id == unitId) return units_[i].name;
    return nullptr;
}

bool UnitInformer::setUnitName(int32_t unitId, const char16_t* name) {
    if (customNames_ == nullptr) {
        customNames_ = std::make_unique<std::vector<CustomName>>();
        for (int32_t i = 0; i < unitCount_; ++i) customNames_->push_back({units_[i].id, units_[i].name});
    }
    for (CustomName& custom : *customNames_) {
        if (custom.unitId != unitId) continue;
        // A null name is stored as an empty one, since a std::u16string cannot be assigned from
        // null.
        custom.name = name != nullptr ? name : u"";
        return true;
    }
    return false;
}

} // namespace Sonvar
