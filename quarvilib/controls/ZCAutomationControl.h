#pragma once
// A host-automatable control: host reference values, touch state, notifications, MIDI
// attachment and its control-surface description.
#include <cstdint>
#include <map>

#include "quarvilib/controls/ControllerAutomationInfoVer11.h"
#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

/** Moves its registered parameters for the host and reports value, touch and release back
    through the algorithm's host callback once the host has set its reference values. No lock of
    its own: the automation manager serialises every call under the algorithm's parameter lock. */
class ZCAutomationControl : public ZCBaseControl {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;

    static constexpr int kValueChanged = 16;
    static constexpr int kTouch = 17;
    static constexpr int kRelease = 18;
    static constexpr int32_t kNumSteps = 1001;
    static constexpr int kUnsupportedInfoVersion = -5017;
    /** controlSurfaceFlags: orientation bit and the LED ring display bits. */
    static constexpr int32_t kMinRightMaxLeft = 16;
    static constexpr int32_t kDisplayMask = 12;
    /** The LEDs of a control-surface switch, by code. */
    enum ELed : int32_t { HighPass = 0, LowShelf, Parametric, HighShelf, LowPass, Notch, kNumLeds };

    ZCAutomationControl() = default;
    explicit ZCAutomationControl(cALGORITHM* algorithm, const char* name = "") {
        SetAlgorithm(algorithm);
        SetName(name);
    }
    ZCAutomationControl(const ZCAutomationControl&) = default;
    ZCAutomationControl& operator=(const ZCAutomationControl&) = default;
    ~ZCAutomationControl() override = default;

    ZCBaseControl* Clone() const override { return new ZCAutomationControl(*this); }
    /** "CanAttachToMIDI" brings "SaveMIDIAttachment". */
    int FinishCreate() override;
    /** The base, then "MIDIGroup" and "ControlSurface". */
    int ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm, bool asController) override;
    XML::CXMLElement* WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void ReadFromXMLControlSurfaceDisplay(const XML::CXMLElement& element);

    // Host interface.

    static bool IsControlAutomationInfoVersionSupported(int version) {
        return version == ControllerAutomationInfoVer11::kVersion;
    }
    void SetAutomationRefCons(int64_t refCon1, int64_t refCon2) {
        fRefCon1 = refCon1;
        fRefCon2 = refCon2;
    }
    int64_t GetRefCon1() const { return fRefCon1; }
    int64_t GetRefCon2() const { return fRefCon2; }
    /** SetControllerValueSelf with a lead registration; null without one. */
    Buffer* SetControllerValue(double state);
    /** The lead to the state (clamped to 0..1000, NaN as 0), every other plain registration by
        the same offset, unnotified; the chain of their buffers. */
    virtual Buffer* SetControllerValueSelf(double state);
    /** The lead registration's display text of the state; -1 without a lead. */
    virtual int TranslateController(double state, ZCFixedStringBase& text) const;
    /** 0; kUnsupportedInfoVersion for another version (record untouched); -1 for a lead that
        is no parameter. */
    virtual int GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const;
    /** Refreshes the parameter's value text through its display function. */
    void UpdateValueStringOfParam(unsigned long param) const;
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
    void SetMIDIEventType(int type) { fMIDIEventType = type >= 0 && type <= 127 ? type : -1; }
    int GetMIDIEventType() const { return fMIDIEventType; }
    void SetMIDIChannel(int channel) { fMIDIChannel = channel >= 0 && channel <= 16 ? channel : -1; }
    int GetMIDIChannel() const { return fMIDIChannel; }
    void SetMIDILearn(bool learn) { fMIDILearn = learn; }
    bool GetMIDILearn() const { return fMIDILearn; }
    void SetMIDIGroup(int group) { fMIDIGroup = group; }
    int GetMIDIGroup() const { return fMIDIGroup; }
    /** A derived control's own state for a raw MIDI value; the base answers false. */
    virtual bool ReinterpretMidiValue(int eventType, int rawValue, double& value) {
        (void)eventType;
        (void)rawValue;
        (void)value;
        return false;
    }

    // Control surface.
    int32_t GetControlSurfaceFlags() const { return fControlSurfaceFlags; }
    void SetControlSurfaceFlags(int32_t flags) { fControlSurfaceFlags = flags; }
    const std::map<int32_t, int32_t>& GetLedPositions() const { return fLedPositions; }
    /** The LED of a control-surface switch for exactly that value; -1 for none. */
    int GetLedValueFromMap(int value) const;

private:
    int notify(int selector, void* argument) const;
    void readRotary(const XML::CXMLElement& element);
    void readSwitch(const XML::CXMLElement& element);
    void writeControlSurface(XML::CXMLElement& element) const;

    int64_t fRefCon1 = 0;
    int64_t fRefCon2 = 0;
    bool fTouched = false;
    bool fMIDILearn = false;
    int32_t fMIDIEventType = -1;
    int32_t fMIDIControlID = -1;
    int32_t fMIDIChannel = 0;
    int32_t fMIDIGroup = -1;
    int32_t fControlSurfaceFlags = 0;
    std::map<int32_t, int32_t> fLedPositions;
};

} // namespace qrQuarviV12_6_0_140
