/*
 * Drives parameter states from incoming MIDI events through the controllers of the base class. In
 * play, an event is resolved to a controller, its value is scaled, and the result goes to each
 * parameter in that controller's slots, with the event and slots kept for later queries. A
 * non-negative fLearnedParam switches to learning: playing is then ignored and the next suitable
 * event receives the parameter instead. The learn and remove methods raise fShouldSendToProcess,
 * which stays up until the owner lowers it.
 */
#include "quarvilib/controls/MidiParamController.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int kSustainController = 64;
constexpr int kFullValue = 127;
constexpr int kPitchWheelCentre = 8192;

bool IsNote(uint32_t eventType) { return eventType == MidiChannelControllers::eNoteOff || eventType == MidiChannelControllers::eNoteOn; }

} // namespace

MidiParamController::MidiParamController(int unused) : fParams(kNumParams) {
    (void)unused;
    for (int index = 0; index < kNumParams; ++index) fParams[std::size_t(index)].SetIndex(index);
    // Zero would name parameter 0, which is a real parameter, so the slots are filled with the
    // free mark.
    fChangedParams.fill(MidiController::kFreeSlot);
    InitControllerInfo(0);
}

// Lookup.

ControlledParam* MidiParamController::GetParam(int param) {
    return param >= 0 && param < kNumParams ? &fParams[std::size_t(param)] : nullptr;
}

MidiController* MidiParamController::GetController(int channel, uint32_t eventType, int number) {
    // The channel is only checked, not used in the lookup, so one mapping answers on all channels
    // up to 15.
    if (channel > kMaxChannel || number < 0 || number >= GetNumOfStatControls(eventType)) return nullptr;
    return MidiChannelControllers::GetController(eventType == eNoteOff ? eNoteOn : eventType, number);
}

int MidiParamController::GetControlNumFromEvent(uint32_t eventType, const unsigned char* data) {
    // These messages carry no controller number, so each type uses its controller 0; the others
    // take theirs from the first data byte.
    if (eventType == eProgramChange || eventType == eChannelPressure || eventType == ePitchWheelChange) return 0;
    return data[1];
}

MidiController* MidiParamController::GetController(int channel, uint32_t eventType, const unsigned char* data) {
    return GetController(channel, eventType, GetControlNumFromEvent(eventType, data));
}

MidiController* MidiParamController::GetController(const qrMIDI::QuarviMidiEvent& event) {
    return GetController(event.m_Channel, event.m_Type, event.GetEventData());
}

void MidiParamController::FindParamInControllerType(std::vector<ControllerInfo>& found, int param, int unused,
                                                    int eventType) {
    (void)unused;
    for (int number = 0; number < GetNumOfStatControls(uint32_t(eventType)); ++number) {
        const MidiController* controller = MidiChannelControllers::GetController(uint32_t(eventType), number);
        if (controller != nullptr && controller->ControlsParam(param)) found.push_back(controller->GetInfo());
    }
}

std::vector<ControllerInfo> MidiParamController::GetControllerList(int param) {
    std::vector<ControllerInfo> found;
    for (const int type : {0, 3, 4, 5, 6, 7, 8}) FindParamInControllerType(found, param, 0, type);
    return found;
}

std::vector<ControllerInfo> MidiParamController::GetNoteControllerList(int param) {
    std::vector<ControllerInfo> found;
    for (const int type : {1, 2}) FindParamInControllerType(found, param, 0, type);
    return found;
}

bool MidiParamController::NoteHasMappedParams(int note, int unused) {
    (void)unused;
    const MidiController* controller = MidiChannelControllers::GetController(eNoteOn, note);
    return controller != nullptr && controller->HasMappedParams();
}

// Playing and learning.

int MidiParamController::GetValToSend(const unsigned char* data, uint32_t eventType) {
    int value = 0;
    switch (eventType) {
    // Joins two 7-bit halves, low first, and shifts the centre to zero: bytes 0 and 64 give 8192 -
    // 8192 = 0, bytes 127 and 127 give 8191, and two zeros give -8192.
    case ePitchWheelChange: value = data[1] + 128 * data[2] - kPitchWheelCentre; break;
    case eNoteOff: value = 0; break;
    // Velocity is reduced to on or off: 1 and 100 both give 127, while a Note On with velocity 0
    // counts as a release.
    case eNoteOn: value = data[2] != 0 ? kFullValue : 0; break;
    default: value = data[2]; break;
    }
    // Makes the sustain pedal a switch: 1 becomes 127 and 0 stays 0. The type test is needed
    // because the first data byte of other messages, such as a note number, can also be 64.
    if (eventType == eControlChange && data[1] == kSustainController && value != 0) value = kFullValue;
    return value;
}

bool MidiParamController::SendMidiController(const qrMIDI::QuarviMidiEvent& event) {
    if (learnActive()) return false;
    MidiController* controller = GetController(event);
    if (controller == nullptr) return false;
    const double value = controller->GetScaledVal(GetValToSend(event.GetEventData(), event.m_Type));
    bool set = false;
    const MidiController::Slots& slots = controller->GetControlledParams();
    // Free slots are copied as well, so fChangedParams mirrors this controller alone and keeps
    // nothing of the previous one. With no value to set, the slots are still recorded but no
    // parameter moves.
    for (int slot = 0; slot < kNumSlots; ++slot) {
        const int32_t param = slots[std::size_t(slot)];
        if (value != MidiController::kNoValue && param >= 0 && param < kNumParams) {
            fParams[std::size_t(param)].SetStateFromNormalized(value);
            set = true;
        }
        fChangedParams[std::size_t(slot)] = param;
    }
    // The event is stored before the next call, which hands this stored copy to the controller;
    // only m_Leading is kept from before.
    fChangedMidi.SetAll(fChangedMidi.m_Leading, event.m_TimeStamp, event.m_Type, event.m_Channel, event.GetEventData(),
                        nullptr);
    fMidiChanged = controller->SetMidiEventWithTransposedNote(fChangedMidi);
    return set;
}

void MidiParamController::SendMidiForLearning(const qrMIDI::QuarviMidiEvent& event) {
    // A note neither receives the parameter nor ends the learn.
    if (!learnActive() || IsNote(event.m_Type)) return;
    MidiController* controller = GetController(event);
    // When the controller does not take the parameter, the learn stays active and a later event
    // can still complete it.
    if (controller == nullptr || !controller->AddParam(fLearnedParam)) return;
    fLearnedParam = -1;
    fShouldSendToProcess = true;
}

void MidiParamController::StartMidiLearn(int param) {
    // Existing mappings go at the start, not on success, so stopping the learn early does not
    // bring them back.
    RemoveParamFromAllControllers(param);
    fLearnedParam = param;
    fShouldSendToProcess = true;
}

void MidiParamController::StopMidiLearn() {
    fLearnedParam = -1;
    fShouldSendToProcess = true;
}

// Clearing.

void MidiParamController::RemoveAllMappedParams() {
    // The base class makes the change and this wrapper adds the flag, as do the remove methods
    // below; a direct call to the base method would leave the flag alone.
    RemoveAllParams();
    fShouldSendToProcess = true;
}

void MidiParamController::RemoveAllMappedNotes() {
    RemoveAllParamsFromNotes();
    fShouldSendToProcess = true;
}

void MidiParamController::RemoveAllMappedParamsExceptNotes() {
    RemoveAllParamsExceptNotes();
    fShouldSendToProcess = true;
}

void MidiParamController::RemoveParamFromAllControls(int param) {
    RemoveParamFromAllControllers(param);
    fShouldSendToProcess = true;
}

void MidiParamController::RemoveParamFromAllControlsExceptNotes(int param) {
    RemoveParamFromAllControllersExceptNotes(param);
    fShouldSendToProcess = true;
}

void MidiParamController::ResetAllMappings() {
    ResetAllControllers();
    // Unlike the remove methods, this also resets the parameters themselves.
    for (ControlledParam& param : fParams) param.Reset();
}

} // namespace qrQuarviV12_6_0_140
