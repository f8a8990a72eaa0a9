// The preset browser: its nodes, slide and drag, list touches, and the preset files.

#include "View/Effects/PresetBrowser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/RackBrowserParts.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using Cell = PWListRow::Cell;

constexpr uint32_t kBrowserButtonEntry = 0;
constexpr uint32_t kBrowserFolderIconEntry = 35, kBrowserIndentEntry = 36;
constexpr uint32_t kBrowserNameShiftEntry = 37, kBrowserIconColumnEntry = 38, kBrowserIconEntry = 39;
constexpr uint32_t kBrowserScrollbarEntry = 40, kBrowserHandleEntry = 41;
constexpr uint32_t kBrowserNameColumnEntry = 292, kBrowserEditColumnEntry = 293, kBrowserEditIconEntry = 294;
constexpr uint32_t kBrowserBgColor = 0x2D3940;
constexpr uint32_t kBrowserTextColor = 0xAEB2B4, kBrowserSelectedColor = 0x00334B;
constexpr float kBrowserDisabledAlpha = 0.5f;
/** The drag areas around the scroll bar, in scroll-bar widths. */
constexpr double kBrowserOpenAreaShift = 0.33 * 6, kBrowserOpenAreaWidth = 6,
                 kBrowserClosedAreaShift = 0.5 * 4, kBrowserClosedAreaWidth = 4;

constexpr double kBrowserPressedSeconds = 0.2;
constexpr const char* kBrowserLoadFailedText = "The preset could not be loaded.";

CGPoint browserMinus(CGPoint a, CGPoint b) {
    return {a.x - b.x, a.y - b.y};
}

bool isBrowserPresetFile(const fs::path& path) {
    return PresetBrowserActions::isPresetFile(path);
}

bool isBrowserUserPresetFile(const fs::path& path) {
    return PresetBrowserActions::isUserPresetFile(path);
}

std::string browserLowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

PresetBrowser::PresetBrowser(Pixwell& pixwell, PWNodeGroup& parent, uint16_t z, PresetBrowserClient& client,
                             Texts texts)
    : pixwell_(pixwell), constants_(GuiConstants::sharedInstance()), client_(client), texts_(texts),
      actions_(pixwell) {
    group_ = parent.addGroupAtZ(z);
    group_->setAlignment(0);
    group_->setPosition({-width(), 0});
    group_->setVisible(false);
    background_ = group_->addNodeWithBlankTextureAtZ(1);
    background_->setAlignment(0);
    background_->setColor(PWColor::colorWithHex(kBrowserBgColor));
    background_->setOpaque(true);
    const auto button = [&](const char* icon, const char* text) {
        PWButton* b = group_->addButtonAtZ(3, constants_.btnStyleBottom(), icon);
        b->setAlignment(0);
        b->setText(platform::L(text));
        return b;
    };
    btnSavePreset_ = button("btn_import_0", "SAVE");
    btnSharePreset_ = button("btn_share_0", "SHARE");
    btnDeletePreset_ = button("btn_trash_0", "DELETE");
    groupPresetList_ = group_->addGroupAtZ(2);
    groupPresetList_->setAlignment(0);
    groupPresetList_->setRenderOffScreenNodes(true);
    buildList();
    scrollbarBg_ = groupPresetList_->addNodeAtZ(2, std::string("scrollbar_bg"));
    scrollbarBg_->setAlignment(2);
    scrollbarBg_->setOpaque(true);
    scrollbarHandle_ = groupPresetList_->addNodeAtZ(3, std::string("scrollbar_handle"));
    scrollbarHandle_->setAlignment(2);
    scrollbarHandle_->setSize(constants_.getSize(kBrowserHandleEntry));
}

PresetBrowser::~PresetBrowser() {
    group_->finishAnimations();
}

void PresetBrowser::buildList() {
    PWTextureManager& textures = pixwell_.textureManager();
    const GuiConstants& c = constants_;
    presetList_ = groupPresetList_->addListAtZ(1);
    rackbrowser::styleList(*presetList_, textures, c);
    presetList_->setFoldersEnabled(true, float(c.getSize(kBrowserIndentEntry).width));
    presetList_->setFolderIconColumn(0, textures.addTextureNamed("trovary_icon_folder_0"),
                                     textures.addTextureNamed("trovary_icon_folder_1"));
    presetList_->setFolderNameColumnIndex(1);
    presetList_->setDefaultSortingColumn(1);
    const PWColor text = PWColor::colorWithHex(kBrowserTextColor);
    const PWColor selected = PWColor::colorWithHex(kBrowserSelectedColor);
    const PWColor disabled = PWColor::colorWithHex(kBrowserSelectedColor, kBrowserDisabledAlpha);
    const auto column = [&](int32_t type, float width, float contentX) {
        auto col = std::make_shared<PWListColumn>(&textures);
        col->setType(type);
        col->setWidth(width);
        col->setContentX(contentX);
        return col;
    };
    auto icons = column(PWListColumn::kIcon, float(c.getSize(kBrowserIconColumnEntry).width / 2),
                        float(c.getPoint(kBrowserIconColumnEntry).x));
    icons->setIconSize(c.getSize(kBrowserIconEntry));
    icons->setColor(text);
    icons->setColorSelected(selected);
    icons->setColorDisabled(disabled);
    icons->setFolderContentShiftX(0);
    icons->setFolderIconSize(c.getSize(kBrowserFolderIconEntry));
    presetList_->addColumn(icons);
    auto names = column(PWListColumn::kText, float(c.getSize(kBrowserNameColumnEntry).width),
                        float(c.getPoint(kBrowserNameColumnEntry).x));
    names->setAlignment(PWListColumn::kLeft);
    names->setTrimming(true);
    names->setFont(c.fontSmall());
    names->setColor(text);
    names->setColorSelected(selected);
    names->setColorDisabled(disabled);
    names->setFolderContentShiftX(float(c.getPoint(kBrowserNameShiftEntry).x));
    names->setFolderIconSize({0, 0});
    presetList_->addColumn(names);
    auto edit = column(PWListColumn::kIcon, float(c.getSize(kBrowserEditColumnEntry).width / 2),
                       float(c.getPoint(kBrowserEditColumnEntry).x));
    edit->setIconSize(c.getSize(kBrowserEditIconEntry));
    edit->setColor(PWColor::white(0));
    edit->setColorSelected(selected);
    edit->setColorDisabled(PWColor::white(0));
    presetList_->addColumn(edit);
}

// Layout, slide and drag

double PresetBrowser::width() const {
    return constants_.getSize(kWidthEntry).width;
}

double PresetBrowser::rightEdge() const {
    return std::max(group_->position().x + width(), 0.0);
}

void PresetBrowser::layout(double ownerHeight, double menuHeight, bool openAreaReachesMenu) {
    const double bw = width(), m = menuHeight;
    group_->setSize({bw, ownerHeight});
    group_->setPosition({group_->position().x, 0});
    background_->setSize({bw, ownerHeight - m});
    background_->setPosition({0, 0});
    const double w = bw / 3, h = constants_.getSize(kBrowserButtonEntry).height;
    double x = 0;
    for (PWButton* b : {btnSavePreset_, btnSharePreset_, btnDeletePreset_}) {
        b->setSize({w, h});
        b->setPosition({x, 0});
        x += w;
    }
    const platform::CGSize list{bw, ownerHeight - m - h};
    groupPresetList_->setSize(list);
    groupPresetList_->setPosition({0, h});
    const double barWidth = constants_.getSize(kBrowserScrollbarEntry).width;
    presetList_->setSize({list.width - barWidth, list.height});
    presetList_->setPosition({0, presetList_->position().y});
    presetList_->setClampingRect({{0, 0}, {list.width - barWidth, list.height}});
    scrollbarBg_->setSize({barWidth, list.height});
    scrollbarBg_->setPosition({list.width, 0});
    const CGRect bar = scrollbarBg_->frame();
    dragAreaOpen_ = {
        {bar.origin.x - kBrowserOpenAreaShift * bar.size.width, bar.origin.y},
        {kBrowserOpenAreaWidth * bar.size.width, bar.size.height + (openAreaReachesMenu ? m : 0)}};
    dragAreaClosed_ = {{bar.origin.x - kBrowserClosedAreaShift * bar.size.width, bar.origin.y},
                       {kBrowserClosedAreaWidth * bar.size.width, bar.size.height + m}};
    updateScrollbars();
}

bool PresetBrowser::isScrolling() const {
    return presetList_->scrolled() || listWasScrolling_.load();
}

void PresetBrowser::updateScrollbars() {
    rackbrowser::updateScrollbar(*presetList_, *groupPresetList_, *scrollbarBg_, *scrollbarHandle_,
                                 constants_);
}

void PresetBrowser::slideTo(double x, bool hideWhenFinished) {
    rackbrowser::slideTo(*group_, x, hideWhenFinished);
}

void PresetBrowser::toggle() {
    const bool open = !open_.load();
    open_.store(open);
    client_.browserToggled(open);
    slideTo(open ? 0 : -width(), !open);
}

bool PresetBrowser::openAfterDrag(bool wasOpen, double endX, double startX, double browserWidth) {
    return rackbrowser::openAfterDrag(wasOpen, endX, startX, browserWidth);
}

bool PresetBrowser::startsDrag(CGPoint p, const std::shared_ptr<PWListRow>& row) const {
    const bool open = open_.load();
    CGRect area = open ? dragAreaOpen_ : dragAreaClosed_;
    area.origin.x += group_->position().x;
    area.origin.y += group_->position().y;
    if (!platform::CGRectContainsPoint(area, p)) return false;
    if (open && p.y < group_->position().y + btnSharePreset_->size().height) return false;
    return !(open && row && row == presetList_->getSelectedRow());
}

bool PresetBrowser::inList(CGPoint p) const {
    CGRect f = groupPresetList_->frame();
    f.origin.x += group_->frame().origin.x;
    f.origin.y += group_->frame().origin.y;
    return group_->visible() && platform::CGRectContainsPoint(f, p);
}

CGPoint PresetBrowser::listPoint(CGPoint p) const {
    return browserMinus(browserMinus(p, group_->frame().origin), groupPresetList_->frame().origin);
}

bool PresetBrowser::touchBegan(CGPoint p) {
    listWasScrolling_.store(presetList_->velocity().y != 0);
    const std::shared_ptr<PWListRow> row = presetList_->getRowAtPoint(listPoint(p));
    if (startsDrag(p, row)) {
        dragging_ = true;
        scrollbarBg_->setTouched(true);
        if (!open_.load()) {
            group_->finishAnimations();
            group_->setVisible(true);
            group_->setPosition({rackbrowser::dragStartX(width()), 0});
            client_.browserMoved();
        }
        return true;
    }
    if (!inList(p)) return false;
    presetList_->touchBegan(listPoint(p));
    return true;
}

bool PresetBrowser::touchMoved(CGPoint p, CGPoint start, CGPoint previous) {
    if (dragging_) {
        group_->setPosition({rackbrowser::dragX(p.x, width()), 0});
        client_.browserMoved();
        return true;
    }
    if (!inList(p) || !inList(start)) return false;
    presetList_->touchMovedFrom(listPoint(previous), listPoint(p));
    return true;
}

bool PresetBrowser::touchEndedDrag(CGPoint p, CGPoint start) {
    if (!dragging_) return false;
    dragging_ = false;
    scrollbarBg_->setTouched(false);
    const bool wasOpen = open_.load();
    const bool open = openAfterDrag(wasOpen, p.x, start.x, width());
    if (open != wasOpen) {
        toggle();
        return true;
    }
    slideTo(open ? 0 : -width(), !open);
    client_.browserMoved();
    return true;
}

bool PresetBrowser::touchEndedInList(const PWTouch& touch, CGPoint p, CGPoint start) {
    if (!inList(p) || !inList(start)) return false;
    std::shared_ptr<PWListRow> row;
    const rackbrowser::ListTouchEnd end =
        rackbrowser::listTouchEnded(*presetList_, touch, listPoint(p), listWasScrolling_.load(), row);
    if (end != rackbrowser::ListTouchEnd::Row && end != rackbrowser::ListTouchEnd::Rename) return true;
    const bool editIcon = end == rackbrowser::ListTouchEnd::Rename;
    platform::DispatchQueue::global().async([this, row, editIcon] {
        if (editIcon)
            renamePresetBtnPressed();
        else
            presetListRowTapped(row);
    });
    return true;
}

bool PresetBrowser::buttonTouched(const std::function<bool(PWNode&)>& hit) {
    if (!open_.load()) return false;
    const auto enabled = [&](PWButton* b) { return b->visible() && b->state() != kStateDisabled && hit(*b); };
    if (enabled(btnSavePreset_))
        addPresetBtnPressed();
    else if (enabled(btnDeletePreset_))
        deletePresetBtnPressed();
    else if (enabled(btnSharePreset_))
        sharePresetBtnPressed();
    else
        return false;
    return true;
}

// The list

fs::path PresetBrowser::presetFolder(const std::string& effectName, const char* kind) const {
    return FileManager::sharedInstance().getEffectPath(effectName) / kind;
}

fs::path PresetBrowser::getUserPresetPathForName(const std::string& name,
                                                 const std::string& effectName) const {
    return PresetBrowserActions::userPresetPath(presetFolder(effectName, PresetBrowserActions::kUserFolder), name);
}

std::vector<fs::path> PresetBrowser::presetFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (isBrowserPresetFile(entry.path()) && !entry.path().stem().empty()) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return browserLowered(a.stem().string()) < browserLowered(b.stem().string());
    });
    return files;
}

std::shared_ptr<PWListRow> PresetBrowser::folderRow(const std::string& name, int32_t sortKey) const {
    auto row = std::make_shared<PWListRow>();
    row->setData({Cell(), Cell(platform::L(name)), Cell()});
    row->setSortData({sortKey, sortKey, sortKey});
    row->setFolder(true);
    row->setFolderOpened(true);
    return row;
}

std::shared_ptr<PWListRow> PresetBrowser::presetRow(const std::string& id, const std::string& name,
                                                    int32_t sortKey, const std::shared_ptr<PWListRow>& folder,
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

void PresetBrowser::rebuildPresetList() {
    PWThread& renderThread = pixwell_.renderThread();
    renderThread.setAllowRendering(false);
    renderThread.waitUntilAfterRendering();
    {
        std::lock_guard lock(rowsLock_);
        presetList_->deleteAllRows();
        if (client_.hasPresetTarget() && client_.presetsAvailable()) {
            addPresetRows();
            presetList_->sortAfterColumn(0, true);
            presetList_->setPosition({0, 0});
            presetList_->autoSetScrollMinMaxPos();
            flagCurrentPreset();
        }
    }
    renderThread.setAllowRendering(true);
    renderThread.setRequireRendering(true);
}

void PresetBrowser::addPresetRows() {
    const std::shared_ptr<PWListRow> factory = folderRow("Factory Presets", 0);
    presetList_->addRow(factory);
    const PresetBrowserClient::FactoryPresets presets = client_.factoryPresets();
    for (const PresetBrowserClient::FactoryPreset& preset : presets.rows)
        presetList_->addRow(presetRow(preset.id, preset.name, preset.sortKey, factory, false));
    const std::shared_ptr<PWListRow> user = folderRow("My Presets", presets.userFolderKey);
    presetList_->addRow(user);
    int32_t key = presets.userFolderKey;
    for (const fs::path& file : presetFilesIn(presetFolder(client_.presetEffectName(), PresetBrowserActions::kUserFolder)))
        presetList_->addRow(presetRow(file.string(), file.stem().string(), ++key, user, true));
}

void PresetBrowser::flagCurrentPreset() {
    if (client_.projectLoading()) return;
    std::lock_guard lock(rowsLock_);
    if (const std::shared_ptr<PWListRow> selected = presetList_->getSelectedRow())
        selected->setSelected(false);
    if (!client_.hasPresetTarget() || !client_.presetsAvailable()) return;
    const std::string name = client_.currentPresetName();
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

bool PresetBrowser::hasSelectedRow() const {
    return presetList_->getSelectedRow() != nullptr;
}

fs::path PresetBrowser::selectedPresetFile() const {
    const std::shared_ptr<PWListRow> row = presetList_->getSelectedRow();
    if (!row) return {};
    const PWListRow::Id id = row->rowId();
    const std::string* path = std::get_if<std::string>(&id);
    return path && isBrowserPresetFile(*path) ? fs::path(*path) : fs::path();
}

// Loading

void PresetBrowser::presetListRowTapped(const std::shared_ptr<PWListRow>& row) {
    if (!row) return;
    if (row->folder()) {
        {
            std::lock_guard lock(rowsLock_);
            row->setFolderOpened(!row->folderOpened());
            presetList_->autoSetScrollMinMaxPos();
        }
        updateScrollbars();
        return;
    }
    const PWListRow::Id id = row->rowId();
    if (const std::string* text = std::get_if<std::string>(&id)) loadPresetRow(*text);
}

void PresetBrowser::loadPresetRow(const std::string& id) {
    bool loaded = false;
    try {
        loaded = isBrowserPresetFile(id) ? client_.loadPresetFile(id, isBrowserUserPresetFile(id))
                                         : client_.loadFactoryPreset(id);
    } catch (const std::exception& error) {
        // A damaged file must not end the queue it runs on.
        std::fprintf(stderr, "preset load failed: %s: %s\n", id.c_str(), error.what());
        loaded = false;
        showPresetError(kBrowserLoadFailedText, false, {});
    }
    client_.presetLoaded(loaded);
}

// Saving and renaming

void PresetBrowser::addPresetBtnPressed() {
    if (!client_.hasPresetTarget()) return;
    btnSavePreset_->setState(1);
    const PresetBrowserClient::Return back = client_.returnAfterPopup();
    actions_.askForName(
        texts_.saveTitle, "My Preset", "",
        [this, back](const std::string& text) {
            savePresetNamed(text, back);
            btnSavePreset_->setState(0);
        },
        [this, back] {
            btnSavePreset_->setState(0);
            back();
        });
}

void PresetBrowser::savePresetNamed(const std::string& text, const PresetBrowserClient::Return& back) {
    const fs::path path =
        client_.hasPresetTarget()
            ? PresetBrowserActions::newPresetPath(
                  presetFolder(client_.presetEffectName(), PresetBrowserActions::kUserFolder), text)
            : fs::path();
    if (path.empty()) {
        showPresetError(PresetBrowserActions::kSaveFailedText, true, back);
        return;
    }
    bool saved = false;
    try {
        saved = client_.savePresetFile(path);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "preset save failed: %s: %s\n", path.c_str(), failure.what());
    }
    if (!saved) {
        showPresetError(PresetBrowserActions::kSaveFailedText, true, back);
        return;
    }
    // The name of the file written, so that the new preset is the one flagged.
    client_.presetNamed(path.stem().string(), true);
    if (back()) return;
    rebuildPresetList();
    client_.presetStateChanged();
}

void PresetBrowser::renamePresetBtnPressed() {
    const fs::path file = selectedPresetFile();
    // Only the user's own presets can be renamed: a factory file stays where it is.
    if (!client_.hasPresetTarget() || !isBrowserUserPresetFile(file)) return;
    const PresetBrowserClient::Return back = client_.returnAfterPopup();
    actions_.askForName(
        texts_.renameTitle, "", file.stem().string(),
        [this, file, back](const std::string& text) { renamePresetFile(file, text, back); }, [back] { back(); });
}

void PresetBrowser::renamePresetFile(const fs::path& file, const std::string& text,
                                     const PresetBrowserClient::Return& back) {
    const fs::path to =
        client_.hasPresetTarget()
            ? PresetBrowserActions::renamePresetFile(
                  file, presetFolder(client_.presetEffectName(), PresetBrowserActions::kUserFolder), text)
            : fs::path();
    if (to.empty()) {
        showPresetError(PresetBrowserActions::kRenameFailedText, true, back);
        return;
    }
    client_.presetNamed(to.stem().string(), false);
    if (!back()) rebuildPresetList();
}

// Deleting and sharing

void PresetBrowser::deletePresetBtnPressed() {
    if (!client_.hasPresetTarget()) return;
    btnDeletePreset_->overrideState(1, kBrowserPressedSeconds);
    const fs::path file = selectedPresetFile();
    bool moved = false;
    if (isBrowserUserPresetFile(file)) {
        client_.presetNamed("", false);
        moved = PresetBrowserActions::moveToTrash(file);
        const double y = presetList_->position().y;
        rebuildPresetList();
        PresetBrowserActions::scrollBack(*presetList_, y);
        client_.presetStateChanged();
    }
    if (!moved) showPresetError(PresetBrowserActions::kTrashFailedText, false, {});
}

void PresetBrowser::sharePresetBtnPressed() {
    const fs::path file = selectedPresetFile();
    if (!client_.hasPresetTarget() || file.empty()) return;
    btnSharePreset_->setState(1);
    actions_.share(file, *btnSharePreset_, [this] { documentInteractionControllerDidDismissOpenInMenu(); });
}

void PresetBrowser::documentInteractionControllerDidDismissOpenInMenu() {
    btnSharePreset_->setState(0);
}

void PresetBrowser::showPresetError(const std::string& text, bool delayed, PresetBrowserClient::Return back) {
    actions_.showError(text, delayed, [back] {
        if (back) back();
    });
}

} // namespace tonaro
