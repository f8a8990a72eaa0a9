// The setup and chunk exports of the plug-in C API.
#include "plugins/common/API_Plugin.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/cALGORITHM.h"

using qrQuarviV12_6_0_140::ZCFourCC;

namespace {
const ZCFourCC kSetupA("setA");
const ZCFourCC kSetupB("setB");
} // namespace

ZP_EXPORT int ZP_LoadFromBuffer(zp::Instance* instance, int* buffer, uint32_t setupType, int size) {
    return instance->m_algorithm->LoadSetupFromBuffer(buffer, ZCFourCC(setupType), static_cast<unsigned long>(size));
}

ZP_EXPORT int ZP_SetActiveSetupType(zp::Instance* instance, unsigned setupType) {
    const ZCFourCC code(setupType);
    instance->m_algorithm->ChangeActiveSetup(code == kSetupA ? 0 : code == kSetupB ? 1 : -1);
    return 0;
}

ZP_EXPORT int ZP_GetActiveSetupType(zp::Instance* instance, unsigned* setupType) {
    const int setup = instance->m_algorithm->GetActiveSetup();
    if (setup != 0 && setup != 1) return -1;
    *setupType = uint32_t(setup == 0 ? kSetupA : kSetupB);
    return 0;
}

ZP_EXPORT int ZP_GetNumChunks(zp::Instance* instance, int* count) {
    *count = int(instance->m_algorithm->GetNumChunks());
    return 0;
}

ZP_EXPORT int ZP_GetChunkSize(zp::Instance* instance, std::size_t* size, bool specific, unsigned chunkType) {
    *size = 0;
    return instance->m_algorithm->GetChunkSize(ZCFourCC(chunkType), specific, *size);
}

ZP_EXPORT int ZP_GetChunk(zp::Instance* instance, unsigned chunkType, zp::MemObj* data, bool specific) {
    return instance->m_algorithm->GetChunk(ZCFourCC(chunkType), *data, specific);
}

ZP_EXPORT int ZP_SetChunk(zp::Instance* instance, unsigned chunkType, zp::ConstMemObj* data) {
    return instance->m_algorithm->SetChunk(ZCFourCC(chunkType), *data);
}

ZP_EXPORT int ZP_CopySetup(zp::Instance* instance) {
    instance->m_algorithm->CopySetup();
    return 0;
}
