#include "sonvar/registry/VintarroController.h"

#include "sonvar/core/ParameterDef.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"
#include "sonvar/registry/SynthAssignmentTable.h"
#include "sonvar/registry/SynthParameterTable.h"

namespace Sonvar {

VintarroController::VintarroController()
    : ModuleController(classId, synthParameterTable().count, synthParameterTable().rows, nullptr) {}

Brimvale::tresult VintarroController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == classId) return answerInterface(this, obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::tresult VintarroController::setNormalizedValue(Brimvale::Kmx::ParamId id, double value) {
    return setParameter(int32_t(id), kHostSide, value);
}

Brimvale::tresult VintarroController::notify(Brimvale::Kmx::IMessage*) {
    return Brimvale::kResultOk;
}

Brimvale::tresult VintarroController::takeProcessorValue(ModuleProcessor* processor, int32_t id,
                                                         Brimvale::IBStream* stream, double value) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return Brimvale::kInvalidArgument;
    if ((parameterDefs()[index].flags & kSynthDataRow) != 0)
        return ModuleController::takeProcessorValue(processor, id, stream, value);
    return ModuleController::setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
}

Brimvale::tresult VintarroController::setParameter(int32_t id, uint32_t side, double value) {
    const double old = normalizedValue(Brimvale::Kmx::ParamId(id));
    if (const Brimvale::tresult result = ModuleController::setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
        result != Brimvale::kResultOk)
        return result;
    if ((side & kHostSide) == 0 || old == value) return Brimvale::kResultOk;
    const int32_t index = getParameterIndex(id);
    if (index >= 0 && index < kSynthHostParameterCount && callbacks_ != nullptr)
        callbacks_->sendParameterToProcessor(id, value);
    return Brimvale::kResultOk;
}

void VintarroController::buildAssignments(ParameterAssignmentsSetDoc* set) {
    if (set != nullptr) addSynthAssignments(*set);
}

void VintarroController::syncFromEngine() {}

void VintarroController::pushAllToEngine() {
    for (int32_t i = 0; i < parameterCount(); ++i) {
        const ParameterDef& def = parameterDefs()[i];
        if ((def.flags & kSynthDataRow) != 0) continue;
        const double value = normalizedValue(Brimvale::Kmx::ParamId(def.id));
        setParameter(def.id, 0, value);
        if (callbacks_ != nullptr) callbacks_->setPlugParameter(def.id, value);
    }
}

} // namespace Sonvar
