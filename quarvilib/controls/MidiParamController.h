#pragma once
// Real-time MIDI control of parameters: every MIDI controller drives up to 32 parameters, each
// parameter learnable from an incoming event, with its normalised state kept here.
#include <array>
#include <cstdint>
#include <vector>

#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/params/ControlledParam.h"
#include "quarvilib/params/ControllerInfo.h"
#include "quarvilib/params/MidiChannelControllers.h"

namespace qrQuarviV12_6_0_140 {

/** No lock of its own: the owner serialises the MIDI thread and the GUI. Parameter 0 is
    learnable like any other (a learn is active while the learned parameter is not negative). */
class MidiParamController : public MidiChannelControllers {
public:
    static constexpr int kNumParams = 700;
    static constexpr int kNumSlots = MidiController::kMaxParams;
    static constexpr int kMaxChannel = 15;
    using ChangedParams = std::array<int32_t, kNumSlots>;

    explicit MidiParamController(int unused = 0);

    // Lookup.
    ControlledParam* GetParam(int param);
    /** Null for a channel above 15, a negative number, or one not below the type's count; a
        Note Off finds its Note On controller. */
    MidiController* GetController(int channel, uint32_t eventType, int number);
    MidiController* GetController(int channel, uint32_t eventType, const unsigned char* data);
    MidiController* GetController(const qrMIDI::QuarviMidiEvent& event);
    static int GetControlNumFromEvent(uint32_t eventType, const unsigned char* data);
    /** Controllers of types 0 and 3 to 8 that drive the parameter, by type then number. */
    std::vector<ControllerInfo> GetControllerList(int param);
    /** The same for the note types 1 and 2. */
    std::vector<ControllerInfo> GetNoteControllerList(int param);
    void FindParamInControllerType(std::vector<ControllerInfo>& found, int param, int unused, int eventType);
    /** Whether the Note On controller of the note drives any parameter. */
    bool NoteHasMappedParams(int note, int unused);
    const ChangedParams& GetChangedParams() const { return fChangedParams; }
    qrMIDI::QuarviMidiEvent GetChangedMidi() const { return fChangedMidi; }
    bool HasMidiChanged() const { return fMidiChanged; }
    bool GetShouldSendToProcess() const { return fShouldSendToProcess; }
    void SetShouldSendToProcess(bool send) { fShouldSendToProcess = send; }
    int GetLearnedParam() const { return fLearnedParam; }
    /** p < 0: whether any learn is active; else whether p is being learned. */
    bool IsLearning(int param) const { return param < 0 ? learnActive() : fLearnedParam == param; }

    // Playing and learning.
    /** True when a parameter was set; nothing while a learn is active. */
    bool SendMidiController(const qrMIDI::QuarviMidiEvent& event);
    static int GetValToSend(const unsigned char* data, uint32_t eventType);
    /** Attaches the learned parameter to the event's controller (not to notes). */
    void SendMidiForLearning(const qrMIDI::QuarviMidiEvent& event);
    void StartMidiLearn(int param);
    void StopMidiLearn();

    // Clearing.
    void RemoveAllMappedParams();
    void RemoveAllMappedNotes();
    void RemoveAllMappedParamsExceptNotes();
    void RemoveParamFromAllControls(int param);
    void RemoveParamFromAllControlsExceptNotes(int param);
    void ResetAllMappings();

private:
    bool learnActive() const { return fLearnedParam >= 0; }

    std::vector<ControlledParam> fParams;
    ChangedParams fChangedParams{};
    qrMIDI::QuarviMidiEvent fChangedMidi;
    int32_t fLearnedParam = -1;
    bool fShouldSendToProcess = false;
    bool fMidiChanged = false;
};

} // namespace qrQuarviV12_6_0_140
