#pragma once

#include <map>
#include <vector>

#include "brimvale/sdk/kmx/EditController.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class ProgramList;
class Unit;

/** An EditController with units and program lists, answering IUnitInfo from them. It depends
    on each of its program lists and reports their changes to the edit handler's IUnitEvents. */
class EditControllerEx1 : public EditController, public IUnitInfo {
    BRIMVALE_CLASS(EditControllerEx1, EditController)
public:
    /** Makes sure the process-wide update handler exists. */
    EditControllerEx1();
    ~EditControllerEx1() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditController)

    /** Take over the caller's reference. */
    void addUnit(Unit* unit);
    void addProgramList(ProgramList* list);

    int32_t unitCount() override { return int32_t(units_.size()); }
    tresult describeUnit(int32_t index, UnitInfo& info) override;
    int32_t programListCount() override { return int32_t(programLists_.size()); }
    tresult describeProgramList(int32_t index, ProgramListInfo& info) override;
    /** The program-list operations answer 1 for an unknown list id. */
    tresult programName(int32_t listId, int32_t programIndex, char16_t name[128]) override;
    tresult programInfo(int32_t listId, int32_t programIndex, const char* attributeId, char16_t value[128]) override;
    tresult programHasPitchNames(int32_t listId, int32_t programIndex) override;
    tresult programPitchName(int32_t listId, int32_t programIndex, int16_t pitch, char16_t name[128]) override;
    virtual tresult renameProgram(int32_t listId, int32_t programIndex, const char16_t* name);
    int32_t selectedUnit() override { return selectedUnit_; }
    /** Stores the id; tells nobody. */
    tresult chooseUnit(int32_t unitId) override;
    tresult unitByBus(int32_t, int32_t, int32_t, int32_t, int32_t&) override { return kResultFalse; }
    tresult storeUnitProgramData(int32_t, int32_t, IBStream*) override { return kResultFalse; }
    /** The edit handler's unitSelected (selectedUnit); 1 without IUnitEvents. */
    virtual tresult notifyUnitSelection();

    /** A program list it depends on changed: programListChanged (its id, -1). */
    void update(FUnknown* changed, int32_t message) override;

protected:
    ProgramList* findList(int32_t listId);

    std::vector<Unit*> units_;               // one reference each
    std::vector<ProgramList*> programLists_; // one reference each
    std::map<int32_t, size_t> programListIndex_;
    int32_t selectedUnit_ = 0;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
