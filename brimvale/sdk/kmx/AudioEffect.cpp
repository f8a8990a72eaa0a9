/*
 * Answers the host's audio-side calls for a processor, passing bus work to the inherited buses_
 * and keeping the processing set-up in processSetup_. The arrangement calls act on the same lists
 * that the add methods fill, so a derived class has to add its buses before the host can arrange
 * them. Interface ids not answered here go on to Component and from there to ComponentBase.
 */
#include "brimvale/sdk/kmx/AudioEffect.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

tresult AudioEffect::findInterface(const FUID& iid, void** obj) {
    if (iid == IAudioProcessor::iid) return answerInterface(static_cast<IAudioProcessor*>(this), obj);
    return Component::findInterface(iid, obj);
}

AudioBus* AudioEffect::addAudioInput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType,
                                     int32_t flags) {
    return buses_.addAudioInput(name, arrangement, busType, flags);
}

AudioBus* AudioEffect::addAudioOutput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType,
                                      int32_t flags) {
    return buses_.addAudioOutput(name, arrangement, busType, flags);
}

EventBus* AudioEffect::addEventInput(const char16_t* name, int32_t channelCount, int32_t busType, int32_t flags) {
    return buses_.addEventInput(name, channelCount, busType, flags);
}

EventBus* AudioEffect::addEventOutput(const char16_t* name, int32_t channelCount, int32_t busType, int32_t flags) {
    return buses_.addEventOutput(name, channelCount, busType, flags);
}

tresult AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                        int32_t numOuts) {
    return buses_.setArrangements(inputs, numIns, outputs, numOuts);
}

tresult AudioEffect::getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) {
    return buses_.busArrangement(direction, index, arrangement);
}

tresult AudioEffect::canProcessSampleSize(int32_t symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

// The size check goes through the virtual canProcessSampleSize, so an override that accepts
// another size widens this method too.
tresult AudioEffect::setupProcessing(ProcessSetup& setup) {
    if constexpr (kAppSide) {
        if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
        processSetup_ = setup;
        return kResultOk;
    }
    // These three fields are stored before the check: after a refused call with 48000 as the rate,
    // processSetup() shows 48000 beside the earlier sample size.
    processSetup_.processMode = setup.processMode;
    processSetup_.maxSamplesPerBlock = setup.maxSamplesPerBlock;
    processSetup_.sampleRate = setup.sampleRate;
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
    processSetup_.symbolicSampleSize = setup.symbolicSampleSize;
    return kResultOk;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
