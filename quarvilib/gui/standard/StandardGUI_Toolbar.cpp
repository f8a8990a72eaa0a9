// The standard GUI runs its toolbar's commands (setups, undo and redo, presets, plug-in
// commands) and keeps the toolbar texts current with the algorithm's notifications.
#include <cstring>
#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamToSVG.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManagerAlertBox.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/gui/standard/GuiSizes.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/undo/Command.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr Undo::EUndoType kSwitchUndoType = 4;
constexpr Undo::EUndoType kResetUndoType = 7;
// A menu result equal to this kind neither loads nor saves. Kind 3 is treated as a load, 10 as a
// save, and 9 leaves the modified mark and the loaded preset's follow-up work alone.
constexpr int32_t kBrowseItemKind = 9; // kinds above it save

constexpr int16_t kHelpMenuID = 0;
// Multiples of fDefaultScalingFactor, not absolute factors. The titles below must keep the same
// order and length, since the menu loop indexes both arrays together. All five values are exact in
// binary, which matters because the Help menu compares them with ==.
constexpr double kGUISizes[] = {0.75, 1.0, 1.25, 1.5, 2.0}; // the items 1 to 5
constexpr const char* kGUISizeTitles[] = {"75%", "100%", "125%", "150%", "200%"};
// The fixed ids must stay above the size items. A sixth size would take id 6, and the size branch
// in System_ExecuteHelp is tested before this one.
constexpr int64_t kApplyToAllItem = 6;
constexpr int64_t kUserManualItem = 8;
constexpr int kMissingManual = -1002;

} // namespace

// Texts.

X_CToolbarButton* CStandardGUI_X::toolbarButtonOfType(const char* type) const {
    if (type == nullptr) return nullptr;
    // The first control of the kind ends the search, even if it is not an X_CToolbarButton; the
    // cast then yields null. A later button of the same kind is not reached.
    for (ZCGUIControl* control : fToolbarControls)
        if (GetToolbarButtonKind(control) == type) return dynamic_cast<X_CToolbarButton*>(control);
    return nullptr;
}

// Index 1 stands for setup B; setup A, and a GUI without an algorithm, give 0.
void CStandardGUI_X::NotifyToolbar_updateIndex(const char* type) {
    if (X_CToolbarButton* button = toolbarButtonOfType(type))
        button->UpdateTextFromIndex(fAlgorithm != nullptr && fAlgorithm->GetActiveSetup() == eSetupB ? 1 : 0);
}

// Text for a kind that this toolbar lacks is dropped, so callers need not know which buttons the
// description created.
void CStandardGUI_X::NotifyToolbar_update(const char* type, const char* text) {
    if (X_CToolbarButton* button = toolbarButtonOfType(type)) button->UpdateText(text);
}

void CStandardGUI_X::ActiveSetupChanged(EPluginSetup setup) {
    SetupTitleChanged(EPluginSetup(resolvedSetup(setup)));
    NotifyToolbar_updateIndex("Copy");
}

// Changes the button's picture only. The command travels the other way, through
// System_ExecuteSideChainActive to the algorithm.
void CStandardGUI_X::ActiveSideChainChanged(bool active) {
    if (X_CToolbarButton* button = toolbarButtonOfType("SideChain"))
        button->SetBMPMode(active ? X_CToolbarButton::eBmpPressed : X_CToolbarButton::eBmpIdle);
}

// Without an algorithm there is no name to ask for, so the old text stays.
// SetupTitleChangedWithString can still run then, taking setup A as the active one.
void CStandardGUI_X::SetupTitleChanged(EPluginSetup setup) {
    if (fAlgorithm == nullptr) return;
    SetupTitleChangedWithString(setup, ZCFixedString<127>(fAlgorithm->GetSetupName(setup).c_str()));
}

// Builds the Switch button's text. With setup A active, the name "Vocal" and unsaved changes, the
// result is "A: Vocal*"; an empty name for an unmodified setup B gives "Setup B".
void CStandardGUI_X::SetupTitleChangedWithString(EPluginSetup setup, const ZCFixedStringBase& name) {
    const int resolved = resolvedSetup(setup);
    const int active = fAlgorithm != nullptr ? fAlgorithm->GetActiveSetup() : eSetupA;
    // The button shows the active setup alone, so a new title for the other one is ignored here.
    // ActiveSetupChanged asks for the title afresh when the setups change places.
    if (resolved != active) return;
    const bool b = resolved == eSetupB;
    ZCFixedString<127> text;
    if (name.empty()) {
        text = b ? "Setup B" : "Setup A";
    } else {
        text = b ? "B: " : "A: ";
        text << name.c_str();
    }
    if (IsPresetModified(EPluginSetup(resolved))) text << "*";
    NotifyToolbar_update("Switch", text.c_str());
}

// Setups, undo and redo.

void CStandardGUI_X::System_ExecuteSwitch() {
    if (fAlgorithm == nullptr) return;
    fAlgorithm->ToggleActiveSetup(eCurrentSetup);
    fAlgorithm->UpdateDSPCoefs(true);
    // The undo entry is named and recorded after the toggle and the coefficient update, so the
    // order of these calls decides which state RecordUndo finds.
    Undo::API::AddUndoEvent(fUndoManager, ZCFixedString<63>(Undo::kUndoCommandName_SwitchSetup.c_str()));
    RecordUndo(Undo::EInsertToStackType(0), kSwitchUndoType);
}

void CStandardGUI_X::System_ExecuteCopy() {
    if (fAlgorithm == nullptr) return;
    fAlgorithm->CopySetup();
    // The passive setup is the one marked as modified; the active setup's mark is not touched
    // here.
    PresetModified(EPluginSetup(fAlgorithm->GetPassiveSetup()));
}

void CStandardGUI_X::System_ExecuteUndo(unsigned short steps) {
    for (unsigned short n = 0; n < steps; ++n) {
        // With an undo level of 1, a step that finds nothing to undo performs a redo instead, so
        // repeated Undo commands swap between two states. At other levels such a step does
        // nothing.
        if (Undo::API::CanUndo(fUndoManager))
            Undo::API::ExecuteUndo(fUndoManager);
        else if (fAlgorithm != nullptr && fAlgorithm->GetUndoLevel() == 1)
            System_ExecuteRedo(1);
    }
}

// Steps beyond the last redoable command are skipped, so a count that is too large does no more
// than redo everything.
void CStandardGUI_X::System_ExecuteRedo(unsigned short steps) {
    for (unsigned short n = 0; n < steps; ++n)
        if (Undo::API::CanRedo(fUndoManager)) Undo::API::ExecuteRedo(fUndoManager);
    // Checked once, after the last step: when the undo manager reports a preset command, the
    // current setup then matches a preset and loses its modified mark.
    if (Undo::API::IsPresetCommand(fUndoManager)) PresetModifiedReset(eCurrentSetup);
}

void CStandardGUI_X::System_ExecuteReset() {
    Undo::API::AddUndoEvent(fUndoManager, ZCFixedString<63>(Undo::kUndoCommandName_Reset.c_str()));
    RecordUndo(Undo::EInsertToStackType(0), kResetUndoType);
}

// Presets.

Preset::CPresetsManager* CStandardGUI_X::presetsManager() const {
    // A non-null manager also proves that fAlgorithm is set. The preset commands rely on this:
    // they test the manager alone and then use fAlgorithm freely.
    return fAlgorithm != nullptr ? fAlgorithm->GetPresetsManager() : nullptr;
}

void CStandardGUI_X::System_ExecuteOldLoadPresetMenu(MenuPoint where) {
    Preset::CPresetsManager* manager = presetsManager();
    if (manager == nullptr) return;
    // Starts at 0, which counts as a load, so a successful call that leaves the kind alone still
    // leads to PostLoadMenu.
    int32_t kind = 0;
    if (manager->LoadPresetMenu(CPublicAlg(fAlgorithm), where, fAlgorithm->GetMenuCustomization(), &kind) == 0 &&
        kind != kBrowseItemKind)
        PostLoadMenu(manager);
}

void CStandardGUI_X::System_ExecuteDefaultPresetMenu(MenuPoint where) {
    Preset::CPresetsManager* manager = presetsManager();
    if (manager == nullptr) return;
    int32_t kind = 0;
    if (manager->ExecutePresetMenu(CPublicAlg(fAlgorithm), where, fAlgorithm->GetMenuCustomization(), &kind) != 0) return;
    // Three outcomes: above the browse kind something was saved and the mark is cleared, below it
    // a preset was loaded, and the browse kind itself needs neither step.
    if (kind > kBrowseItemKind)
        PresetModifiedReset(eCurrentSetup);
    else if (kind != kBrowseItemKind)
        PostLoadMenu(manager);
}

void CStandardGUI_X::System_ExecuteSavePreset(MenuPoint where) {
    Preset::CPresetsManager* manager = presetsManager();
    if (manager == nullptr) return;
    if (!fNewPresetMechanism) {
        System_ExecuteOldSavePresetMenu(where);
        return;
    }
    manager->SaveMenu_SaveToNewFile(CPublicAlg(fAlgorithm));
    // Must follow the save, so that the refreshed search window can take the new file into
    // account.
    manager->UpdateLocalSearchWindow(CPublicAlg(fAlgorithm));
}

void CStandardGUI_X::System_ExecuteOldSavePresetMenu(MenuPoint where) {
    Preset::CPresetsManager* manager = presetsManager();
    if (manager == nullptr) return;
    // Any result other than 0 keeps the modified mark, and with it the star in the setup title.
    if (manager->SavePresetMenu(CPublicAlg(fAlgorithm), where, fAlgorithm->GetMenuCustomization()) == 0)
        PresetModifiedReset(eCurrentSetup);
}

void CStandardGUI_X::System_ExecuteNextPrevPreset(bool next) {
    Preset::CPresetsManager* manager = presetsManager();
    if (manager == nullptr) return;
    if (manager->LoadPresetFromCurrentPresetSection(CPublicAlg(fAlgorithm), next) == 0) PostLoadMenu(manager);
}

// Plug-in commands.

void CStandardGUI_X::System_ExecutePluginSpecific(const ZCFixedStringBase& command) {
    if (fAlgorithm != nullptr) fAlgorithm->ActivatePluginSpecificToolBar(command);
}

void CStandardGUI_X::System_ExecuteSideChainActive(bool active) {
    if (fAlgorithm != nullptr) fAlgorithm->ChangeSideChainActive(active ? 1 : 0);
}

// Help.

void CStandardGUI_X::System_ExecuteHelp(MenuPoint where) {
    ZCPopupMenu menu(kHelpMenuID);
    if (menu.CreationResult() != 0) return;
    // The current size as a multiple of the default: a factor of 0.625 over a default of 0.5 gives
    // 1.25, which ticks "125%". A zero default would divide by zero, so it counts as 100%.
    const double relative = fDefaultScalingFactor != 0 ? fScalingFactor / fDefaultScalingFactor : 1.0;
    if (IsGUIResizeSupported()) {
        menu.AddItem("GUI Size:", 0, false);
        // Ids start at 1 because 0 belongs to the heading above.
        for (std::size_t n = 0; n < std::size(kGUISizes); ++n)
            menu.AddItem(kGUISizeTitles[n], int64_t(n + 1), true, relative == kGUISizes[n]);
        menu.AddItem("Apply as Default to All", kApplyToAllItem);
        menu.AddSeparator();
    }
    menu.AddItem("User Manual", kUserManualItem);
    // Custom items need ids other than 1 to 6 and 8. Those are matched first below, even when the
    // size items were not added, and would not reach ExecuteHelpMenuCustomItem.
    AddCustomItemsToHelpMenu(menu);
    ZCPopupMenu::Item chosen;
    if (menu.Activate({fPluginView, where}, chosen) != 0) return;
    const int64_t item = chosen.userData;
    if (item >= 1 && item <= int64_t(std::size(kGUISizes))) {
        const double size = kGUISizes[std::size_t(item - 1)];
        if (size == relative) return;
        // Tested before anything is stored, so a refused size leaves both the scaling factor and
        // the preferences as they were.
        if (!IsScalingFactorFitsCurrentScreen(size * fDefaultScalingFactor)) {
            PluginViewManager::ZCAlertBoxOptions alert;
            alert.title = "Alert";
            alert.message = "This size is bigger than the screen size and not supported by this Host";
            alert.okCaption = "Ok";
            PluginViewManager::AlertBox(alert);
            return;
        }
        fScalingFactor = size * fDefaultScalingFactor;
        // The preference holds the multiple, such as 1.25, under the algorithm type's name, while
        // fScalingFactor holds the product with the default.
        if (fAlgorithm != nullptr) GuiSizes::getInstance().WriteGuiSizeToPrefs(fAlgorithm->GetAlgType().GetString().c_str(), size, false);
    } else if (item == kApplyToAllItem) {
        GuiSizes::getInstance().WriteGuiSizeToPrefs("AllPlugins", relative, true);
    } else if (item == kUserManualItem) {
        LaunchHelpFile();
    } else {
        ExecuteHelpMenuCustomItem(item);
    }
}

// Returns 0 when the manual opened; otherwise the user sees an alert and the caller gets the
// launcher's code. Every failure except kMissingManual is reported as a missing PDF viewer.
int CStandardGUI_X::LaunchHelpFile() {
    const char* manual = fAlgorithm != nullptr ? fAlgorithm->GetUserManualName().c_str() : "";
    const int result = qrGS::LaunchHelpFile(fComponent.pluginFilePath, manual);
    if (result == 0) return 0;
    PluginViewManager::ZCAlertBoxOptions alert;
    alert.okCaption = "Ok";
    if (result == kMissingManual) {
        alert.message = "The plug-in documentation file '";
        alert.message << manual << ".pdf' is missing.";
    } else {
        alert.message = "Documentation viewer (PDF) is not installed";
    }
    PluginViewManager::AlertBox(alert);
    return result;
}

// About-box texts.

std::string CStandardGUI_X::GetModifiedVersion(const ZCFixedString<511>& version) {
    std::string text = version.c_str();
    static constexpr const char* kCompiledBy = "Compiled by";
    const std::size_t at = text.find(kCompiledBy);
    if (text.size() < std::strlen(kCompiledBy) || at == std::string::npos) return text;
    // Breaks the line right after the marker: "1.0 Compiled by gcc" becomes "1.0 Compiled by - ",
    // a line break, then " gcc" with its leading space kept. Text without the marker has already
    // been returned unchanged.
    text.insert(at + std::strlen(kCompiledBy), " - \n");
    return text;
}

ZCFixedString<255> CStandardGUI_X::GetShellNameForAboutBox() const {
    ZCFixedString<255> text;
    // Without an algorithm the text is empty; with one, each missing value is replaced by its
    // "unknown" wording.
    if (fAlgorithm == nullptr) return text;
    text = fAlgorithm->GetPluginValue_c_str("shell_file_name", "unknown shell file name");
    text << " -\nVersion: " << fAlgorithm->GetPluginValue_c_str("shell_build_number", "unknown shell build number");
    return text;
}

} // namespace qrQuarviV12_6_0_140
