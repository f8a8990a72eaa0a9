#include "brimvale/sdk/kmx/EditControllerEx1.h"

#include "brimvale/base/UpdateHandler.h"
#include "brimvale/sdk/kmx/IEditHandler.h"
#include "brimvale/sdk/kmx/IUnitEvents.h"
#include "brimvale/sdk/kmx/ProgramList.h"
#include "brimvale/sdk/kmx/Unit.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kAllPrograms = -1;

/** The handler's IUnitEvents (one reference), or null. */
IUnitEvents* unitEventsOf(IEditHandler* handler) {
    void* events = nullptr;
    if (handler == nullptr || handler->findInterface(IUnitEvents::iid, &events) != kResultOk) return nullptr;
    return static_cast<IUnitEvents*>(events);
}

} // namespace

EditControllerEx1::EditControllerEx1() {
    UpdateHandler::instance(true);
}

EditControllerEx1::~EditControllerEx1() {
    for (ProgramList* list : programLists_)
        list->removeDependent(this);
    programListIndex_.clear();
    while (!programLists_.empty()) {
        programLists_.back()->release();
        programLists_.pop_back();
    }
    while (!units_.empty()) {
        units_.back()->release();
        units_.pop_back();
    }
}

tresult EditControllerEx1::findInterface(const FUID& iid, void** obj) {
    if (iid == IUnitInfo::iid) return answerInterface(static_cast<IUnitInfo*>(this), obj);
    return EditController::findInterface(iid, obj);
}

void EditControllerEx1::addUnit(Unit* unit) {
    if (unit != nullptr) units_.push_back(unit);
}

void EditControllerEx1::addProgramList(ProgramList* list) {
    if (list == nullptr) return;
    programListIndex_[list->info().id] = programLists_.size();
    programLists_.push_back(list);
    list->addDependent(this);
}

tresult EditControllerEx1::describeUnit(int32_t index, UnitInfo& info) {
    if (index < 0 || index >= unitCount() || units_[size_t(index)] == nullptr) return kResultFalse;
    info = units_[size_t(index)]->info();
    return kResultOk;
}

tresult EditControllerEx1::describeProgramList(int32_t index, ProgramListInfo& info) {
    if (index < 0 || index >= programListCount()) return kResultFalse;
    info = programLists_[size_t(index)]->info();
    return kResultOk;
}

ProgramList* EditControllerEx1::findList(int32_t listId) {
    auto it = programListIndex_.find(listId);
    return it == programListIndex_.end() ? nullptr : programLists_[it->second];
}

tresult EditControllerEx1::programName(int32_t listId, int32_t programIndex, char16_t name[128]) {
    ProgramList* list = findList(listId);
    return list != nullptr ? list->programName(programIndex, name) : kResultFalse;
}

tresult EditControllerEx1::programInfo(int32_t listId, int32_t programIndex, const char* attributeId,
                                       char16_t value[128]) {
    ProgramList* list = findList(listId);
    return list != nullptr ? list->programInfo(programIndex, attributeId, value) : kResultFalse;
}

tresult EditControllerEx1::programHasPitchNames(int32_t listId, int32_t programIndex) {
    ProgramList* list = findList(listId);
    return list != nullptr ? list->hasPitchNames(programIndex) : kResultFalse;
}

tresult EditControllerEx1::programPitchName(int32_t listId, int32_t programIndex, int16_t pitch,
                                            char16_t name[128]) {
    ProgramList* list = findList(listId);
    return list != nullptr ? list->pitchName(programIndex, pitch, name) : kResultFalse;
}

tresult EditControllerEx1::renameProgram(int32_t listId, int32_t programIndex, const char16_t* name) {
    ProgramList* list = findList(listId);
    return list != nullptr ? list->renameProgram(programIndex, name) : kResultFalse;
}

tresult EditControllerEx1::chooseUnit(int32_t unitId) {
    selectedUnit_ = unitId;
    return kResultOk;
}

tresult EditControllerEx1::notifyUnitSelection() {
    IUnitEvents* events = unitEventsOf(editHandler_);
    if (events == nullptr) return kResultFalse;
    const tresult result = events->unitSelected(selectedUnit_);
    events->release();
    return result;
}

void EditControllerEx1::update(FUnknown* changed, int32_t /*message*/) {
    FObject* object = changed != nullptr ? FObject::castTo(changed) : nullptr;
    if (object == nullptr) return;
    if (object->isTypeOf("ProgramList", true)) {
        if (IUnitEvents* events = unitEventsOf(editHandler_)) {
            events->programListChanged(static_cast<ProgramList*>(object)->info().id, kAllPrograms);
            events->release();
        }
    }
    object->release();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
