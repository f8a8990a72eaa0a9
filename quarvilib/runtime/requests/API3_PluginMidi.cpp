// The MIDI methods: events handed in through the binary buffer, MIDI control ids of controls.
#include <vector>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

namespace {

/** The event in the binary buffer, or null (with the call failed) when the buffer holds none. */
qrMIDI::QuarviMidiEvent* eventOf(Record& r) {
    ZCPluginAPICallParams& call = r.m_call_params;
    if (call.m_binary_buffer != nullptr && call.m_binary_buffer_size >= sizeof(qrMIDI::QuarviMidiEvent))
        return static_cast<qrMIDI::QuarviMidiEvent*>(call.m_binary_buffer);
    r.set_error_and_message(eMemBuffTooShort, "the binary buffer holds no MIDI event");
    return nullptr;
}

/** The control of "control_index", or null with the call failed (eControlOutOfRange). */
ZCAutomationControl* controlOf(Record& r, const char* message) {
    ZCAutomationControl* control = r.Algorithm()->GetAutomationControl(r.get_request_param<int>("control_index"));
    if (control == nullptr) r.set_error_and_message(eControlOutOfRange, message);
    return control;
}

} // namespace

int ProcessMidi(Record& r) {
    qrMIDI::QuarviMidiEvent* event = eventOf(r);
    return event != nullptr ? r.Algorithm()->MidiProcessInput(*event) : eMemBuffTooShort;
}

int GetMIDIEventControls(Record& r) {
    const qrMIDI::QuarviMidiEvent* event = eventOf(r);
    if (event == nullptr) return eMemBuffTooShort;
    std::vector<unsigned> controls;
    double value = 0;
    bool apply = false;
    int result = report(r, r.Algorithm()->GetMIDIEventControls(event, controls, value, apply),
                        "GetMIDIEventControls returned error");
    if (result != 0) return result;
    r.Result()["new_value"] = value;
    Utils::ZCStMemObj* memory = r.m_call_params.m_mem_obj;
    if (controls.empty()) return 0;
    if (memory == nullptr)
        return report(r, eMemBuffTooShort, "GetMIDIEventControls has no memory object for the records");
    memory->ReservePtr(memory->GetPtrSize() + controls.size() * sizeof(ControllerAutomationInfoVer11));
    for (const unsigned index : controls) {
        ControllerAutomationInfoVer11 info;
        info.controlIndex = index;
        result = report(r, r.Algorithm()->GetControlAutomationInfo(&info), "GetMIDIEventControls returned error");
        if (result != 0) break;
        memory->Append(&info, sizeof(info));
    }
    return result;
}

int GetMIDIControlID(Record& r) {
    const ZCAutomationControl* control = controlOf(r, "GetMIDIControlID returned error");
    if (control == nullptr) return eControlOutOfRange;
    r.Result()["midi_control_id"] = control->GetMIDIControlID();
    return 0;
}

int SetMIDIControlID(Record& r) {
    ZCAutomationControl* control = controlOf(r, "SetMIDIControlID returned error");
    if (control == nullptr) return eControlOutOfRange;
    control->SetMIDIControlID(r.get_request_param<int>("midi_control_id"));
    return 0;
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
