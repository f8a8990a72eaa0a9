// The standard GUI's preset-modified marks and what follows a preset load: the DSP update, the
// undo step and the cleared mark.
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/undo/Command.h"
#include "quarvilib/params/undo/ZCUndoCommandPreset.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {
namespace {

// Keeps a modified mark for each setup as one bit of fPresetModified and clears the current
// setup's mark after a preset load. A setup is first resolved to an absolute one, so that a mark
// stays with its setup when another becomes active. After a load the DSP coefficients are updated
// first, then the undo event and command are added, and the mark is cleared last.
constexpr Undo::EUndoType kPresetLoadUndoType = 5;
constexpr int kMarkBits = 32;

// Setup 2 gives the value 4. Outside 0 to 31 the result is 0, which avoids an invalid shift and
// never reads as marked.
uint32_t markBit(int setup) { return setup >= 0 && setup < kMarkBits ? uint32_t(1) << setup : 0; }

} // namespace

int CStandardGUI_X::resolvedSetup(EPluginSetup setup) const {
    if (fAlgorithm != nullptr) return fAlgorithm->GetAbsoluteSetup(setup);
    return setup == eCurrentSetup ? eSetupA : setup;
}

void CStandardGUI_X::PresetModified(EPluginSetup setup) {
    const int resolved = resolvedSetup(setup);
    const uint32_t bit = markBit(resolved);
    // A setup already marked returns here, so repeated edits do not call SetupTitleChanged again.
    if ((uint32_t(fPresetModified) & bit) != 0) return;
    const int active = fAlgorithm != nullptr ? fAlgorithm->GetActiveSetup() : eSetupA;
    if (active == resolved) fPresetModified = int(uint32_t(fPresetModified) | bit);
    SetupTitleChanged(EPluginSetup(resolved));
}

void CStandardGUI_X::PresetModifiedReset(EPluginSetup setup) {
    const int resolved = resolvedSetup(setup);
    const uint32_t bit = markBit(resolved);
    if ((uint32_t(fPresetModified) & bit) == 0) return;
    fPresetModified = int(uint32_t(fPresetModified) & ~bit);
    SetupTitleChanged(EPluginSetup(resolved));
}

bool CStandardGUI_X::IsPresetModified(EPluginSetup setup) const {
    return (uint32_t(fPresetModified) & markBit(resolvedSetup(setup))) != 0;
}

void CStandardGUI_X::PostLoadMenu(const Preset::CPresetInfo& preset) {
    if (fAlgorithm != nullptr) fAlgorithm->UpdateDSPCoefs(true);
    RecordPresetLoad(preset);
}

void CStandardGUI_X::PostLoadMenu(Preset::CPresetsManager* manager) {
    if (manager != nullptr) PostLoadMenu(manager->GetSetupPreset(manager->GetActiveSetup()));
}

void CStandardGUI_X::RecordPresetLoad(const Preset::CPresetInfo& preset) {
    if (fAlgorithm != nullptr) {
        ZCFixedString<63> event(Undo::kUndoCommandName_LoadPreset.c_str());
        event << fAlgorithm->GetSetupName(-1).c_str();
        Undo::API::AddUndoEvent(fUndoManager, event);
        auto command = std::make_unique<Undo::ZCUndoCommandPreset>(CPublicAlg(fAlgorithm), kPresetLoadUndoType, &preset);
        // A return of 0 means the manager has taken the command over; otherwise the unique_ptr
        // still owns it and deletes it.
        if (Undo::API::InsertCommand(fUndoManager, command.get(), Undo::eInsertNew) == 0) command.release();
    }
    PresetModifiedReset(eCurrentSetup);
}

} // namespace qrQuarviV12_6_0_140
