#pragma once
// The presets of one presets file as a bank of numbered slots (each preset's indexInList),
// edited in memory and written back as an ordinary presets file in slot order.
#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/params/presets/SPresetGroupDesc.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140::Preset {

/** 1 moves slots to higher numbers, any other value to lower ones. */
enum EPresetMovementDirection : int32_t { eMoveDown = 0, eMoveUp = 1 };

/** Owns the presets of its list. Reading never writes: slots given to presets that had none
    are written by the first edit (or WriteToDisk), atomically. */
class ZCPresetFileHandler : public SPresetGroupDesc {
public:
    /** A preset without a slot. */
    static constexpr int64_t kNoIndex = -1;
    /** The parse type that reads every preset's full data. */
    static constexpr int32_t kReadFullInfo = 2;

    ZCPresetFileHandler() = default;
    explicit ZCPresetFileHandler(const FM::ZCStPath& file) { path = file; }

    /** Replaces the list by the file's presets; type "????" means the algorithm's own. */
    void ReadFromDisk(const CPublicAlg& alg, const FM::ZCStPath& file, ZCFourCC type, int32_t parseType);
    /** Sorts by slot and writes every preset to the handler's file; the writer's result. */
    int WriteToDisk(const CPublicAlg& alg);
    /** Gives presets without a slot their list position; the file then needs a rewrite. */
    void ValidatePresetIndexes(const CPublicAlg& alg);
    bool HasPendingRewrite() const { return fPendingRewrite; }

    /** Takes ownership of `preset`, which takes `slot`; the occupied run from there shifts. */
    void Insert(int64_t slot, CPresetInfo& preset);
    void Delete(int64_t slot);
    void Delete(const std::vector<int64_t>& slots);
    void Move(const std::vector<int64_t>& slots, int64_t target);
    void Duplicate(const std::vector<int64_t>& slots, int64_t target);
    void ShiftPresetsTillNextEmptyIndex(int64_t slot, EPresetMovementDirection direction);
    void PresetRename(int64_t slot, const char* name);

    CPresetInfo* GetPresetByIndex(int64_t slot) const;
    CPresetInfo* GetFirstPreset() const { return presets.empty() ? nullptr : presets.front(); }
    /** 0 with the name; eMemNullPointer with an empty text when no preset has the slot. */
    int GetPresetNameByIndex(int64_t slot, ZCFixedStringBase& name) const;
    /** The last preset's slot plus one; 0 when empty. */
    int64_t GetIndexOfLastPreset() const;
    /** The list position of the slot's preset, -1 when none. */
    int64_t ComputeOffsetFromIndex(int64_t slot) const;
    /** Expects the list in slot order. */
    bool IsEmptyPreset(int64_t slot) const;
    /** The sort order: ascending slots. */
    static bool IsGreaterIndex(const CPresetInfo* a, const CPresetInfo* b);

private:
    /** Before an edit: the rewrite that reading left pending. */
    void flushPendingRewrite();
    void sortByIndex();
    /** Takes the slots' presets out of the list, in the given order, skipping unknown slots. */
    std::vector<CPresetInfo*> takeOut(const std::vector<int64_t>& slots);
    void insertAll(const std::vector<CPresetInfo*>& moved, int64_t target);
    void insertPreset(int64_t slot, CPresetInfo& preset);

    CPublicAlg fAlg{nullptr};
    bool fPendingRewrite = false;
};

} // namespace qrQuarviV12_6_0_140::Preset
