#pragma once

#include <string>
#include <vector>

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A named list of programs of a controller. Renaming a program tells the list's dependents
    (IDependent::kValueChanged). It has no program attributes or pitch names (1). */
class ProgramList : public FObject {
    BRIMVALE_CLASS(ProgramList, FObject)
public:
    ProgramList(const char16_t* name, int32_t id);

    /** Appends a program; answers its index. */
    int32_t addProgram(const char16_t* name);

    virtual tresult programName(int32_t programIndex, char16_t name[128]);
    virtual tresult renameProgram(int32_t programIndex, const char16_t* name);
    virtual tresult programInfo(int32_t, const char*, char16_t[128]) { return kResultFalse; }
    virtual tresult hasPitchNames(int32_t) { return kResultFalse; }
    virtual tresult pitchName(int32_t, int16_t, char16_t[128]) { return kResultFalse; }

    const ProgramListInfo& info() const { return info_; }

private:
    ProgramListInfo info_;
    std::vector<std::u16string> names_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
