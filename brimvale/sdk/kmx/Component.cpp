/*
 * Answers the host's bus calls from buses_ and the controller query from controllerClass_, which
 * is left for a derived class to set. No buses are created here: a derived class adds them, and
 * after terminate the counts are 0 until it adds them again.
 */
#include "brimvale/sdk/kmx/Component.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult Component::findInterface(const FUID& iid, void** obj) {
    if (iid == IComponent::iid) return answerInterface(static_cast<IComponent*>(this), obj);
    return ComponentBase::findInterface(iid, obj);
}

tresult Component::initialize(FUnknown* context) {
    return ComponentBase::initialize(context);
}

tresult Component::terminate() {
    buses_.removeAll();
    return ComponentBase::terminate();
}

tresult Component::getControllerClassId(uint8_t classId[16]) {
    // On refusal classId is left unwritten, so the caller must check the result before using it.
    if (!controllerClass_.isValid()) return kResultFalse;
    controllerClass_.copyBytesTo(classId);
    return kResultOk;
}

int32_t Component::getBusCount(int32_t mediaType, int32_t direction) {
    return buses_.busCount(mediaType, direction);
}

tresult Component::getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) {
    return buses_.busInfo(mediaType, direction, index, info);
}

tresult Component::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
    return buses_.activateBus(mediaType, direction, index, state);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
