// The algorithm methods: idle, meters, set-up and the automation controls' hooks.
#include <cstdint>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

namespace {

/** Arrays of at least this many bytes are referenced in the stream, smaller ones copied. */
constexpr uint64_t kGraphicStreamThreshold = 128;

} // namespace

// Makes the same idle call as DoIdleAlg but from the instance alone, without a request record, so
// the status comes back with no message attached.
int DoIdleAlgFastFunc(PluginInstance& instance) { return instance.m_algorithm->DoIdle(1); }

// The counterpart of MetersReadFromDSP that needs no record; it answers 0 because no status is
// taken from the read.
int MetersReadFromDSPFastFunc(PluginInstance& instance) {
    instance.m_algorithm->MeterManager().ReadFromDSP();
    return 0;
}

// Runs one idle step through the record, then leaves a direct function in the call parameters so
// that the same work can be done without one.
int DoIdleAlg(Record& r) {
    const int result = report(r, r.Algorithm()->DoIdle(1), "DoIdleAlg returned error");
    // Set whatever the idle call returned, so a failed step still hands out the direct function.
    // It must do the same work as this method; a change to one belongs in the other.
    r.m_call_params.m_fast_func = &DoIdleAlgFastFunc;
    return result;
}

int GetParamState(Record& r) {
    const int index = r.get_request_param<int>("param_index");
    BinaryReturnValue<double> state(r, "state");
    // The value is written straight into the slot of the binary return value, so the object has to
    // exist before the algorithm is asked.
    state.Slot() = r.Algorithm()->GetParamState(index);
    return 0;
}

// The pattern shared by the methods with a status: read the parameters, call the algorithm, and
// pass its code through report with a message naming the method.
int MetersResetClip(Record& r) {
    const unsigned meter = r.get_request_param<unsigned int>("meter_id");
    return report(r, r.Algorithm()->MeterManager().ResetClip(meter), "MetersResetClip returned error");
}

int MetersReadFromDSP(Record& r) {
    r.Algorithm()->MeterManager().ReadFromDSP();
    r.m_call_params.m_fast_func = &MetersReadFromDSPFastFunc;
    return 0;
}

// The status goes back as it is, without a message; InitAlg and ResetAudioBuffers do the same.
int ReadMetersReceive(Record& r) { return r.Algorithm()->MeterManager().ReadMetersReceive(); }

int InitAlg(Record& r) { return r.Algorithm()->InitAlg(true); }

int ResetAudioBuffers(Record& r) { return r.Algorithm()->ResetAudioBuffers(); }

int InitInstanceData(Record& r) {
    return report(r, r.Algorithm()->InitInstanceData(), "InitInstanceData returned error");
}

// Answers 0 in every case, since no status is taken from the coefficient update.
int UpdateAlg(Record& r) {
    r.Algorithm()->UpdateDSPCoefs(true);
    return 0;
}

int GetControlNameOfLength(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    const int length = r.get_request_param<int>("name_length");
    char name[256] = {};
    const char* answer = r.Algorithm()->GetControlNameOfLength(index, length, name);
    name[255] = '\0';
    // Stored before the answer is tested, so a failed call also returns a name; it is empty if
    // nothing was written to the zeroed array.
    r.Result()["name"] = name;
    return report(r, answer != nullptr ? 0 : eGenericErr, "GetControlNameOfLength returned error");
}

// The return code is 0 whether or not the name is known; a caller has to judge the lookup by the
// control_index in the result.
int GetAutomationControlIndexByName(Record& r) {
    ZCFixedString<127> name;
    r.get_request_param_str("control_name", name);
    r.Result()["control_index"] = r.Algorithm()->GetAutomationControlIndexByName(name.c_str());
    return 0;
}

int GetAutomationRefCons(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    // Both start at 0, so the result holds defined numbers even if the algorithm leaves them unset
    // for this index.
    int64_t refCon1 = 0;
    int64_t refCon2 = 0;
    r.Algorithm()->GetAutomationRefCons(index, refCon1, refCon2);
    r.Result()["refCon1"] = refCon1;
    r.Result()["refCon2"] = refCon2;
    return 0;
}

int SetAutomationRefCons(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    const long refCon1 = r.get_request_param<long>("refCon1");
    const long refCon2 = r.get_request_param<long>("refCon2");
    return report(r, r.Algorithm()->SetAutomationRefCons(index, refCon1, refCon2), "SetAutomationRefCons returned error");
}

int SetControllerValue(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    const double value = r.get_request_param<double>("new_value");
    return report(r, r.Algorithm()->SetControllerValue(index, value), "SetControllerValue returned error");
}

// Turns a given state into text for a control; the state comes from the request and is not read
// from the control.
int TranslateController(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    const double state = r.get_request_param<double>("state");
    ZCFixedString<127> text;
    const int result = r.Algorithm()->TranslateController(index, state, text);
    // The text is added on success only, so a caller must check the code before looking for
    // "translated".
    if (result == 0) r.Result()["translated"] = text.c_str();
    return report(r, result, "TranslateController returned error");
}

// Unlike TranslateController, this always adds the text and answers 0, because the algorithm call
// yields no status here.
int GetParamValueString(Record& r) {
    const int index = r.get_request_param<int>("param_index");
    ZCFixedString<127> text;
    r.Algorithm()->GetParamValueString(static_cast<unsigned long>(index), text);
    r.Result()["param_text"] = text.c_str();
    return 0;
}

int CallProcessSideAlloc(Record& r) {
    return report(r, r.Algorithm()->CallProcessSideAlloc(), "CallProcessSideAlloc returned error");
}

// Writes the graph into the memory object supplied with the call, which therefore has to be set
// beforehand; without one the algorithm is not asked at all.
int GetGraphDataAsGraphicStream(Record& r) {
    if (r.m_call_params.m_mem_obj == nullptr)
        return report(r, eMemNullPointer, "GetGraphDataAsGraphicStream returned error");
    // Larger arrays are referenced and not copied, so their data has to stay in place for as long
    // as the stream is read. An array of 127 bytes is copied, one of 128 is referenced.
    qrGS::ZCGraphicStreamBinaryWriter writer(*r.m_call_params.m_mem_obj, kGraphicStreamThreshold);
    return report(r, r.Algorithm()->GetGraphDataAsGraphicStream(writer), "GetGraphDataAsGraphicStream returned error");
}

int GetGraphDataAsGraphicStreamForControl(Record& r) {
    // One text serves both exits, so a missing memory object and a failure in the algorithm differ
    // by their code and not by their message.
    static constexpr const char* kMessage = "GetGraphDataAsGraphicStreamForControl returned error";
    const int index = r.get_request_param<int>("control_index");
    if (r.m_call_params.m_mem_obj == nullptr) return report(r, eMemNullPointer, kMessage);
    qrGS::ZCGraphicStreamBinaryWriter writer(*r.m_call_params.m_mem_obj, kGraphicStreamThreshold);
    return report(r, r.Algorithm()->GetGraphDataAsGraphicStreamForControl(index, writer), kMessage);
}

int GetControlState(Record& r) {
    const int index = r.get_request_param<int>("control_index");
    BinaryReturnValue<double> state(r, "state");
    // The algorithm fills the slot through a reference and returns a status beside it; the state
    // counts only when that status is 0. GetParamState has no such status.
    return report(r, r.Algorithm()->GetControlState(index, state.Slot()), "GetControlState returned error");
}

// Passes the index on and answers 0; an index the algorithm does not accept would not show in the
// return code.
int NotifyAutomation(Record& r) {
    r.Algorithm()->NotifyAutomation(r.get_request_param<int>("param_index"));
    return 0;
}

int NotifyAutomationAllParams(Record& r) {
    r.Algorithm()->NotifyAutomationAllParams();
    return 0;
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
