#pragma once

#include "brimvale/sdk/kmx/BusLists.h"
#include "brimvale/sdk/kmx/EditControllerEx1.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class AudioBus;
class EventBus;

/** One object that is both processor and controller of a plug-in. It refuses IConnectionPoint,
    so no host connects it to a peer, and has no controller class id (3). Its one state is the
    component's (3 here, from both the component and the controller operations). */
class SingleComponentEffect : public EditControllerEx1, public IComponent, public IAudioProcessor {
    BRIMVALE_CLASS(SingleComponentEffect, EditControllerEx1)
public:
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditControllerEx1)

    tresult initialize(FUnknown* context) override;
    /** Releases parameters and buses, then EditController's terminate. */
    tresult terminate() override;

    AudioBus* addAudioInput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType = kMain,
                            int32_t flags = 1);
    AudioBus* addAudioOutput(const char16_t* name, SpeakerArrangement arrangement, int32_t busType = kMain,
                             int32_t flags = 1);
    EventBus* addEventInput(const char16_t* name, int32_t channelCount, int32_t busType = kMain, int32_t flags = 1);

    tresult loadState(IBStream*) override { return kNotImplemented; }
    tresult saveState(IBStream*) override { return kNotImplemented; }

    // IComponent
    tresult getControllerClassId(uint8_t[16]) override { return kNotImplemented; }
    tresult setIoMode(int32_t) override { return kNotImplemented; }
    int32_t getBusCount(int32_t mediaType, int32_t direction) override;
    tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) override;
    tresult getRoutingInfo(void*, void*) override { return kNotImplemented; }
    /** 2 outside the list, 1 for a null entry. */
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
    tresult setActive(bool) override { return kResultOk; }
    tresult setState(IBStream*) override { return kNotImplemented; }
    tresult getState(IBStream*) override { return kNotImplemented; }

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) override;
    tresult getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) override;
    tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override { return 0; }
    /** Stores the whole set-up, or nothing when the sample size is refused (1). */
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(bool) override { return kNotImplemented; }
    tresult process(ProcessData&) override { return kNotImplemented; }
    uint32_t getTailSamples() override { return 0; }

    const ProcessSetup& processSetup() const { return processSetup_; }

protected:
    ProcessSetup processSetup_;
    BusLists buses_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
