/*
 * Holds a growing list of program names and keeps info_.programCount equal to its length, so a
 * valid program index runs from 0 to one below that count.
 */
#include "brimvale/sdk/kmx/ProgramList.h"

#include "brimvale/sdk/kmx/FixedWideText.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

ProgramList::ProgramList(const char16_t* name, int32_t id) {
    info_.id = id;
    FixedWideText(info_.name, kTextUnits).assign(name);
}

int32_t ProgramList::addProgram(const char16_t* name) {
    // Null becomes an empty name, because building a string from a null pointer is undefined; the
    // program still gets its index.
    names_.emplace_back(name != nullptr ? name : u"");
    info_.programCount = int32_t(names_.size());
    return info_.programCount - 1;
}

tresult ProgramList::programName(int32_t programIndex, char16_t name[128]) {
    if (programIndex < 0 || programIndex >= int32_t(names_.size())) return kResultFalse;
    FixedWideText(name, kTextUnits).assign(names_[size_t(programIndex)].c_str());
    return kResultOk;
}

tresult ProgramList::renameProgram(int32_t programIndex, const char16_t* name) {
    if (programIndex < 0 || programIndex >= int32_t(names_.size()) || name == nullptr) return kResultFalse;
    names_[size_t(programIndex)] = name;
    changed(IDependent::kValueChanged);
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
