// What the undo commands restore through.
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr int kPresetLoadMark = 78;
}

// Does nothing for a setup other than the active one.
void cALGORITHM::UpdateControlsFromParams(int setup) {
    if (setup != fActiveSetup) return;
    // Read once, so that the touch and the release stay paired even if a notification changes the
    // stored value.
    const bool touchAndRelease = GetPluginValue_bool("NotifyTouchReleaseOnPresetLoad", false);
    if (touchAndRelease) TouchAllPararms();
    // Passed 1 before the loop and null after it, so an early return between the two would leave
    // the mark set.
    fMemory.Call(kPresetLoadMark, nullptr, reinterpret_cast<void*>(intptr_t(1)), nullptr);
    for (unsigned long index = 0; index < GetNumAutomationControllers(); ++index) {
        const ZCAutomationControl* control = GetAutomationControl(index);
        const int32_t lead = control->GetLeadParamID();
        // A negative lead ID must be skipped before the cast below, where it would become a huge
        // index.
        if (!control->ControlFlags().test(ZCBaseControl::Automatable) || lead < 0) continue;
        control->NotifySetControlValue(GetParamState(std::size_t(lead)));
    }
    fMemory.Call(kPresetLoadMark, nullptr, nullptr, nullptr);
    if (touchAndRelease) ReleaseAllParams();
}

} // namespace qrQuarviV12_6_0_140
