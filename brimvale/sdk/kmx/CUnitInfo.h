#pragma once


#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/LightObject.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"
#include "brimvale/sdk/kmx/UnitDescriptor.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Unit information over a fixed table of unit rows (owned by the creator, which keeps it alive
    as long as the object). No program lists; the program operations answer 3. */
class CUnitInfo final : public LightObject<IUnitInfo> {
public:
    CUnitInfo(int32_t unitCount, const UnitDescriptor* table) : unitCount_(unitCount), table_(table) {}

    int32_t unitCount() override { return unitCount_; }
    /** The row with its name widened (up to 127 units); 1 without a table or outside it. */
    tresult describeUnit(int32_t index, UnitInfo& info) override;
    int32_t programListCount() override { return 0; }
    tresult describeProgramList(int32_t, ProgramListInfo&) override { return kNotImplemented; }
    tresult programName(int32_t, int32_t, char16_t[128]) override { return kNotImplemented; }
    tresult programInfo(int32_t, int32_t, const char*, char16_t[128]) override { return kNotImplemented; }
    tresult programHasPitchNames(int32_t, int32_t) override { return kNotImplemented; }
    tresult programPitchName(int32_t, int32_t, int16_t, char16_t[128]) override { return kNotImplemented; }
    int32_t selectedUnit() override { return kNotImplemented; }
    tresult chooseUnit(int32_t) override { return kNotImplemented; }
    tresult unitByBus(int32_t, int32_t, int32_t, int32_t, int32_t&) override { return kNotImplemented; }
    tresult storeUnitProgramData(int32_t, int32_t, IBStream*) override { return kNotImplemented; }

private:
    int32_t unitCount_;
    const UnitDescriptor* table_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
