#include "quarvilib/gui/CStandardGUI_X.h"

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

CStandardGUI_X::Buffer* CStandardGUI_X::ChainBuffers(Buffer* first, Buffer* second) {
    if (first == nullptr) return second;
    if (second == nullptr) return first;
    if (fAlgorithm == nullptr) return nullptr;
    return fAlgorithm->Memory().ChainBufs(first, second);
}

void CStandardGUI_X::ExecuteAndDisposeBuffer(Buffer** chain) {
    if (chain == nullptr || *chain == nullptr || fAlgorithm == nullptr) return;
    fAlgorithm->Memory().SendAndFreeBuffers(*chain, 0, true);
    *chain = nullptr;
}

} // namespace qrQuarviV12_6_0_140
