/*
 * Joins the processor and the controller side of a plug-in in one object. Queries for the
 * processor interfaces are answered here and the remaining ones go to EditController, while the
 * bus calls are passed on to buses_, which the add methods fill. setupProcessing asks
 * canProcessSampleSize first and keeps an accepted set-up in processSetup_.
 */
#include "brimvale/sdk/kmx/SingleComponentEffect.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult SingleComponentEffect::findInterface(const FUID& iid, void** obj) {
    // Tested before the base class is asked, so whatever EditController would answer for this
    // interface is never reached.
    if (iid == IConnectionPoint::iid) {
        *obj = nullptr;
        return kNoInterface;
    }
    // Each cast selects the base part that belongs to the requested interface. With several
    // interface bases these parts lie at different addresses, so a plain this pointer could hand
    // the caller the wrong method table.
    if (iid == IComponent::iid) return answerInterface(static_cast<IComponent*>(this), obj);
    if (iid == IAudioProcessor::iid) return answerInterface(static_cast<IAudioProcessor*>(this), obj);
    if (iid == IUnitInfo::iid) return answerInterface(static_cast<IUnitInfo*>(this), obj);
    return EditController::findInterface(iid, obj);
}

tresult SingleComponentEffect::initialize(FUnknown* context) {
    return EditController::initialize(context);
}

tresult SingleComponentEffect::terminate() {
    parameters_.removeAll();
    buses_.removeAll();
    return EditController::terminate();
}

AudioBus* SingleComponentEffect::addAudioInput(const char16_t* name, SpeakerArrangement arrangement,
                                               int32_t busType, int32_t flags) {
    return buses_.addAudioInput(name, arrangement, busType, flags);
}

AudioBus* SingleComponentEffect::addAudioOutput(const char16_t* name, SpeakerArrangement arrangement,
                                                int32_t busType, int32_t flags) {
    return buses_.addAudioOutput(name, arrangement, busType, flags);
}

EventBus* SingleComponentEffect::addEventInput(const char16_t* name, int32_t channelCount, int32_t busType,
                                               int32_t flags) {
    return buses_.addEventInput(name, channelCount, busType, flags);
}

int32_t SingleComponentEffect::getBusCount(int32_t mediaType, int32_t direction) {
    return buses_.busCount(mediaType, direction);
}

tresult SingleComponentEffect::getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) {
    return buses_.busInfo(mediaType, direction, index, info);
}

tresult SingleComponentEffect::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
    return buses_.activateBus(mediaType, direction, index, state);
}

tresult SingleComponentEffect::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                                  SpeakerArrangement* outputs, int32_t numOuts) {
    return buses_.setArrangements(inputs, numIns, outputs, numOuts);
}

tresult SingleComponentEffect::getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) {
    return buses_.busArrangement(direction, index, arrangement);
}

tresult SingleComponentEffect::canProcessSampleSize(int32_t symbolicSampleSize) {
    // The call is virtual and setupProcessing goes through it, so a subclass that accepts another
    // sample size here widens both answers at once.
    return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

tresult SingleComponentEffect::setupProcessing(ProcessSetup& setup) {
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
    // Reached only after the size check, so a refused set-up leaves the previous one in force.
    processSetup_ = setup;
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
