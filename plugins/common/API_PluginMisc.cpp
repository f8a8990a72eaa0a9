// The plug-in value, text-command, graph-data and request exports of the plug-in C API.
#include "plugins/common/API_Plugin.h"
#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/runtime/cALGORITHM.h"

using qrQuarviV12_6_0_140::cALGORITHM;

ZP_EXPORT int ZP_SetPluginValueBinary(zp::Instance* instance, const char* key, const void* data, std::size_t size) {
    return instance->m_algorithm->SetPluginValueBinary(key, data, size);
}

ZP_EXPORT int ZP_GetPluginValueBinary(zp::Instance* instance, const char* key, void* data, std::size_t size) {
    return instance->m_algorithm->GetPluginValueBinary(key, data, size);
}

ZP_EXPORT int ZP_SetPluginValueStr(zp::Instance* instance, const char* key, const char* text) {
    return instance->m_algorithm->SetPluginValueStr(key, text);
}

ZP_EXPORT int ZP_GetPluginValueStr(zp::Instance* instance, const char* key, zp::Text* text) {
    return instance->m_algorithm->GetPluginValueStr(key, *text);
}

ZP_EXPORT int ZP_TextCommand(zp::Instance* instance, const char* command) {
    return instance != nullptr && instance->m_algorithm != nullptr ? instance->m_algorithm->TextCommand(command, nullptr) : 0;
}

ZP_EXPORT int ZP_TextCommandWithReply(zp::Instance* instance, const char* command, zp::MemObj* reply) {
    return instance != nullptr && instance->m_algorithm != nullptr ? instance->m_algorithm->TextCommand(command, reply) : 0;
}

ZP_EXPORT int ZP_GetEqCurveData(zp::Instance* instance, const float* frequencies, unsigned count, float* values) {
    return instance->m_algorithm->GetEqCurveData(frequencies, count, values);
}

namespace {
/** Blocks larger than this are referenced by pointer instead of copied into the stream. */
constexpr std::uint64_t kStreamDataPointerThreshold = 128;
} // namespace

ZP_EXPORT int ZP_GetGraphDataAsGraphicStream(zp::Instance* instance, zp::MemObj* stream) {
    qrQuarviV12_6_0_140::qrGS::ZCGraphicStreamBinaryWriter writer(*stream, kStreamDataPointerThreshold);
    return instance->m_algorithm->GetGraphDataAsGraphicStream(writer);
}

ZP_EXPORT int ZP_GetGraphDataAsGraphicStreamForControl(zp::Instance* instance, unsigned long control, zp::MemObj* stream) {
    qrQuarviV12_6_0_140::qrGS::ZCGraphicStreamBinaryWriter writer(*stream, kStreamDataPointerThreshold);
    return instance->m_algorithm->GetGraphDataAsGraphicStreamForControl(control, writer);
}

ZP_EXPORT int ZP_PluginAPI3_C(qrQuarviV12_6_0_140::ZCPluginAPICallParams* call) {
    return qrQuarviV12_6_0_140::ZP_PluginAPI3(*call);
}
