#pragma once
// The automation controls of an algorithm and the host's calls on them, in the smallest form
// the algorithm's automation needs (the controls are added by the plug-in, not read from its GUI
// description; MIDI learn and page tables are not here).
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/controls/ZCAutomationControl.h"

#include <vector>

#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

namespace qrQuarviV12_6_0_140 {

namespace XML {
class CXMLElement;
}

/** Owns its controls; a control's position is its control index, as the host numbers them. */
class ZCAutomationManager {
public:
    static constexpr int kBadControlIndex = -5016;
    static constexpr int kControlOutOfRange = -3515;
    static constexpr int kOutOfRangeNumber = -19;

    /** Binds the manager to its algorithm (not owned); a second call does nothing. */
    void Init(cALGORITHM* algorithm);
    /** FinishCreate of every control in index order. */
    void FinishCreate();
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    bool IsFinished() const { return fFinished; }

    // The list.
    /** Appends the control, bound to the algorithm; 0. */
    int AddNewAutomationControl(std::unique_ptr<ZCAutomationControl> control);
    unsigned long GetNumControls() const { return fControls.size(); }
    ZCAutomationControl* GetAutomationControl(unsigned long index) const;
    /** The first of exactly that name; null for a null name or none. */
    ZCAutomationControl* GetAutomationControlByName(const char* name) const;
    /** The only control whose lead parameter is `param`; null for none or several. */
    ZCAutomationControl* GetAutomationControlByLeadParamID(unsigned long param) const;
    /** -1 for none. */
    int GetControlIndexByName(const char* name) const;

    // Host automation.
    /** kBadControlIndex, or 0 after the control's chain was executed and disposed. */
    int SetControllerValue(unsigned long index, double state);
    char* GetControlNameOfLength(unsigned long index, int length, char* text) const;
    /** kUnsupportedInfoVersion, kBadControlIndex, or the control's answer. */
    int GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const;
    int TranslateController(unsigned long index, double state, ZCFixedStringBase& text) const;
    int SetAutomationRefCons(unsigned long index, int64_t refCon1, int64_t refCon2);
    /** Both 0 for a bad index. */
    void GetAutomationRefCons(unsigned long index, int64_t& refCon1, int64_t& refCon2) const;
    int64_t GetAutomationRefCon1(unsigned long index) const;
    int64_t GetAutomationRefCon2(unsigned long index) const;
    int ControlLedStateFromMap(unsigned long index, int value, int& led) const;
    /** Every control of that MIDI group follows; the groups are not kept here. */
    void SyncronizeMidiGroup(bool learn, int group, int number, int channel);
    /** The controls a MIDI event drives; none here. 0. */
    int GetMIDIEventControls(const void* event, std::vector<unsigned>& controls, double& value, bool& apply) const;
    /** Default control-surface page tables; none are written here. 0. */
    int WriteDefaultPageTablesToXML(XML::CXMLElement* element) const;
    int WriteDefaultPageTablesDiscCtrlsToXML(XML::CXMLElement* element) const;

    // Gestures on a parameter: every control whose lead parameter it is.
    void Touch(unsigned long param);
    void Release(unsigned long param);
    /** Tells the host a parameter's new state. */
    void NotifyParamValue(unsigned long param, double state);
    /** Calls of NotifyParamValue so far. */
    unsigned long Notifications() const { return fNotifications; }
    /** MIDI learn of a control change; this form records the events and answers 0. */
    int MidiProcessControlChange(const qrMIDI::QuarviMidiEvent& event) {
        fMidiEvents.push_back(event);
        return 0;
    }
    const std::vector<qrMIDI::QuarviMidiEvent>& MidiEvents() const { return fMidiEvents; }

private:
    template <typename Apply> void forEachLeadOf(unsigned long param, Apply apply) const;

    cALGORITHM* fAlgorithm = nullptr;
    bool fFinished = false;
    std::vector<std::unique_ptr<ZCAutomationControl>> fControls;
    unsigned long fNotifications = 0;
    std::vector<qrMIDI::QuarviMidiEvent> fMidiEvents;
};

} // namespace qrQuarviV12_6_0_140
