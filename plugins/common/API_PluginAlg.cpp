// The parameter, control and meter exports of the plug-in C API.
#include <algorithm>
#include <cstring>

#include "plugins/common/API_Plugin.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/runtime/cALGORITHM.h"

using qrQuarviV12_6_0_140::cALGORITHM;

ZP_EXPORT int ZP_GetParamState(zp::Instance* instance, int index, double* state) {
    *state = instance->m_algorithm->GetParamState(static_cast<unsigned long>(index));
    return 0;
}

ZP_EXPORT int ZP_UpdatePar(zp::Instance* instance, unsigned index, int state, zp::Buffer** chain) {
    *chain = instance->m_algorithm->UpdateParamState(index, double(state), false);
    return 0;
}

ZP_EXPORT int ZP_UpdateAlg(zp::Instance* instance) {
    instance->m_algorithm->UpdateDSPCoefs(true);
    return 0;
}

ZP_EXPORT int ZP_UpdateAlgBuf(zp::Instance* instance, zp::Buffer** chain) {
    *chain = instance->m_algorithm->UpdateDSPCoefs(false);
    return 0;
}

ZP_EXPORT int ZP_GetParamValueString(zp::Instance* instance, int index, zp::Text* text) {
    cALGORITHM& algorithm = *instance->m_algorithm;
    const auto param = static_cast<unsigned long>(index);
    algorithm.TranslateParam(param, algorithm.GetParamState(param), *text);
    return 0;
}

ZP_EXPORT int ZP_GetControlNameOfLength(zp::Instance* instance, int index, int length, char** holder) {
    return instance->m_algorithm->GetControlNameOfLength(static_cast<unsigned long>(index), length, *holder) != nullptr ? 0 : -1;
}

ZP_EXPORT int ZP_SetAutomationRefCons(zp::Instance* instance, int index, long refCon1, long refCon2) {
    return instance->m_algorithm->SetAutomationRefCons(static_cast<unsigned long>(index), refCon1, refCon2);
}

ZP_EXPORT int ZP_SetControllerValue(zp::Instance* instance, unsigned index, double value) {
    return instance->m_algorithm->SetControllerValue(index, value);
}

ZP_EXPORT int ZP_TranslateController(zp::Instance* instance, unsigned index, char* destination, int length, double value) {
    qrQuarviV12_6_0_140::ZCFixedString<127> text;
    const int result = instance->m_algorithm->TranslateController(index, value, text);
    if (destination != nullptr && length > 0) {
        const std::size_t copied = std::min(std::strlen(text.c_str()), std::size_t(length) - 1);
        std::memcpy(destination, text.c_str(), copied);
        destination[copied] = '\0';
    }
    return result;
}

ZP_EXPORT int ZP_GetControlState(zp::Instance* instance, int index, double* state) {
    instance->m_algorithm->GetControlState(static_cast<unsigned long>(index), *state);
    return 0;
}

ZP_EXPORT int ZP_SetControlHighlightInfo(zp::Instance* instance, unsigned index, bool a, bool b) {
    return instance->m_algorithm->SetControlHighlightInfo(index, cALGORITHM::kPrimaryGUIName, a, b);
}

ZP_EXPORT int ZP_MetersGetValue(zp::Instance* instance, unsigned meter, double* value, int* clip) {
    return instance->m_algorithm->MeterManager().GetMeterValue(meter, value, clip);
}

ZP_EXPORT int ZP_MetersGetInfo(zp::Instance* instance, unsigned meter, qrQuarviV12_6_0_140::QuarviMeterInfo* info) {
    return instance->m_algorithm->MeterManager().GetMeterInfo(meter, *info);
}

ZP_EXPORT int ZP_MetersResetClip(zp::Instance* instance, unsigned meter) {
    return instance->m_algorithm->MeterManager().ResetClip(meter);
}

ZP_EXPORT int ZP_MetersReadFromDSP(zp::Instance* instance) {
    instance->m_algorithm->MeterManager().ReadFromDSP();
    return 0;
}

ZP_EXPORT int ZP_ReadMetersSend(zp::Instance* instance, zp::Buffer** chain) {
    *chain = instance->m_algorithm->MeterManager().ReadMetersSend();
    return 0;
}

ZP_EXPORT int ZP_ReadMetersReceive(zp::Instance* instance) {
    instance->m_algorithm->MeterManager().ReadMetersReceive();
    return 0;
}
