#include "sonvar/voice/MonoLfoController.h"

#include "sonvar/registry/PhraseModuleTables.h"

namespace Sonvar {

MonoLfoController::MonoLfoController()
    : ModuleController(kMonoLfoProcessorClassId, monoLfoParameterTable().count, monoLfoParameterTable().rows, nullptr) {}

Brimvale::FUnknown* MonoLfoController::createInstance(void* /*context*/) {
    return static_cast<Brimvale::Kmx::IEditController*>(new MonoLfoController);
}

Brimvale::tresult MonoLfoController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == IModulationOutputInfo::iid) {
        retain();
        *obj = static_cast<IModulationOutputInfo*>(this);
        return Brimvale::kResultOk;
    }
    return ModuleController::findInterface(asked, obj);
}

Brimvale::tresult MonoLfoController::modulationOutputName(int32_t index, char16_t name[128]) {
    if (index != 0 || name == nullptr) return Brimvale::kInvalidArgument;
    const char16_t fade[] = u"Fade";
    for (int32_t i = 0; i < 5; ++i) name[i] = fade[i];
    return Brimvale::kResultOk;
}

} // namespace Sonvar
