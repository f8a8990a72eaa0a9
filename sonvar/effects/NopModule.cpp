/*
 * Supplies the empty insert's processor and controller and registers both with the engine through
 * one factory.
 */
#include "sonvar/effects/NopModule.h"

#include "sonvar/core/BlockContext.h"
#include "sonvar/effects/EffectModuleFactory.h"
#include "sonvar/registry/EffectModuleTables.h"

namespace Sonvar {

Brimvale::FUnknown* NopProcessor::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new NopProcessor);
}

NopProcessor::NopProcessor() {
    // This is the processor's class id, the same one that NopController hands to its base, so both
    // sides carry one value.
    controllerClass_ = kNoneProcessorClassId;
}

Brimvale::tresult NopProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    // The class id is tested before the base is asked and yields the EffectModuleProcessor part of
    // the object, so a caller must use the pointer as that type.
    if (asked == kNoneProcessorClassId) return answerInterface(static_cast<EffectModuleProcessor*>(this), obj);
    return EffectModuleProcessor::findInterface(asked, obj);
}

Brimvale::FUnknown* NopController::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IEditController*>(new NopController);
}

// No rows and a count of 0: the controller has an empty parameter table.
NopController::NopController() : ModuleController(kNoneProcessorClassId, 0, nullptr, nullptr) {}

Brimvale::tresult NopController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kNoneControllerClassId) return answerInterface(static_cast<ModuleController*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

Brimvale::Kmx::IPluginFactory* createNoneModuleFactory() {
    static const EffectModuleClassRecords records({"None", "Fx|Routing", "1.0.0", kNoneProcessorClassId,
                                                   kNoneControllerClassId, NopProcessor::createInstance,
                                                   NopController::createInstance});
    return newEffectModuleFactory(records);
}

} // namespace Sonvar
