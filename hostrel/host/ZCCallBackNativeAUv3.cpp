/*
 * Passes plug-in notifications on to the audio unit behind fAudioUnit and returns 0 each time, so
 * the status tells the plug-in nothing about what the audio unit did. The text argument of the
 * idle and view-size calls is not used.
 */
#include "hostrel/host/ZCCallBackNativeAUv3.h"

#include "hostrel/audiounit/QuarviAudioUnit.h"

namespace qrQuarviV12_6_0_140 {

int32_t ZCCallBackNativeAUv3::StopDrawingIdle(const char*) {
    fAudioUnit->stopDrawingIdle();
    return 0;
}

int32_t ZCCallBackNativeAUv3::StartDrawingIdle(const char*) {
    fAudioUnit->startDrawingIdle();
    return 0;
}

int32_t ZCCallBackNativeAUv3::ForceDoIdleEvent(const char*) {
    fAudioUnit->forceDoIdle();
    return 0;
}

// rectangle is dereferenced before the audio unit is called, so it must not be null.
int32_t ZCCallBackNativeAUv3::OptimalViewSizeChanged(const ZURect<short>* rectangle, const char*) {
    fAudioUnit->optimalViewSizeChanged(*rectangle);
    return 0;
}

int32_t ZCCallBackNativeAUv3::ControlValueWasChanged(int control, double value) {
    fAudioUnit->setParameterFromPlugin(control, value);
    return 0;
}

int32_t ZCCallBackNativeAUv3::TouchControl(int control) {
    fAudioUnit->touchControl(control);
    return 0;
}

int32_t ZCCallBackNativeAUv3::ReleaseControl(int control) {
    fAudioUnit->releaseControl(control);
    return 0;
}

int32_t ZCCallBackNativeAUv3::NotifyShellOnPresetLoad(bool loading) {
    fAudioUnit->newPresetLoading(loading);
    return 0;
}

// The flag is dropped: true and false both lead to refreshAutomation.
int32_t ZCCallBackNativeAUv3::NotifyAutomationInfoChange(bool) {
    fAudioUnit->refreshAutomation();
    return 0;
}

int32_t ZCCallBackNativeAUv3::NotifyLatencyChange(int latency) {
    fAudioUnit->latencyChanged(latency);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
