#include "quarvilib/runtime/ZCShellAlgorithmListener.h"

#include <cstdint>

#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

void ZCShellAlgorithmListener::PresetLoaded(const Preset::CPresetInfo& info) {
    send(info.section == Preset::eFactorySection ? info.indexInList : -1, kLoaded);
}

void ZCShellAlgorithmListener::PresetModified(EPluginSetup) {
    send(-1, kModified);
}

void ZCShellAlgorithmListener::ActiveSetupChanged(EPluginSetup) {
    send(-1, kSetupSwitched);
}

int ZCShellAlgorithmListener::send(long long index, long long kind) {
    if (fAlgorithm == nullptr) return fLastAnswer = -1;
    fLastAnswer = fAlgorithm->Memory().Call(kPresetMessage, reinterpret_cast<void*>(intptr_t(index)),
                                            reinterpret_cast<void*>(intptr_t(kind)), nullptr);
    return fLastAnswer;
}

} // namespace qrQuarviV12_6_0_140
