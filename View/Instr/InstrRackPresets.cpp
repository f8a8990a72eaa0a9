// The instrument rack's user presets of a hosted unit: saving, renaming, deleting and sharing
// the files of the unit's "User" folder shown in the browser.

#include <cstdio>
#include <exception>
#include <system_error>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Instr/AUInstrView.h"
#include "View/Instr/InstrRackView.h"
#include "platform/FileSystem.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Actions = PresetBrowserActions;

// How long the delete button looks pressed. It returns by itself, unlike the save and share
// buttons, which are reset by callbacks.
constexpr double kPresetPressedSeconds = 0.2;

} // namespace

// Holds the selected track's hosted instrument with shared ownership, so it stays alive while a
// button's action uses it. The bool tests the instrument alone: node can still be null in a valid
// owner and needs its own test.
struct InstrRackView::PresetOwner {
    std::shared_ptr<MidiTrack> track;
    std::shared_ptr<Instrument> instr;
    std::shared_ptr<SNAudioUnitExtNode> node;
    explicit operator bool() const { return instr != nullptr; }
};

InstrRackView::PresetOwner InstrRackView::presetOwner() const {
    PresetOwner owner;
    owner.track = Project::sharedInstance().song().selectedMidiTrack();
    std::shared_ptr<Instrument> instr = owner.track ? owner.track->instr() : nullptr;
    // Returning an empty owner also drops the track, so a false owner has no member set.
    if (!instr || instr->type() != Instrument::kAudioUnit) return {};
    owner.node = instr->auNode();
    owner.instr = std::move(instr);
    return owner;
}

// The folder is named after the unit's node, or after the instrument if it has none. An unknown
// folder must stay empty: appending to an empty path would give a relative "User" in the working
// directory.
fs::path InstrRackView::userPresetFolder(const Instrument& instr) const {
    const std::shared_ptr<SNAudioUnitExtNode>& node = instr.auNode();
    const fs::path folder = FileManager::sharedInstance().getInstrPath(node ? node->name() : instr.name().value_or(""));
    return folder.empty() ? fs::path() : folder / Actions::kUserFolder;
}

fs::path InstrRackView::getUserPresetPathForName(const std::string& name, const Instrument& instr) const {
    const fs::path folder = userPresetFolder(instr);
    return folder.empty() ? fs::path() : Actions::userPresetPath(folder, name);
}

// Empty if no row is selected, the item has no path, or the path is not a user preset file.
// Callers test for that before they rename, share or delete.
fs::path InstrRackView::selectedPresetFile() const {
    const std::shared_ptr<InstrTreeItem> item = itemOfRow(browserNodes_.list->getSelectedRow().get());
    if (!item || !item->path()) return {};
    const fs::path path(*item->path());
    return Actions::isUserPresetFile(path) ? path : fs::path();
}

// The library reads the presets again before the rack is shown. The function may be unset in a
// library given by a test.
void InstrRackView::userPresetsChanged(const SNAudioUnitExtNode& node) {
    if (library_.updateUserPresets) library_.updateUserPresets(node, true);
    show();
}

// Saving

void InstrRackView::addPresetBtnPressed() {
    const PresetOwner owner = presetOwner();
    if (!owner) return;
    browserNodes_.btnSavePreset->setState(1);
    // The callback keeps this instrument, so the preset is saved from the one that was selected
    // when the button was pressed, even if the selection changes while the name is being typed.
    const std::shared_ptr<Instrument> instr = owner.instr;
    presetActions_.askForName(
        "Save Instrument Preset", "My Preset", "",
        [this, instr](const std::string& text) {
            savePresetNamed(instr, text);
            browserNodes_.btnSavePreset->setState(0);
        },
        [this] {
            browserNodes_.btnSavePreset->setState(0);
            show();
        });
    // The rack comes back through this browser, not through the hosted panel.
    auInstrView_->setClosedByPopup(false);
}

// An empty path from newPresetPath skips the write and ends in the same error message as a failed
// one. A missing node also counts as failure, since the steps after saving need it.
void InstrRackView::savePresetNamed(const std::shared_ptr<Instrument>& instr, const std::string& text) {
    const fs::path path = Actions::newPresetPath(userPresetFolder(*instr), text);
    bool saved = false;
    // Cleared first, so that the message below reports an error of this attempt and not of an
    // earlier write.
    platform::fs::clearWriteError();
    if (!path.empty()) {
        try {
            saved = PresetFileIO::savePlugin(instr.get(), PresetFileIO::kInstrument, path);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "instrument preset save failed: %s: %s\n", path.c_str(), failure.what());
        }
    }
    const std::shared_ptr<SNAudioUnitExtNode>& node = instr->auNode();
    if (!saved || !node) {
        // The path was free: what a failed write placed there is no preset.
        std::error_code error;
        if (!path.empty()) fs::remove(path, error);
        presetActions_.showError(Actions::saveFailedText(platform::fs::lastWriteError()), true, [this] { show(); });
        return;
    }
    // The stem is the file name without its extension: "User/Warm.ext" gives "Warm".
    node->setPresetName(path.stem().string());
    node->setIsPresetModified(false);
    node->setIsFactoryPreset(false);
    userPresetsChanged(*node);
}

// Renaming

void InstrRackView::renamePresetBtnPressed() {
    // The file is fixed before the question, so the new name goes to this file whatever row is
    // selected when the answer comes.
    const fs::path file = selectedPresetFile();
    if (!presetOwner() || file.empty()) return;
    presetActions_.askForName(
        "Rename Preset", "", file.stem().string(),
        [this, file](const std::string& text) { renamePresetFile(file, text); }, [this] { show(); });
}

void InstrRackView::renamePresetFile(const fs::path& file, const std::string& text) {
    // The owner is read again because the question may have stayed open for a while. An empty
    // result stands for a failed rename or for a track without a hosted unit.
    const PresetOwner owner = presetOwner();
    // The file keeps its folder: a preset never moves to another unit's presets.
    const fs::path to = owner && owner.node ? Actions::renamePresetFile(file, file.parent_path(), text) : fs::path();
    if (to.empty()) {
        presetActions_.showError(Actions::kRenameFailedText, true, [this] { show(); });
        return;
    }
    owner.node->setPresetName(to.stem().string());
    userPresetsChanged(*owner.node);
}

// Deleting and sharing

void InstrRackView::deletePresetBtnPressed() {
    const PresetOwner owner = presetOwner();
    if (!owner) return;
    browserNodes_.btnDeletePreset->overrideState(1, kPresetPressedSeconds);
    const fs::path file = selectedPresetFile();
    // A missing selection and a failed move both lead to the error message at the end.
    if (!file.empty() && Actions::moveToTrash(file)) {
        if (owner.node) {
            owner.node->setPresetName("");
            // Passes false, unlike userPresetsChanged, because the list is rebuilt right here.
            if (library_.updateUserPresets) library_.updateUserPresets(*owner.node, false);
        }
        // rebuildInstrList sets the list back to the top, so the scroll position is read before it
        // and restored after it.
        const double y = browserNodes_.list->position().y;
        rebuildInstrList();
        Actions::scrollBack(*browserNodes_.list, y);
        return;
    }
    presetActions_.showError(Actions::kTrashFailedText, false, {});
}

void InstrRackView::sharePresetBtnPressed() {
    const fs::path file = selectedPresetFile();
    if (!presetOwner() || file.empty()) return;
    // Stays pressed until the share menu is dismissed, when the callback sets it back to 0.
    browserNodes_.btnSharePreset->setState(1);
    presetActions_.share(file, *browserNodes_.btnSharePreset, [this] { documentInteractionControllerDidDismissOpenInMenu(); });
}

void InstrRackView::documentInteractionControllerDidDismissOpenInMenu() {
    browserNodes_.btnSharePreset->setState(0);
}

} // namespace tonaro
