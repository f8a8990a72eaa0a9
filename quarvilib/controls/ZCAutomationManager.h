#pragma once
// The automation controls of an algorithm, read from its GUI description, and the host's and
// MIDI's calls on them.
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCMidiEventQueue.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"

namespace qrQuarviV12_6_0_140 {

namespace XML {
class CXMLElement;
}
namespace Preset {
struct sPresetData;
}

/** Owns its controls; a control's position is its control index, as the host numbers them.
    Host calls arrive on host threads and MIDI on the MIDI thread: every operation runs under the
    algorithm's parameter lock (recursive). MIDI from the processing thread goes through
    QueueMidiFromProcessing, which neither blocks nor allocates; ApplyQueuedMidi applies it on a
    non-real-time thread. It also receives the GUI XML reader's creation pass: the controls of
    sub-views and control batches are clones of its templates, appended to the list. */
class ZCAutomationManager : public GUIXML::ZISubViewCallbacks {
public:
    static constexpr int kBadControlIndex = -5016;
    static constexpr int kControlOutOfRange = -3515;
    static constexpr int kOutOfRangeNumber = -19;
    static constexpr int16_t kGUIXMLResID = 1000;
    /** Control Change numbers above this one are never learned. */
    static constexpr int kHighestLearnableController = 119;
    using Controls = std::vector<std::unique_ptr<ZCAutomationControl>>;

    ZCAutomationManager() = default;
    ~ZCAutomationManager() override;
    ZCAutomationManager(const ZCAutomationManager&) = delete;
    ZCAutomationManager& operator=(const ZCAutomationManager&) = delete;

    // Creation.
    /** Binds the manager to its algorithm (not owned) and reads the GUI description ("GUIXML"
        1000) when there is one; a second call does nothing. */
    void Init(cALGORITHM* algorithm);
    /** The order lists, "Control_List", "cCONTROLLER", "Control_Template_List" and the sub-view
        and batch sections of a GUI description's root; then the sub-views' controls. */
    void ReadFromXML(const XML::CXMLElement& root);
    /** FinishCreate of every control in index order, then the control-order dump. */
    void FinishCreate();
    void SanityCheck() {}
    cALGORITHM* GetAlgorithm() const { return fAlgorithm; }
    bool IsFinished() const { return fFinished; }
    bool IsControlOrderIgnored() const { return fIgnoreControlOrder; }
    const std::vector<ZCFixedString<63>>& GetRequestedOrder() const { return fRequestedOrder; }
    unsigned long GetNumTemplates() const { return fTemplates.size(); }
    /** Writes "ControlDump" when its diagnostics folder exists. */
    void DumpAutomationControlOrder() const;

    // The list.
    /** Appends the control, bound to the algorithm; 0. */
    int AddNewAutomationControl(std::unique_ptr<ZCAutomationControl> control);
    /** Replaces the control at the index, or pads with "Dummy" controls up to it and appends; 0. */
    int AddNewAutomationControlForIndex(std::unique_ptr<ZCAutomationControl> control, unsigned long index);
    /** kControlOutOfRange when not in the list; else deleted, later ones move down; 0. */
    int DeleteAutomationControl(ZCAutomationControl* control);
    int RenameAutomationControl(ZCAutomationControl* control, const ZCFixedStringBase& name);
    unsigned long GetNumControls() const { return fControls.size(); }
    ZCAutomationControl* GetAutomationControl(unsigned long index) const;
    /** The first of exactly that name; null for a null name or none. */
    ZCAutomationControl* GetAutomationControlByName(const char* name) const;
    /** The only control led by `param` that is not display-only; null for none or several. */
    ZCAutomationControl* GetAutomationControlByLeadParamID(unsigned long param) const;
    /** -1 for none. */
    int GetControlIndexByName(const char* name) const;

    // Host automation.
    /** kBadControlIndex, or 0 after the control's chain was executed and disposed. */
    int SetControllerValue(unsigned long index, double state);
    /** Executes then disposes of the chain through the host callback; the pointer becomes null. */
    void ExecuteAndDisposeBuffer(ZPAPI_PROCESS_MEMORY::BUFFER_HEADER** chain) const;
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

    // Gestures on a parameter: every control whose lead parameter it is.
    void Touch(unsigned long param);
    void Release(unsigned long param);
    /** Tells the host a parameter's new state. */
    void NotifyParamValue(unsigned long param, double state);
    /** Calls of NotifyParamValue so far. */
    unsigned long Notifications() const { return fNotifications; }

    // MIDI.
    /** Learns or drives the attached controls; the last SetControllerValue's result, else 0. */
    int MidiProcessControlChange(const qrMIDI::QuarviMidiEvent& event);
    /** From the processing thread: queued, never blocking or allocating; false when full. */
    bool QueueMidiFromProcessing(const qrMIDI::QuarviMidiEvent& event) { return fMidiQueue.Push(event); }
    /** Applies the queued events in order; their count. */
    int ApplyQueuedMidi();
    const ZCMidiEventQueue& MidiQueue() const { return fMidiQueue; }
    /** The controls the event (a QuarviMidiEvent) would drive, and the value; changes nothing. 0. */
    int GetMIDIEventControls(const void* event, std::vector<unsigned>& controls, double& value, bool& apply) const;
    /** The first control waiting for MIDI learn; ~0u for none. */
    unsigned WhichControlInMIDILearn() const;
    void AttachMIDIToLearnMode(int eventType, int number, unsigned long index);
    /** Every control of that group (not -1) follows learn, number and channel. */
    void SyncronizeMidiGroup(bool learn, int group, int number, int channel);
    /** Detaches every control (types and channels stay). */
    void ClearMidiControlsAttachment();
    static int CalculateNextState(int& numStates, int& unused, int& midiValue);

    // Presets.
    /** A record per control with "SaveMIDIAttachment" and an attachment; 0. */
    int SaveControlsToPreset(Preset::sPresetData& data, int setup, int otherSetup) const;
    /** Each record's attachment to the first control of its name; 0. */
    int LoadControlsFromPreset(const Preset::sPresetData* data, int setup, int otherSetup);

    // Control-surface page tables.
    int WriteDefaultPageTablesToXML(XML::CXMLElement* element) const;
    int WriteDefaultPageTablesDiscCtrlsToXML(XML::CXMLElement* element) const;

    // The creation pass of sub-views and batches.
    int64_t OnFixWindowPos(const GUIXML::ZSSubView&, void*) override { return 0; }
    /** Null for a place-holder slot or no template; else the template's clone, appended. */
    ZCBaseControl* OnCreateControl(const GUIXML::ZSSubView& subView, const char* postfix, uint64_t instance,
                                   uint64_t control, ZCBaseControl* templateControl, void* data) override;
    int64_t MoveControl(const GUIXML::ZSSubView&, uint64_t, uint64_t, ZCBaseControl*) override { return 0; }

private:
    template <typename Apply> void forEachLeadOf(unsigned long param, Apply apply) const;
    int processMidi(const qrMIDI::QuarviMidiEvent& event);
    bool isDiscrete(int32_t param) const;
    std::unique_ptr<ZCAutomationControl> newControl(const char* name) const;
    bool readOrderListFromAutomationList(const XML::CXMLElement& root);
    void readOrderList(const XML::CXMLElement& list);
    void readControlsList(const XML::CXMLElement& list, Controls& target, bool asController);
    void readControl(const XML::CXMLElement& element, Controls& target, bool asController);
    void createSubViewControls(GUIXML::ZCReader& reader);
    /** The GUI description's controls, read afresh; the fetch's result. */
    int readControlsForPageTable(Controls& controls) const;
    int fetchDescription(XML::CXMLElement*& root) const;

    Controls fTemplates;
    cALGORITHM* fAlgorithm = nullptr;
    bool fInitialised = false;
    bool fIgnoreControlOrder = false;
    bool fFinished = false;
    Controls fControls;
    std::vector<ZCFixedString<63>> fRequestedOrder;
    unsigned long fNotifications = 0;
    ZCMidiEventQueue fMidiQueue;
};

} // namespace qrQuarviV12_6_0_140
