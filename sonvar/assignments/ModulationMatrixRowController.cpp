/*
 * Runs the parameters of one row on the component layout of ModulationMatrixRow. Each override
 * deals with its special case and leaves the rest to the base controller. The row is a plain
 * pointer that the row's destructor clears through setRow(nullptr), so it has to be checked before
 * use.
 */
#include "sonvar/assignments/ModulationMatrixRowController.h"

#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/UnitInformer.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/voice/ModulationMatrix.h"

namespace Sonvar {

namespace {

const ParameterDef* rowParameterDefs() { return ModulationMatrixRow::layout().parameters().data(); }

UnitInformer* newRowUnitInformer() {
    const ComponentLayout& layout = ModulationMatrixRow::layout();
    return new UnitInformer(int32_t(layout.units().size()), layout.units().data(),
                            int32_t(layout.programLists().size()), layout.programLists().data());
}

} // namespace

ModulationMatrixRowController::ModulationMatrixRowController(ModulationMatrixRowDoc* owner)
    : ModuleController(classId, int32_t(ModulationMatrixRow::layout().parameters().size()), rowParameterDefs(),
                       owner),
      row_(owner), units_(newRowUnitInformer()) {}

ModulationMatrixRowController::~ModulationMatrixRowController() { units_->release(); }

ModulationMatrixRowController* createModulationMatrixRowController(ModulationMatrixRowDoc* owner) {
    auto* controller = new ModulationMatrixRowController(owner);
    controller->initialize(HostContext::instance()->unknown());
    return controller;
}

Brimvale::tresult ModulationMatrixRowController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) {
        // The caller receives a counted reference and has to release it.
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    if (asked == Brimvale::Kmx::IUnitInfo::iid || asked == IUnitInfoEx::iid) return units_->findInterface(asked, obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::tresult ModulationMatrixRowController::getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) {
    // The upper half of an id is the group and the lower half the parameter: 0x20005 is parameter
    // 5 of group 2.
    const int32_t slot = id >> 16;
    const bool info = (id & 0xFFFF) == ModulationMatrixRowDoc::kInfoParam && (slot == 1 || slot == 2);
    // writeSourceRef fails for an unbound slot, and the request then falls through to the stored
    // value.
    if (info && row_ != nullptr && writeSourceRef(*row_, slot, stream)) return Brimvale::kResultOk;
    return ModuleController::getParamDataAt(id, stream, peer);
}

Brimvale::tresult ModulationMatrixRowController::writeParameterState(Brimvale::IBStream* stream,
                                                                     ModuleController* reference) {
    if (reference == nullptr) return ModuleController::writeParameterState(stream, nullptr);
    return writeParameterStateTo(stream, reference);
}

Brimvale::tresult ModulationMatrixRowController::readParameterState(Brimvale::IBStream* stream) {
    const Brimvale::tresult result = ModuleController::readParameterState(stream);
    // Sharing waits for a successful read, so values from a broken stream are not shared.
    if (result == Brimvale::kResultOk) adoptSharedValues();
    return result;
}

} // namespace Sonvar
