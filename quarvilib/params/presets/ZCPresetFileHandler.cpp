/*
 * Holds one presets file in memory as a list of presets with slot numbers, lets callers rearrange
 * the slots, and writes the list back on request. ReadFromDisk fills the list and numbers presets
 * that came without a slot, which marks a rewrite as pending. Edits such as Insert, Delete and
 * Move first flush that rewrite and then change memory only, so a caller has to call WriteToDisk
 * to keep them. Inserted and moved presets go to the end of the list, and slot order returns when
 * the list is sorted for writing.
 */
#include "quarvilib/params/presets/ZCPresetFileHandler.h"

#include <algorithm>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {

void ZCPresetFileHandler::ReadFromDisk(const CPublicAlg& alg, const FM::ZCStPath& file, ZCFourCC type,
                                       int32_t parseType) {
    ClearPresetInfoPtrVec(presets);
    fPendingRewrite = false;
    path = file;
    fAlg = alg;
    CPresetsFileInfo source(file);
    source.readOnly = true;
    source.section = eExternalFileSection;
    source.format = CPresetAPI::GetPresetFileFormat(alg, source);
    // An unsupported format leaves the list empty, so there is nothing to number and no rewrite
    // becomes pending.
    if (source.IsFileFormatSupported()) {
        const ZCFourCC ownType = uint32_t(type) == ZCFourCC::kUnknownCode ? alg.GetAlgType() : type;
        const ZCFourCC subType = alg.GetAlgSubType();
        if (parseType == kReadFullInfo)
            CPresetAPI::ReadAllPresetsInfo(alg, source, presets, ownType, true, subType, -1);
        else
            CPresetAPI::GetPresetList(alg, source, presets, ownType, subType, -1, false);
    }
    ValidatePresetIndexes(alg);
}

int ZCPresetFileHandler::WriteToDisk(const CPublicAlg& alg) {
    fAlg = alg;
    fPendingRewrite = false;
    sortByIndex();
    return CPresetAPI::WritePresetsDataToFile(alg, presets, path);
}

// Three presets that all lack a slot get 0, 1 and 2. When every preset already has one, the list
// order and the pending flag stay as they were.
void ZCPresetFileHandler::ValidatePresetIndexes(const CPublicAlg& alg) {
    fAlg = alg;
    bool given = false;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (presets[i]->indexInList != kNoIndex) continue;
        presets[i]->indexInList = int64_t(i);
        given = true;
    }
    if (!given) return;
    sortByIndex();
    fPendingRewrite = true;
}

void ZCPresetFileHandler::flushPendingRewrite() {
    // WriteToDisk clears the flag, so only the first edit after a read writes. It has to run
    // before the edit, so that the file receives the slots as numbered on reading and not a
    // half-made change.
    if (fPendingRewrite && fAlg.Algorithm() != nullptr) WriteToDisk(fAlg);
}

void ZCPresetFileHandler::sortByIndex() { std::stable_sort(presets.begin(), presets.end(), IsGreaterIndex); }

bool ZCPresetFileHandler::IsGreaterIndex(const CPresetInfo* a, const CPresetInfo* b) {
    // Despite the name this is a less-than. The unsigned comparison turns kNoIndex, -1, into the
    // largest value, so presets without a slot sort last instead of before slot 0.
    return uint64_t(a->indexInList) < uint64_t(b->indexInList);
}

void ZCPresetFileHandler::Insert(int64_t slot, CPresetInfo& preset) {
    flushPendingRewrite();
    insertPreset(slot, preset);
}

void ZCPresetFileHandler::insertPreset(int64_t slot, CPresetInfo& preset) {
    // The run shifts towards the gap the preset left. Moving slot 5 to 2 pushes 2, 3, 4 up to 3,
    // 4, 5; moving 2 to 5 pushes 5, 4, 3 down to 4, 3, 2. A preset with kNoIndex compares as the
    // largest value and pushes upwards.
    const bool upwards = uint64_t(preset.indexInList) >= uint64_t(slot);
    ShiftPresetsTillNextEmptyIndex(slot, upwards ? eMoveUp : eMoveDown);
    preset.indexInList = slot;
    const int32_t section = presets.empty() ? int32_t(eExternalFileSection) : presets.front()->section;
    const int32_t format = presets.empty() ? int32_t(eXMLFileFormat) : presets.front()->format;
    preset.SetPath(path);
    preset.section = section;
    preset.format = format;
    presets.push_back(&preset);
}

void ZCPresetFileHandler::Delete(int64_t slot) {
    CPresetInfo* preset = GetPresetByIndex(slot);
    if (preset == nullptr) return;
    flushPendingRewrite();
    // The position is looked up only now because the flush may have sorted the list; the pointer
    // survives that, an earlier iterator would point at another preset.
    presets.erase(std::find(presets.begin(), presets.end(), preset));
    delete preset;
}

void ZCPresetFileHandler::Delete(const std::vector<int64_t>& slots) {
    // Deleting leaves a gap and renumbers nothing, so the remaining slot numbers still name the
    // same presets.
    for (const int64_t slot : slots) Delete(slot);
}

std::vector<CPresetInfo*> ZCPresetFileHandler::takeOut(const std::vector<int64_t>& slots) {
    std::vector<CPresetInfo*> taken;
    for (const int64_t slot : slots) {
        CPresetInfo* preset = GetPresetByIndex(slot);
        if (preset == nullptr) continue;
        presets.erase(std::find(presets.begin(), presets.end(), preset));
        // The preset keeps its old indexInList, from which insertPreset chooses the shift
        // direction. Until it is inserted again, this vector holds the handler's only pointer to
        // it.
        taken.push_back(preset);
    }
    return taken;
}

void ZCPresetFileHandler::insertAll(const std::vector<CPresetInfo*>& moved, int64_t target) {
    for (std::size_t i = 0; i < moved.size(); ++i) insertPreset(target + int64_t(i), *moved[i]);
}

void ZCPresetFileHandler::Move(const std::vector<int64_t>& slots, int64_t target) {
    flushPendingRewrite();
    insertAll(takeOut(slots), target);
}

void ZCPresetFileHandler::Duplicate(const std::vector<int64_t>& slots, int64_t target) {
    flushPendingRewrite();
    std::vector<CPresetInfo*> copies;
    for (const int64_t slot : slots)
        if (const CPresetInfo* preset = GetPresetByIndex(slot)) copies.push_back(new CPresetInfo(*preset));
    insertAll(copies, target);
}

void ZCPresetFileHandler::ShiftPresetsTillNextEmptyIndex(int64_t slot, EPresetMovementDirection direction) {
    const int64_t step = direction == eMoveUp ? 1 : -1;
    std::vector<CPresetInfo*> run;
    for (int64_t at = slot; at != kNoIndex; at += step) {
        // The run is collected before any slot changes, so no preset is met again under its new
        // number. Upwards from 3 with 3, 4, 5 and 7 occupied, it ends at the empty 6: the three
        // become 4, 5, 6 and 7 stays.
        CPresetInfo* preset = GetPresetByIndex(at);
        if (preset == nullptr) break;
        run.push_back(preset);
    }
    // Downwards past slot 0 the preset loses its slot.
    for (CPresetInfo* preset : run) preset->indexInList = preset->indexInList + step < 0 ? kNoIndex : preset->indexInList + step;
}

void ZCPresetFileHandler::PresetRename(int64_t slot, const char* name) {
    CPresetInfo* preset = GetPresetByIndex(slot);
    if (preset == nullptr) return;
    flushPendingRewrite();
    preset->name = name;
}

CPresetInfo* ZCPresetFileHandler::GetPresetByIndex(int64_t slot) const {
    // Without this check kNoIndex would match the first preset that has no slot.
    if (slot == kNoIndex) return nullptr;
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [slot](const CPresetInfo* preset) { return preset->indexInList == slot; });
    return found == presets.end() ? nullptr : *found;
}

int ZCPresetFileHandler::GetPresetNameByIndex(int64_t slot, ZCFixedStringBase& name) const {
    const CPresetInfo* preset = GetPresetByIndex(slot);
    if (preset == nullptr) {
        name = "";
        return eMemNullPointer;
    }
    name = preset->name.c_str();
    return eNoErr;
}

int64_t ZCPresetFileHandler::GetIndexOfLastPreset() const {
    // Reads the end of the list instead of searching for the highest slot, so the answer depends
    // on the list being in slot order.
    return presets.empty() ? 0 : presets.back()->indexInList + 1;
}

int64_t ZCPresetFileHandler::ComputeOffsetFromIndex(int64_t slot) const {
    const CPresetInfo* preset = GetPresetByIndex(slot);
    if (preset == nullptr) return -1;
    return std::find(presets.begin(), presets.end(), preset) - presets.begin();
}

bool ZCPresetFileHandler::IsEmptyPreset(int64_t slot) const {
    for (const CPresetInfo* preset : presets) {
        if (preset->indexInList == slot) return false;
        // In slot order a higher slot proves that the wanted one is vacant, so the search can
        // stop.
        if (uint64_t(preset->indexInList) > uint64_t(slot)) break;
    }
    return true;
}

} // namespace qrQuarviV12_6_0_140::Preset
