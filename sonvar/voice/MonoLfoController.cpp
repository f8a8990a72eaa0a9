/*
 * Gives the base controller the Mono LFO's class id and parameter table, and adds the interface
 * that names the module's one modulation output.
 */
#include "sonvar/voice/MonoLfoController.h"

#include "sonvar/registry/PhraseModuleTables.h"

namespace Sonvar {

MonoLfoController::MonoLfoController()
    : ModuleController(kMonoLfoProcessorClassId, monoLfoParameterTable().count, monoLfoParameterTable().rows, nullptr) {}

Brimvale::FUnknown* MonoLfoController::createInstance(void* /*context*/) {
    return static_cast<Brimvale::Kmx::IEditController*>(new MonoLfoController);
}

Brimvale::tresult MonoLfoController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == IMidiControllerEx::iid) return answerInterface(static_cast<IMidiControllerEx*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

int32_t MonoLfoController::getModulationOutputName(int32_t index, char16_t* buffer, int32_t capacity) {
    static constexpr char16_t kFade[] = u"Fade";
    constexpr int32_t kLength = 4;
    // The capacity must hold the four letters and a terminator, so 5 is the smallest accepted; the
    // loop then zeroes the rest of the buffer.
    if (index != 0 || buffer == nullptr || capacity <= kLength) return -1;
    for (int32_t i = 0; i < capacity; ++i) buffer[i] = i < kLength ? kFade[i] : u'\0';
    return 0;
}

} // namespace Sonvar
