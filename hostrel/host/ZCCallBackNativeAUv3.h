#pragma once
// The Audio Unit shell's host callback object: forwards control, idle, view-size, latency, preset
// and automation notifications to its audio unit and ignores the audio-network ones.
// On the plug-in's threads (its GUI on the main thread, the unit's parameter queue); the audio unit
// moves value changes and gestures on to its tree's updates queue.
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/host/ZCCallBackNative.h"

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API ZCCallBackNativeAUv3 : public ZCCallBackNative {
public:
    ZCCallBackNativeAUv3(tonaro::QuarviAudioUnit* audioUnit, ProcessMemory::ZCProcessMemoryNative& memory)
        : ZCCallBackNative(memory), fAudioUnit(audioUnit) {}

    int32_t GFSendOffloadPipeMessage(uint32_t, uint32_t, const void*) override { return 0; }
    int32_t StopDrawingIdle(const char*) override {
        fAudioUnit->stopDrawingIdle();
        return 0;
    }
    int32_t StartDrawingIdle(const char*) override {
        fAudioUnit->startDrawingIdle();
        return 0;
    }
    int32_t ForceDoIdleEvent(const char*) override {
        fAudioUnit->forceDoIdle();
        return 0;
    }
    int32_t OptimalViewSizeChanged(const ZURect<short>* rectangle, const char*) override {
        fAudioUnit->optimalViewSizeChanged(*rectangle);
        return 0;
    }
    int32_t ControlValueWasChanged(int control, double value) override {
        fAudioUnit->setParameterFromPlugin(control, value);
        return 0;
    }
    int32_t TouchControl(int control) override {
        fAudioUnit->touchControl(control);
        return 0;
    }
    int32_t ReleaseControl(int control) override {
        fAudioUnit->releaseControl(control);
        return 0;
    }
    int32_t NotifyPresetMessage(int, int) override { return 0; }
    int32_t NotifyShellOnPresetLoad(bool loading) override {
        fAudioUnit->newPresetLoading(loading);
        return 0;
    }
    int32_t NotifyAutomationInfoChange(bool) override {
        fAudioUnit->refreshAutomation();
        return 0;
    }
    int32_t NotifyLatencyChange(int latency) override {
        fAudioUnit->latencyChanged(latency);
        return 0;
    }
    int32_t NotifyChainerInfoChanged(uint32_t, void*) override { return 0; }
    int32_t GFSetIOChannel(uint32_t, uint32_t) override { return 0; }
    int32_t GFSetOffLoad(uint32_t) override { return 0; }

private:
    tonaro::QuarviAudioUnit* fAudioUnit; // not retained
};

} // namespace qrQuarviV12_6_0_140
