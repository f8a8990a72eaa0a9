// The host's state chunks: the algorithm lists one, the whole state as an XML preset.
#include <mutex>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/CPresetsManager.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int kUnknownChunk = -1;
constexpr int kNoPresetsManager = -1;

} // namespace

int cALGORITHM::GetIndexedChunkID(unsigned long index, ZCFourCC& code) const {
    if (index != 0) return eIllegalChunkIndex;
    code = ZCFourCC(Preset::eXPSChunkType4CC);
    return 0;
}

// The chunks are read under the parameter lock, as SetChunk writes them: a save running beside the
// editor holds the values of one moment, never some from before a change and some from after it.

int cALGORITHM::GetChunkSize(ZCFourCC id, bool flag, std::size_t& size) {
    (void)id;
    std::lock_guard lock(fParamLock);
    Utils::ZCStMemObj memory;
    const int result = PreparePresetChunk(memory, flag, false);
    size = memory.GetPtrSize();
    return result;
}

int cALGORITHM::GetChunk(ZCFourCC id, Utils::ZCStMemObj& memory, bool flag) {
    std::lock_guard lock(fParamLock);
    if (id == ZCFourCC(Preset::ePluginChunkPathType4CC)) return 0;
    if (id == ZCFourCC(Preset::eCurrentSetupChunkType4CC)) {
        Preset::CPresetsManager* manager = GetPresetsManager();
        return manager != nullptr ? manager->GetCurrentSetupPresetChunk(CPublicAlg(this), memory, flag) : 0;
    }
    if (id != ZCFourCC(Preset::eXPSChunkType4CC)) return kUnknownChunk;
    const int result = PreparePresetChunk(memory, flag, false);
    return memory.GetPtrSize() == 0 ? kEmptyPresetChunk : result;
}

int cALGORITHM::SetChunk(ZCFourCC id, const Utils::ZCStConstMemObj& memory) {
    std::lock_guard lock(fParamLock);
    if (id == ZCFourCC(Preset::ePluginChunkPathType4CC)) return 0;
    if (id != ZCFourCC(Preset::eXPSChunkType4CC)) return kUnknownChunk;
    return SetPresetChunk(memory);
}

int cALGORITHM::PreparePresetChunk(Utils::ZCStMemObj& memory, bool flag, bool midiMap) {
    Preset::CPresetsManager* manager = GetPresetsManager();
    return manager != nullptr ? manager->PreparePresetChunk(CPublicAlg(this), memory, flag, midiMap) : kNoPresetsManager;
}

int cALGORITHM::SetPresetChunk(const Utils::ZCStConstMemObj& memory) {
    Preset::CPresetsManager* manager = GetPresetsManager();
    return manager != nullptr ? manager->SetPresetChunk(CPublicAlg(this), memory) : kNoPresetsManager;
}

} // namespace qrQuarviV12_6_0_140
