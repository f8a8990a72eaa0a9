/*
 * Declares the calls by which a caller walks a controller's units and program lists. Two calls
 * give counts and the two describe calls fill a record for an index; the ids in those records are
 * what the calls taking `listId` or `unitId` expect.
 */
#pragma once

#include <cstdint>

#include "brimvale/base/FUnknown.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "brimvale/base/IBStream.h"

namespace Brimvale::Kmx {

/** The units and program lists of a controller. */
class IUnitInfo : public FUnknown {
public:
    static constexpr FUID iid{0x6D6BB6F1, 0x677BFC5D, 0x7DC63E69, 0x6D5C30A3};

    virtual int32_t unitCount() = 0;
    virtual tresult describeUnit(int32_t index, UnitInfo& info) = 0;
    virtual int32_t programListCount() = 0;
    virtual tresult describeProgramList(int32_t index, ProgramListInfo& info) = 0;
    // The bound 128 binds nobody at compile time: an array parameter is a plain pointer, so the
    // caller must really supply that many units.
    virtual tresult programName(int32_t listId, int32_t programIndex, char16_t name[128]) = 0;
    virtual tresult programInfo(int32_t listId, int32_t programIndex, const char* attributeId, char16_t value[128]) = 0;
    virtual tresult programHasPitchNames(int32_t listId, int32_t programIndex) = 0;
    virtual tresult programPitchName(int32_t listId, int32_t programIndex, int16_t pitch, char16_t name[128]) = 0;
    virtual int32_t selectedUnit() = 0;
    virtual tresult chooseUnit(int32_t unitId) = 0;
    virtual tresult unitByBus(int32_t mediaType, int32_t direction, int32_t busIndex, int32_t channel, int32_t& unitId) = 0;
    virtual tresult storeUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) = 0;

protected:
    // Protected and not virtual, so a holder cannot delete through this interface and lets go with
    // release().
    ~IUnitInfo() = default;
};

} // namespace Brimvale::Kmx
