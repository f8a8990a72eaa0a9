// The effect rack's preset list and preset files: load, save, rename, delete and share.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Effects/EffectViewServices.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/SystemUI.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Cell = PWListRow::Cell;

constexpr const char* kPresetExtension = ".tqpreset";
constexpr const char* kUserFolder = "User";
constexpr const char* kFactoryFolder = "Factory";
constexpr const char* kDefaultPresetName = "Default";
constexpr int32_t kPresetEffectType = 0;
constexpr double kPresetErrorDelaySeconds = 0.2;
constexpr double kPresetPressedSeconds = 0.2;
constexpr const char* kSaveFailedText = "The preset could not be saved. Please try again with another name.";
constexpr const char* kRenameFailedText =
    "The preset could not be renamed. Please try again with another name.";
constexpr const char* kTrashFailedText =
    "The preset could not be moved to the trash. Please restart Tonaro and try again.";
constexpr const char* kLoadFailedText = "The preset could not be loaded.";

bool isPresetFile(const fs::path& path) {
    return FileManager::getTypeOfPath(path) == FileManager::kPreset;
}

bool isUserPresetFile(const fs::path& path) {
    return isPresetFile(path) && path.parent_path().filename() == kUserFolder;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

/** The folder's preset files with a name, sorted by name without case. */
std::vector<fs::path> presetFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (isPresetFile(entry.path()) && !entry.path().stem().empty()) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return lowered(a.stem().string()) < lowered(b.stem().string());
    });
    return files;
}

/** A hosted unit whose preset list is not known yet. */
bool isUnreadyHostedUnit(const SNEffectTemplate& effect) {
    return typeid(effect) == typeid(SNEffectAU) && !static_cast<const SNEffectAU&>(effect).isInitialized();
}

} // namespace

fs::path EffectRackView::presetFolder(const std::string& effectName, const char* kind) const {
    return FileManager::sharedInstance().getEffectPath(effectName) / kind;
}

fs::path EffectRackView::getUserPresetPathForName(const std::string& name,
                                                  const std::string& effectName) const {
    return presetFolder(effectName, kUserFolder) / (name + kPresetExtension);
}

std::shared_ptr<PWListRow> EffectRackView::folderRow(const std::string& name, int32_t sortKey) const {
    auto row = std::make_shared<PWListRow>();
    row->setData({Cell(), Cell(platform::L(name)), Cell()});
    row->setSortData({sortKey, sortKey, sortKey});
    row->setFolder(true);
    row->setFolderOpened(true);
    return row;
}

std::shared_ptr<PWListRow> EffectRackView::presetRow(const std::string& id, const std::string& name,
                                                     int32_t sortKey,
                                                     const std::shared_ptr<PWListRow>& folder,
                                                     bool editable) const {
    auto row = std::make_shared<PWListRow>();
    row->setRowId(id);
    // An empty cell leaves the icon columns clear.
    row->setData({Cell(), Cell(name),
                  editable ? Cell(pixwell_.textureManager().addTextureNamed("trovary_icon_edit")) : Cell()});
    row->setSortData({sortKey, sortKey, sortKey});
    row->setFolderLevel(1);
    row->setParentFolder(folder);
    return row;
}

void EffectRackView::rebuildPresetList() {
    if (getTargetId() == 0) return;
    PWThread& renderThread = pixwell_.renderThread();
    renderThread.setAllowRendering(false);
    renderThread.waitUntilAfterRendering();
    {
        std::lock_guard lock(rackLock_);
        presetList_->deleteAllRows();
        const std::shared_ptr<SNEffectTemplate> effect = getEffect();
        if (effect && !isUnreadyHostedUnit(*effect)) {
            addPresetRows(*effect);
            presetList_->sortAfterColumn(0, true);
            presetList_->setPosition({0, 0});
            presetList_->autoSetScrollMinMaxPos();
            flagCurrentPreset();
        }
    }
    renderThread.setAllowRendering(true);
}

void EffectRackView::addPresetRows(SNEffectTemplate& effect) {
    const std::shared_ptr<PWListRow> factory = folderRow("Factory Presets", 0);
    presetList_->addRow(factory);
    int32_t userKey = 2;
    if (typeid(effect) == typeid(SNEffectAU)) {
        const std::vector<std::string> names = static_cast<SNEffectAU&>(effect).getFactoryPresetNames();
        int32_t key = 1;
        for (const std::string& name : names)
            presetList_->addRow(presetRow(name, name, key++, factory, false));
        userKey = 1 + int32_t(names.size());
    } else {
        for (const fs::path& file :
             presetFilesIn(presetFolder(services_.getNameOfEffect(effect), kFactoryFolder))) {
            const std::string name = file.stem().string();
            const int32_t key = name == kDefaultPresetName ? 1 : PWListRow::kNoSortValue;
            presetList_->addRow(presetRow(file.string(), name, key, factory, false));
        }
    }
    const std::shared_ptr<PWListRow> user = folderRow("My Presets", userKey);
    presetList_->addRow(user);
    int32_t key = userKey;
    for (const fs::path& file : presetFilesIn(presetFolder(services_.getNameOfEffect(effect), kUserFolder)))
        presetList_->addRow(presetRow(file.string(), file.stem().string(), ++key, user, true));
}

void EffectRackView::flagCurrentPreset() {
    if (services_.projectLoading()) return;
    std::lock_guard lock(rackLock_);
    if (const std::shared_ptr<PWListRow> selected = presetList_->getSelectedRow())
        selected->setSelected(false);
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    if (!effect || isUnreadyHostedUnit(*effect)) return;
    const std::string name = effect->presetName();
    if (name.empty()) return;
    const std::vector<std::shared_ptr<PWListRow>> rows = presetList_->getRowsWithData(Cell(name), 1);
    if (rows.empty()) return;
    const std::shared_ptr<PWListRow>& row = rows.front();
    row->setSelected(true);
    for (PWListRow* folder = row->parentFolder().get(); folder; folder = folder->parentFolder().get())
        if (!folder->folderOpened()) folder->setFolderOpened(true);
    presetList_->autoSetScrollMinMaxPos();
    const int32_t index = presetList_->getIndexOfRow(row.get());
    if (index >= 0) presetList_->scrollToRow(uint32_t(index));
    pixwell_.renderThread().setRequireRendering(true);
}

fs::path EffectRackView::selectedPresetFile() const {
    const std::shared_ptr<PWListRow> row = presetList_->getSelectedRow();
    if (!row) return {};
    const PWListRow::Id id = row->rowId();
    const std::string* path = std::get_if<std::string>(&id);
    return path && isPresetFile(*path) ? fs::path(*path) : fs::path();
}

// Loading

void EffectRackView::presetListRowTapped(const std::shared_ptr<PWListRow>& row) {
    if (!row) return;
    if (row->folder()) {
        {
            std::lock_guard lock(rackLock_);
            row->setFolderOpened(!row->folderOpened());
            presetList_->autoSetScrollMinMaxPos();
        }
        updateScrollbars();
        return;
    }
    const PWListRow::Id id = row->rowId();
    if (const std::string* text = std::get_if<std::string>(&id)) loadPresetRow(*text);
}

void EffectRackView::loadPresetRow(const std::string& id) {
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    const std::shared_ptr<SNEffectTemplate> effect = panel ? panel->getEffect() : nullptr;
    bool loaded = false;
    if (isPresetFile(id)) {
        try {
            loaded = effect && PresetFileIO::loadPlugin(effect.get(), kPresetEffectType, id);
        } catch (const std::exception& error) {
            // A damaged file must not end the queue it runs on.
            std::fprintf(stderr, "preset load failed: %s: %s\n", id.c_str(), error.what());
            showPresetError(kLoadFailedText, false, 0);
        }
        if (loaded) effect->setIsFactoryPreset(!isUserPresetFile(id));
    } else if (panel && panel->isHostedUnitView() && effect && typeid(*effect) == typeid(SNEffectAU)) {
        loaded = static_cast<SNEffectAU&>(*effect).loadFactoryPreset(id);
    }
    update();
    if (!panel) return;
    panel->update();
    if (loaded) panel->saveUndo();
}

// Saving and renaming

void EffectRackView::addPresetBtnPressed() {
    const int32_t target = getTargetId();
    if (target == 0) return;
    btnSavePreset_->setState(1);
    const bool hostedUnit = isAUXVisible();
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Save Effect Preset"));
    popup->setText("");
    popup->setTextfieldPlaceholder(platform::L("My Preset"));
    popup->setOkTextFieldBlock([this, target, hostedUnit](const std::string& text) {
        savePresetNamed(text, target, hostedUnit);
        btnSavePreset_->setState(0);
    });
    popup->setCancelBlock([this, target, hostedUnit] {
        btnSavePreset_->setState(0);
        if (hostedUnit) reopen(target);
    });
    PopupController::sharedInstance().showPopup(popup, false);
}

void EffectRackView::savePresetNamed(const std::string& text, int32_t targetId, bool hostedUnit) {
    const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
    const std::shared_ptr<SNEffectTemplate> effect = services_.getEffectWithTargetId(targetId);
    const int32_t reopenTarget = hostedUnit ? targetId : 0;
    if (name.empty() || !effect) {
        showPresetError(kSaveFailedText, true, reopenTarget);
        return;
    }
    fs::path path = getUserPresetPathForName(name, services_.getNameOfEffect(*effect));
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (FileManager::pathExists(path)) path = FileManager::getNextDuplicatePathOf(path);
    bool saved = false;
    try {
        saved = PresetFileIO::savePlugin(effect.get(), kPresetEffectType, path);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "preset save failed: %s: %s\n", path.c_str(), failure.what());
    }
    if (!saved) {
        showPresetError(kSaveFailedText, true, reopenTarget);
        return;
    }
    // The name of the file written, so that the new preset is the one flagged.
    effect->setPresetName(path.stem().string());
    effect->setIsPresetModified(false);
    effect->setIsFactoryPreset(false);
    if (hostedUnit) {
        reopen(targetId);
        return;
    }
    rebuildPresetList();
    update();
}

void EffectRackView::renamePresetBtnPressed() {
    const int32_t target = getTargetId();
    const fs::path file = selectedPresetFile();
    // Only the user's own presets can be renamed: a factory file stays where it is.
    if (target == 0 || !isUserPresetFile(file)) return;
    const bool hostedUnit = isAUXVisible();
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L("Rename Effect Preset"));
    popup->setText("");
    popup->setTextfieldText(file.stem().string());
    popup->setOkTextFieldBlock([this, file, target, hostedUnit](const std::string& text) {
        renamePresetFile(file, text, target, hostedUnit);
    });
    popup->setCancelBlock([this, target, hostedUnit] {
        if (hostedUnit) reopen(target);
    });
    PopupController::sharedInstance().showPopup(popup, false);
}

void EffectRackView::renamePresetFile(const fs::path& file, const std::string& text, int32_t targetId,
                                      bool hostedUnit) {
    const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
    const std::shared_ptr<SNEffectTemplate> effect = services_.getEffectWithTargetId(targetId);
    const int32_t reopenTarget = hostedUnit ? targetId : 0;
    fs::path to;
    if (!name.empty() && effect) to = getUserPresetPathForName(name, services_.getNameOfEffect(*effect));
    if (to.empty() || !FileManager::movePathToRenameIfExists(file, to, true)) {
        showPresetError(kRenameFailedText, true, reopenTarget);
        return;
    }
    effect->setPresetName(to.stem().string());
    if (hostedUnit)
        reopen(targetId);
    else
        rebuildPresetList();
}

// Deleting and sharing

void EffectRackView::deletePresetBtnPressed() {
    const int32_t target = getTargetId();
    if (target == 0) return;
    btnDeletePreset_->overrideState(1, kPresetPressedSeconds);
    const fs::path file = selectedPresetFile();
    bool moved = false;
    if (!file.empty()) {
        if (const std::shared_ptr<SNEffectTemplate> effect = getEffect()) effect->setPresetName("");
        fs::path to = FileManager::sharedInstance().trashDir() / file.filename();
        moved = FileManager::movePathToRenameIfExists(file, to, true);
        const double y = presetList_->position().y;
        rebuildPresetList();
        const double minY = presetList_->scrollMinPos().y, maxY = presetList_->scrollMaxPos().y;
        presetList_->scrollToPos({presetList_->position().x, std::clamp(y, minY, std::max(minY, maxY))}, 0);
        update();
    }
    if (!moved) showPresetError(kTrashFailedText, false, 0);
}

void EffectRackView::sharePresetBtnPressed() {
    const int32_t target = getTargetId();
    const fs::path file = selectedPresetFile();
    if (target == 0 || file.empty()) return;
    btnSharePreset_->setState(1);
    // The middle of the button's top edge, in screen points (y down).
    const platform::CGRect frame = btnSharePreset_->getAbsoluteFrame();
    const double scale = pixwell_.screenScale() > 0 ? pixwell_.screenScale() : 1;
    const platform::CGRect anchor{
        {(frame.origin.x + frame.size.width / 2) / scale,
         (pixwell_.screenSize().height - (frame.origin.y + frame.size.height)) / scale},
        {0, 0}};
    const auto present = [this, file, anchor] {
        platform::OpenInMenu::shared().present(
            file, anchor, [this] { documentInteractionControllerDidDismissOpenInMenu(); });
    };
    if (platform::isMainThread())
        present();
    else
        platform::DispatchQueue::main().async(present);
}

void EffectRackView::documentInteractionControllerDidDismissOpenInMenu() {
    btnSharePreset_->setState(0);
}

void EffectRackView::showPresetError(const std::string& text, bool delayed, int32_t reopenTargetId) {
    const auto show = [this, text, reopenTargetId] {
        auto popup = std::make_shared<PopupView>(pixwell_);
        popup->setTitle(platform::L("Error"));
        popup->setText(platform::L(text));
        popup->setIcon("popup_icon_error");
        popup->setOkBlock([this, reopenTargetId] { reopen(reopenTargetId); });
        PopupController::sharedInstance().showPopup(popup, false);
    };
    if (delayed)
        platform::DispatchQueue::global(platform::QueuePriority::Low)
            .after(platform::Seconds(kPresetErrorDelaySeconds), show);
    else
        show();
}

} // namespace tonaro
