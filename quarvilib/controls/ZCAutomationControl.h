#pragma once
// A host-automatable control, in the smallest form the algorithm's automation needs.
#include <cstdint>

#include "quarvilib/controls/ControllerAutomationInfoVer11.h"
#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

/** Moves its registered parameters for the host and reports value, touch and release back
    through the algorithm's host callback once the host has set its reference values. No lock of
    its own; parameter updates take the algorithm's parameter lock. */
class ZCAutomationControl : public ZCBaseControl {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;

    static constexpr int kValueChanged = 16;
    static constexpr int kTouch = 17;
    static constexpr int kRelease = 18;
    static constexpr int32_t kNumSteps = 1001;
    static constexpr int kUnsupportedInfoVersion = -5017;

    ZCAutomationControl() = default;
    explicit ZCAutomationControl(cALGORITHM* algorithm, const char* name = "") {
        SetAlgorithm(algorithm);
        SetName(name);
    }

    // Host interface.

    void SetAutomationRefCons(int64_t refCon1, int64_t refCon2) {
        fRefCon1 = refCon1;
        fRefCon2 = refCon2;
    }
    int64_t GetRefCon1() const { return fRefCon1; }
    int64_t GetRefCon2() const { return fRefCon2; }
    /** Sets the lead parameter to the state (clamped to 0..1000, NaN as 0) and the others by the
        same offset, unnotified; the chain of their buffers, null without a lead. */
    Buffer* SetControllerValue(double state);
    /** The lead parameter's display text of the state; -1 without a lead. */
    int TranslateController(double state, ZCFixedStringBase& text) const;
    /** 0; kUnsupportedInfoVersion for another version; -1 for a lead that is no parameter. */
    int GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const;
    /** True when sent (needs reference values, and no touch pending for a touch). */
    bool NotifyTouch();
    bool NotifyRelease();
    /** Reports the state (0..1000) to the host; 0. */
    int NotifySetControlValue(double state) const;
    bool IsTouched() const { return fTouched; }

    // MIDI.
    /** 0..127, else -1 (detached). */
    void SetMIDIControlID(int id) { fMIDIControlID = id >= 0 && id <= 127 ? id : -1; }
    int GetMIDIControlID() const { return fMIDIControlID; }
    /** The LED of a control-surface switch for the value; -1 for none. */
    int GetLedValueFromMap(int value) const {
        (void)value;
        return -1;
    }

private:
    int notify(int selector, void* argument) const;

    int64_t fRefCon1 = 0;
    int64_t fRefCon2 = 0;
    bool fTouched = false;
    int fMIDIControlID = -1;
};

} // namespace qrQuarviV12_6_0_140
