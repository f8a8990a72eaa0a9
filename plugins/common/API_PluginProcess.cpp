// The processing-control exports of the plug-in C API.
#include "plugins/common/API_Plugin.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/cALGORITHM.h"

ZP_EXPORT int ZP_ProcessFunctionLock(zp::Instance* instance, int lock) {
    auto* mutex = instance->m_algorithm->GetProcessSemaphoreIDPtr();
    if (lock == qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::kProcessLockTry)
        return mutex->tryobtain() ? 0 : int(qrQuarviV12_6_0_140::eFailedToLockAlg);
    if (lock != 0) mutex->obtain();
    else mutex->release();
    return 0;
}

ZP_EXPORT int ZP_SetProcessActive(zp::Instance* instance, bool active) {
    if (instance->m_algorithm->GetProcessActive() != active) instance->m_algorithm->SetProcessActive(active);
    return 0;
}

ZP_EXPORT int ZP_SetBypass(zp::Instance* instance, bool bypass) {
    if (instance->m_algorithm->GetBypass() != bypass) instance->m_algorithm->SetBypass(bypass);
    return 0;
}

ZP_EXPORT int ZP_SetMute(zp::Instance* instance, bool mute) { return instance->m_algorithm->SetMute(mute); }

ZP_EXPORT int ZP_LocateDSP(zp::Instance* instance, qrQuarviV12_6_0_140::ZPAPI_1::LocateInfo* info, int* a, int* b) {
    const int located = instance->m_algorithm->Locate(*info, a, b);
    if (located == 0) instance->m_algorithm->SetProcessActive(true);
    return located;
}

ZP_EXPORT int ZP_TransportChange(zp::Instance* instance, bool playing, bool cycling, int loopStart, int loopEnd) {
    instance->m_algorithm->TransportChange(playing, false, cycling, loopStart, loopEnd);
    return 0;
}

ZP_EXPORT int ZP_ProcessMidi(zp::Instance* instance, qrQuarviV12_6_0_140::qrMIDI::QuarviMidiEvent* event) {
    instance->m_algorithm->MidiProcessInput(*event);
    return 0;
}

ZP_EXPORT int ZP_ResetAudioBuffers(zp::Instance* instance) {
    instance->m_algorithm->ResetAudioBuffers();
    return 0;
}

ZP_EXPORT int ZP_DoIdleAlg(zp::Instance* instance) { return instance->m_algorithm->DoIdle(1); }

ZP_EXPORT int ZP_PreScan(zp::Instance* instance, zp::SoundBuf* sound, int frames, int channels, char* first,
                         char* second, zp::Externs* externs, zp::ShellInfo* shell) {
    instance->m_algorithm->PreScanData(sound != nullptr ? sound->pData : nullptr, frames, channels,
                                       reinterpret_cast<const uint8_t*>(first), reinterpret_cast<const uint8_t*>(second),
                                       externs, shell);
    return 0;
}
