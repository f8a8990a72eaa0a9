#include "quarvilib/runtime/values/ZCPluginVecLibSetup.h"

#include "quarvilib/scan/ZCNativeProcessFunc.h"

namespace qrQuarviV12_6_0_140 {

void ZCPluginVecLibSetup::InitVecLibSetupPtrs(const ZCNativeProcessFunc& library) {
    fGet = reinterpret_cast<GetSetupFunc>(library.GetAFuncIfExists("GetVecLibSetupPtr"));
    fDispose = reinterpret_cast<DisposeSetupFunc>(library.GetAFuncIfExists("DisposeVecLibSetupPtr"));
}

void ZCPluginVecLibSetup::PrepareNewVecLibSetup(int n) {
    Dispose();
    if (fGet != nullptr) fSetup = fGet(n);
}

void ZCPluginVecLibSetup::Dispose() {
    if (fSetup == nullptr || fDispose == nullptr) return;
    fDispose(&fSetup);
    fSetup = nullptr;
}

} // namespace qrQuarviV12_6_0_140
