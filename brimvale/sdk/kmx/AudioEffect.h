#pragma once

#include "brimvale/sdk/kmx/Component.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class AudioBus;
class EventBus;

/** The base of every processor: a Component with bus arrangements, sample size and the stored
    processing set-up. Processing itself is the derived class's (3 here). */
class AudioEffect : public Component, public IAudioProcessor {
    BRIMVALE_CLASS(AudioEffect, Component)
public:
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(Component)

    /** Appends a bus (the list keeps the reference) and answers it. */
    AudioBus* addAudioInput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType = kMain,
                            int32_t flags = 1);
    AudioBus* addAudioOutput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType = kMain,
                             int32_t flags = 1);
    EventBus* addEventInput(const char16_t* name, int32_t channelCount, int32_t busType = kMain, int32_t flags = 1);
    EventBus* addEventOutput(const char16_t* name, int32_t channelCount, int32_t busType = kMain, int32_t flags = 1);

    /** Stores arrangements on the existing buses only. */
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) override;
    tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) override;
    /** Only 32-bit samples. */
    tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override { return 0; }
    /** Stores the set-up; 1 for a refused sample size, which keeps the old one. The synth side
        then still stores mode, block size and rate; the app side stores nothing. */
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(bool) override { return kNotImplemented; }
    tresult process(ProcessData&) override { return kNotImplemented; }
    uint32_t getTailSamples() override { return 0; }

    const ProcessSetup& processSetup() const { return processSetup_; }

protected:
    ProcessSetup processSetup_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
