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
#include "platform/FileSystem.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;
using Cell = PWListRow::Cell;

// These entry numbers index the GuiConstants tables, and one entry can be read both as a size and
// as a point: the icon, name and edit column entries give a column's width through getSize and its
// content offset through getPoint, so changing such an entry moves both.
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


// Besides filtering folder contents, this test tells the two kinds of row id apart: loadPresetRow
// loads an id that passes as a file and hands any other id to the client as a factory preset.
bool isBrowserPresetFile(const fs::path& path) {
    return PresetBrowserActions::isPresetFile(path);
}

bool isBrowserUserPresetFile(const fs::path& path) {
    return PresetBrowserActions::isUserPresetFile(path);
}

// Works byte by byte on its own copy. The lambda takes an unsigned char because std::tolower is
// undefined for negative values, which a plain char may hold for bytes above 127. In the C locale
// such bytes stay as they are, so accented UTF-8 letters are not folded.
std::string browserLowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

// The browser starts closed: the group is parked one full width left of the parent's edge and made
// invisible. The group has to exist before Nodes::build can fill it, and the list before buildList
// can add its columns. No rows are added here; they come with rebuildPresetList.
PresetBrowser::PresetBrowser(Pixwell& pixwell, PWNodeGroup& parent, uint16_t z, PresetBrowserClient& client,
                             Texts texts)
    : pixwell_(pixwell), constants_(GuiConstants::sharedInstance()), client_(client), texts_(texts),
      actions_(pixwell) {
    group_ = parent.addGroupAtZ(z);
    group_->setAlignment(0);
    group_->setPosition({-width(), 0});
    group_->setVisible(false);
    nodes_ = Nodes::build(pixwell_, *group_, constants_);
    buildList();
}

// Stacks the parts by z: background 1, list group 2, buttons 3. Inside the list group the list
// lies at 1 and the scroll bar with its handle at 2 and 3, so the bar is drawn over the list.
// Sizes and positions mostly wait for layout().
PresetBrowser::Nodes PresetBrowser::Nodes::build(Pixwell& pixwell, PWNodeGroup& browser, const GuiConstants& constants) {
    Nodes n;
    n.background = browser.addNodeWithBlankTextureAtZ(1);
    n.background->setAlignment(0);
    n.background->setColor(PWColor::colorWithHex(kBrowserBgColor));
    n.background->setOpaque(true);
    const auto button = [&](const char* icon, const char* text) {
        PWButton* b = browser.addButtonAtZ(3, constants.btnStyleBottom(), icon);
        b->setAlignment(0);
        b->setText(platform::L(text));
        return b;
    };
    n.btnSavePreset = button("btn_import_0", "SAVE");
    n.btnSharePreset = button("btn_share_0", "SHARE");
    n.btnDeletePreset = button("btn_trash_0", "DELETE");
    n.listGroup = browser.addGroupAtZ(2);
    n.listGroup->setAlignment(0);
    n.listGroup->setRenderOffScreenNodes(true);
    n.list = n.listGroup->addListAtZ(1);
    rackbrowser::styleList(*n.list, pixwell.textureManager(), constants);
    n.list->setDefaultSortingColumn(1);
    n.scrollbarBg = n.listGroup->addNodeAtZ(2, std::string("scrollbar_bg"));
    n.scrollbarBg->setAlignment(2);
    n.scrollbarBg->setOpaque(true);
    n.scrollbarHandle = n.listGroup->addNodeAtZ(3, std::string("scrollbar_handle"));
    n.scrollbarHandle->setAlignment(2);
    n.scrollbarHandle->setSize(constants.getSize(kBrowserHandleEntry));
    return n;
}

// Example with width 300, height 500, listY 40 and a bar 20 wide: the buttons are 100 wide each at
// x 0, 100 and 200, the list group is 300 by 460 at y 40, the list is clipped to 280 by 460, and
// the bar is positioned at x 300.
void PresetBrowser::Nodes::layout(double width, double height, double listY, const GuiConstants& constants) const {
    background->setSize({width, height});
    background->setPosition({0, 0});
    const double w = width / 3, h = constants.getSize(kBrowserButtonEntry).height;
    double x = 0;
    for (PWButton* b : {btnSavePreset, btnSharePreset, btnDeletePreset}) {
        b->setSize({w, h});
        b->setPosition({x, 0});
        x += w;
    }
    const platform::CGSize group{width, height - listY};
    listGroup->setSize(group);
    listGroup->setPosition({0, listY});
    const double barWidth = constants.getSize(kBrowserScrollbarEntry).width;
    list->setSize({group.width - barWidth, group.height});
    // Only x is reset; y is the scroll offset, and keeping it lets a new layout leave the list
    // where the user scrolled it.
    list->setPosition({0, list->position().y});
    list->setClampingRect({{0, 0}, {group.width - barWidth, group.height}});
    scrollbarBg->setSize({barWidth, group.height});
    scrollbarBg->setPosition({group.width, 0});
}

PresetBrowser::~PresetBrowser() {
    // A slide may still be running on the group, so it is ended before the browser's members go.
    group_->finishAnimations();
}

// The order of addColumn calls is a contract: 0 is the icon, 1 the name, 2 the edit icon.
// folderRow and presetRow fill their cells in this order, the folder icon and name settings refer
// to columns 0 and 1, and flagCurrentPreset searches column 1.
void PresetBrowser::buildList() {
    PWTextureManager& textures = pixwell_.textureManager();
    const GuiConstants& c = constants_;
    nodes_.list->setFoldersEnabled(true, float(c.getSize(kBrowserIndentEntry).width));
    nodes_.list->setFolderIconColumn(0, textures.addTextureNamed("trovary_icon_folder_0"),
                                     textures.addTextureNamed("trovary_icon_folder_1"));
    nodes_.list->setFolderNameColumnIndex(1);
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
    nodes_.list->addColumn(icons);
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
    nodes_.list->addColumn(names);
    auto edit = column(PWListColumn::kIcon, float(c.getSize(kBrowserEditColumnEntry).width / 2),
                       float(c.getPoint(kBrowserEditColumnEntry).x));
    edit->setIconSize(c.getSize(kBrowserEditIconEntry));
    edit->setColor(PWColor::white(0));
    edit->setColorSelected(selected);
    edit->setColorDisabled(PWColor::white(0));
    nodes_.list->addColumn(edit);
}

// Layout, slide and drag

double PresetBrowser::width() const {
    return constants_.getSize(kWidthEntry).width;
}

// How far the browser reaches into its parent, for the owner to place its content beside it. With
// a width of 300, a group at x -300 gives 0, at -100 gives 200 and at 0 gives 300; a position
// further left is clamped to 0.
double PresetBrowser::rightEdge() const {
    return std::max(group_->position().x + width(), 0.0);
}

void PresetBrowser::layout(double ownerHeight, double menuHeight, bool openAreaReachesMenu) {
    const double bw = width(), m = menuHeight;
    group_->setSize({bw, ownerHeight});
    // The current x is kept, so a new layout does not disturb whether the browser is open, closed
    // or part way through a drag.
    group_->setPosition({group_->position().x, 0});
    nodes_.layout(bw, ownerHeight - m, constants_.getSize(kBrowserButtonEntry).height, constants_);
    // Both areas are stored without the group's position, which startsDrag adds at touch time.
    // Example: a bar 20 wide whose frame starts at x 280 gives an open area from 240.4 to 360.4
    // and a closed area from 240 to 320. With the group parked at -300 the closed area becomes -60
    // to 20, which leaves a strip of 20 at the left edge for pulling the browser in.
    const CGRect bar = nodes_.scrollbarBg->frame();
    dragAreaOpen_ = {
        {bar.origin.x - kBrowserOpenAreaShift * bar.size.width, bar.origin.y},
        {kBrowserOpenAreaWidth * bar.size.width, bar.size.height + (openAreaReachesMenu ? m : 0)}};
    dragAreaClosed_ = {{bar.origin.x - kBrowserClosedAreaShift * bar.size.width, bar.origin.y},
                       {kBrowserClosedAreaWidth * bar.size.width, bar.size.height + m}};
    updateScrollbars();
}

bool PresetBrowser::isScrolling() const {
    // The second flag holds whether the list was moving when the last touch began, and it keeps
    // that value until the next touchBegan.
    return nodes_.list->scrolled() || listWasScrolling_.load();
}

void PresetBrowser::updateScrollbars() {
    rackbrowser::updateScrollbar(*nodes_.list, *nodes_.listGroup, *nodes_.scrollbarBg, *nodes_.scrollbarHandle,
                                 constants_);
}

void PresetBrowser::slideTo(double x, bool hideWhenFinished) {
    rackbrowser::slideTo(*group_, x, hideWhenFinished);
}

void PresetBrowser::toggle() {
    const bool open = !open_.load();
    // The new state is stored before the client is told, so a client that updates its buttons in
    // browserToggled already reads it. The group is hidden only at the end of a slide out, not
    // before, or the movement could not be seen.
    open_.store(open);
    client_.browserToggled(open);
    slideTo(open ? 0 : -width(), !open);
}

bool PresetBrowser::openAfterDrag(bool wasOpen, double endX, double startX, double browserWidth) {
    return rackbrowser::openAfterDrag(wasOpen, endX, startX, browserWidth);
}

// Takes a point in the parent's coordinates. The drag area of an open browser overlaps the right
// end of the list, so two places are excluded there: the button strip, and the selected row, whose
// touches must reach the list for its edit icon to work. A closed browser has neither exception.
bool PresetBrowser::startsDrag(CGPoint p, const std::shared_ptr<PWListRow>& row) const {
    const bool open = open_.load();
    CGRect area = open ? dragAreaOpen_ : dragAreaClosed_;
    area.origin.x += group_->position().x;
    area.origin.y += group_->position().y;
    if (!platform::CGRectContainsPoint(area, p)) return false;
    if (open && p.y < group_->position().y + nodes_.btnSharePreset->size().height) return false;
    return !(open && row && row == nodes_.list->getSelectedRow());
}

// The visibility check matters because the group keeps its frame while hidden; without it an
// invisible list could take touches.
bool PresetBrowser::inList(CGPoint p) const {
    CGRect f = nodes_.listGroup->frame();
    f.origin.x += group_->frame().origin.x;
    f.origin.y += group_->frame().origin.y;
    return group_->visible() && platform::CGRectContainsPoint(f, p);
}

// Removes the group's origin, then the list group's. With the group at (0, 0) and the list group
// at (0, 40), the point (50, 120) becomes (50, 80).
CGPoint PresetBrowser::listPoint(CGPoint p) const {
    return platform::CGPointMinus(platform::CGPointMinus(p, group_->frame().origin), nodes_.listGroup->frame().origin);
}

bool PresetBrowser::touchBegan(CGPoint p) {
    // The velocity is read before the touch is passed to the list, because the touch may change
    // it. touchEndedInList later hands the result to listTouchEnded, so a touch on a moving list
    // can be told from a tap on a row.
    listWasScrolling_.store(nodes_.list->velocity().y != 0);
    const std::shared_ptr<PWListRow> row = nodes_.list->getRowAtPoint(listPoint(p));
    if (startsDrag(p, row)) {
        dragging_ = true;
        nodes_.scrollbarBg->setTouched(true);
        if (!open_.load()) {
            // A slide out may still be under way. It has to end before the group is shown and
            // placed, otherwise it would go on moving the group and hide it at its end.
            group_->finishAnimations();
            group_->setVisible(true);
            group_->setPosition({rackbrowser::dragStartX(width()), 0});
            client_.browserMoved();
        }
        return true;
    }
    if (!inList(p)) return false;
    nodes_.list->touchBegan(listPoint(p));
    return true;
}

bool PresetBrowser::touchMoved(CGPoint p, CGPoint start, CGPoint previous) {
    // Once a drag has begun it owns the touch wherever the finger goes. List scrolling, in
    // contrast, needs both the start and the current point inside the list.
    if (dragging_) {
        group_->setPosition({rackbrowser::dragX(p.x, width()), 0});
        client_.browserMoved();
        return true;
    }
    if (!inList(p) || !inList(start)) return false;
    nodes_.list->touchMovedFrom(listPoint(previous), listPoint(p));
    return true;
}

bool PresetBrowser::touchEndedDrag(CGPoint p, CGPoint start) {
    if (!dragging_) return false;
    dragging_ = false;
    nodes_.scrollbarBg->setTouched(false);
    const bool wasOpen = open_.load();
    const bool open = openAfterDrag(wasOpen, p.x, start.x, width());
    // toggle() flips the state, tells the client and slides. When the drag did not go far enough
    // to change the state, the group still stands where the finger left it, so it slides back to
    // its old edge and the client hears of the movement instead of a toggle.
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
        rackbrowser::listTouchEnded(*nodes_.list, touch, listPoint(p), listWasScrolling_.load(), row);
    // Other outcomes need no further work here, but the touch did belong to the list, so it still
    // counts as handled.
    if (end != rackbrowser::ListTouchEnd::Row && end != rackbrowser::ListTouchEnd::Rename) return true;
    // A rename or a folder changes only the browser: on the main thread, at its next turn. A
    // preset loads on a global queue.
    if (end == rackbrowser::ListTouchEnd::Rename)
        platform::DispatchQueue::main().async(life_.guarded([this] { renamePresetBtnPressed(); }));
    else if (row && row->folder())
        platform::DispatchQueue::main().async(life_.guarded([this, row] { presetListRowTapped(row); }));
    else
        platform::DispatchQueue::global().async([this, row] { presetListRowTapped(row); });
    return true;
}

// Returns whether a button took the touch. A closed browser takes none, and hidden or disabled
// buttons are passed over. At most one action runs, since the first hit in the order save, delete,
// share ends the search.
bool PresetBrowser::buttonTouched(const std::function<bool(PWNode&)>& hit) {
    if (!open_.load()) return false;
    const auto enabled = [&](PWButton* b) { return b->visible() && b->state() != kStateDisabled && hit(*b); };
    if (enabled(nodes_.btnSavePreset))
        addPresetBtnPressed();
    else if (enabled(nodes_.btnDeletePreset))
        deletePresetBtnPressed();
    else if (enabled(nodes_.btnSharePreset))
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
    // The error_code form makes a folder that does not exist, such as before the first save, yield
    // an empty list instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (isBrowserPresetFile(entry.path()) && !entry.path().stem().empty()) files.push_back(entry.path());
    // Directory order is unspecified, so the files are sorted by name without regard to case:
    // "alpha", "Bass", "pad". addPresetRows numbers them in this order, which makes it the order
    // in the list.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return browserLowered(a.stem().string()) < browserLowered(b.stem().string());
    });
    return files;
}

// A folder row gets no id, only a name and a key. The same key goes into each column's sort data,
// as in presetRow, so sorting by column 0 or by the default column 1 gives the same order.
std::shared_ptr<PWListRow> PresetBrowser::folderRow(const std::string& name, int32_t sortKey) const {
    auto row = std::make_shared<PWListRow>();
    row->setData({Cell(), Cell(platform::L(name)), Cell()});
    row->setSortData({sortKey, sortKey, sortKey});
    row->setFolder(true);
    row->setFolderOpened(true);
    return row;
}

// The id is what a tap acts on: the file's path for a user preset, or whatever id the client gave
// for a factory one. The name is only shown and matched by flagCurrentPreset.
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
    // Rendering is stopped and the current frame waited out before rows are deleted, so the render
    // thread does not walk rows that are going away. It must be allowed again at the end, also
    // when the list stays empty for want of a target.
    renderThread.setAllowRendering(false);
    renderThread.waitUntilAfterRendering();
    {
        std::lock_guard lock(rowsLock_);
        nodes_.list->deleteAllRows();
        if (client_.hasPresetTarget() && client_.presetsAvailable()) {
            addPresetRows();
            nodes_.list->sortAfterColumn(0, true);
            nodes_.list->setPosition({0, 0});
            nodes_.list->autoSetScrollMinMaxPos();
            // This call locks rowsLock_ again on the same thread, so the mutex has to be a
            // recursive one.
            flagCurrentPreset();
        }
    }
    renderThread.setAllowRendering(true);
    renderThread.setRequireRendering(true);
}

// The sort keys hold each folder and its presets together. With a userFolderKey of 10, "My
// Presets" gets 10 and its files 11, 12 and so on. The factory folder has 0, so the client's keys
// for factory rows should lie above 0 and below userFolderKey.
void PresetBrowser::addPresetRows() {
    const std::shared_ptr<PWListRow> factory = folderRow("Factory Presets", 0);
    nodes_.list->addRow(factory);
    const PresetBrowserClient::FactoryPresets presets = client_.factoryPresets();
    for (const PresetBrowserClient::FactoryPreset& preset : presets.rows)
        nodes_.list->addRow(presetRow(preset.id, preset.name, preset.sortKey, factory, false));
    const std::shared_ptr<PWListRow> user = folderRow("My Presets", presets.userFolderKey);
    nodes_.list->addRow(user);
    int32_t key = presets.userFolderKey;
    for (const fs::path& file : presetFilesIn(presetFolder(client_.presetEffectName(), PresetBrowserActions::kUserFolder)))
        nodes_.list->addRow(presetRow(file.string(), file.stem().string(), ++key, user, true));
}

void PresetBrowser::flagCurrentPreset() {
    // While a project loads the selection is left as it is. Past this point the old selection is
    // cleared first, so a missing target or an empty or unknown name ends with no row selected.
    if (client_.projectLoading()) return;
    std::lock_guard lock(rowsLock_);
    if (const std::shared_ptr<PWListRow> selected = nodes_.list->getSelectedRow())
        selected->setSelected(false);
    if (!client_.hasPresetTarget() || !client_.presetsAvailable()) return;
    const std::string name = client_.currentPresetName();
    if (name.empty()) return;
    // The match is by shown name alone; if several rows carry the name, the first one returned is
    // flagged.
    const std::vector<std::shared_ptr<PWListRow>> rows = nodes_.list->getRowsWithData(Cell(name), 1);
    if (rows.empty()) return;
    const std::shared_ptr<PWListRow>& row = rows.front();
    row->setSelected(true);
    // The row's closed parent folders are opened first, since this changes the height of the list.
    // The scroll limits are then recomputed, and only after that can scrollToRow aim correctly.
    for (PWListRow* folder = row->parentFolder().get(); folder; folder = folder->parentFolder().get())
        if (!folder->folderOpened()) folder->setFolderOpened(true);
    nodes_.list->autoSetScrollMinMaxPos();
    const int32_t index = nodes_.list->getIndexOfRow(row.get());
    // A negative index means the row was not found; cast to uint32_t, -1 would become 4294967295.
    if (index >= 0) nodes_.list->scrollToRow(uint32_t(index));
    pixwell_.renderThread().setRequireRendering(true);
}

bool PresetBrowser::hasSelectedRow() const {
    return nodes_.list->getSelectedRow() != nullptr;
}

// Returns an empty path when nothing is selected or the id is not a preset file's path. A factory
// preset that is a file does come back, which suits sharing; renaming and deleting therefore also
// test for a user file.
fs::path PresetBrowser::selectedPresetFile() const {
    const std::shared_ptr<PWListRow> row = nodes_.list->getSelectedRow();
    if (!row) return {};
    // The id is held in a local because the pointer from std::get_if points into it.
    const PWListRow::Id id = row->rowId();
    const std::string* path = std::get_if<std::string>(&id);
    return path && isBrowserPresetFile(*path) ? fs::path(*path) : fs::path();
}

// Loading

void PresetBrowser::presetListRowTapped(const std::shared_ptr<PWListRow>& row) {
    if (!row) return;
    if (row->folder()) {
        {
            // Rows may be rebuilt on another thread while this one opens a folder, so both changes
            // are made under the lock.
            std::lock_guard lock(rowsLock_);
            row->setFolderOpened(!row->folderOpened());
            nodes_.list->autoSetScrollMinMaxPos();
        }
        updateScrollbars();
        return;
    }
    const PWListRow::Id id = row->rowId();
    if (const std::string* text = std::get_if<std::string>(&id)) loadPresetRow(*text);
}

// Separates two kinds of failure: when the client returns false, only presetLoaded(false) follows,
// while an exception also brings up the error popup. It may run on a global queue, so the outcome
// is gathered here and shown on the main thread.
void PresetBrowser::loadPresetRow(const std::string& id) {
    bool loaded = false;
    bool damaged = false;
    try {
        loaded = isBrowserPresetFile(id) ? client_.loadPresetFile(id, isBrowserUserPresetFile(id))
                                         : client_.loadFactoryPreset(id);
    } catch (const std::exception& error) {
        // A damaged file must not end the queue it runs on.
        std::fprintf(stderr, "preset load failed: %s: %s\n", id.c_str(), error.what());
        loaded = false;
        damaged = true;
    }
    // The views show the outcome on the main thread, which owns them.
    const auto showOutcome = [this, loaded, damaged] {
        if (damaged) showPresetError(kBrowserLoadFailedText, false, {});
        client_.presetLoaded(loaded);
    };
    if (platform::isMainThread())
        showOutcome();
    else
        platform::DispatchQueue::main().async(life_.guarded(showOutcome));
}

// Saving and renaming

void PresetBrowser::addPresetBtnPressed() {
    if (!client_.hasPresetTarget()) return;
    // The button stays pressed while the name popup is open; both the confirm and the cancel
    // callback must release it.
    nodes_.btnSavePreset->setState(1);
    // Taken before the popup opens and passed along, so that whichever step comes last, a cancel,
    // a finished save or a closed error message, can lead back to where the user was.
    const PresetBrowserClient::Return back = client_.returnAfterPopup();
    actions_.askForName(
        texts_.saveTitle, "My Preset", "",
        [this, back](const std::string& text) {
            savePresetNamed(text, back);
            nodes_.btnSavePreset->setState(0);
        },
        [this, back] {
            nodes_.btnSavePreset->setState(0);
            back();
        });
}

void PresetBrowser::savePresetNamed(const std::string& text, const PresetBrowserClient::Return& back) {
    // The target is checked again because the effect may have been removed while the popup was
    // open. That case ends in the same empty path and message as a name that yields no path.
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
    // Clears what an earlier write left behind, so that lastWriteError() below speaks of this save
    // only.
    platform::fs::clearWriteError();
    try {
        saved = client_.savePresetFile(path);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "preset save failed: %s: %s\n", path.c_str(), failure.what());
    }
    if (!saved) {
        showPresetError(PresetBrowserActions::saveFailedText(platform::fs::lastWriteError()), true, back);
        return;
    }
    // The name of the file written, so that the new preset is the one flagged.
    client_.presetNamed(path.stem().string(), true);
    // When back() returns true, the list is not rebuilt here and no state change is announced.
    if (back()) return;
    rebuildPresetList();
    client_.presetStateChanged();
}

void PresetBrowser::renamePresetBtnPressed() {
    // The file is fixed before the popup opens; a selection that changes meanwhile does not alter
    // which file is renamed.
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
    // The client learns the new name before the list is rebuilt, because the rebuild flags the row
    // that carries the client's current name.
    client_.presetNamed(to.stem().string(), false);
    if (!back()) rebuildPresetList();
}

// Deleting and sharing

void PresetBrowser::deletePresetBtnPressed() {
    if (!client_.hasPresetTarget()) return;
    nodes_.btnDeletePreset->overrideState(1, kBrowserPressedSeconds);
    const fs::path file = selectedPresetFile();
    bool moved = false;
    if (isBrowserUserPresetFile(file)) {
        // The current name is cleared before the rebuild, so that flagCurrentPreset selects no row
        // and does not scroll to one.
        client_.presetNamed("", false);
        moved = PresetBrowserActions::moveToTrash(file);
        // rebuildPresetList puts the list back to the top, so the scroll position is remembered
        // here and restored afterwards.
        const double y = nodes_.list->position().y;
        rebuildPresetList();
        PresetBrowserActions::scrollBack(*nodes_.list, y);
        client_.presetStateChanged();
    }
    // Also reached with nothing or a factory preset selected: moved is then still false and the
    // message appears.
    if (!moved) showPresetError(PresetBrowserActions::kTrashFailedText, false, {});
}

void PresetBrowser::sharePresetBtnPressed() {
    // Any selected preset file can be shared, a factory one too, since sharing leaves the file in
    // place. The button stays pressed until the dismiss callback resets it.
    const fs::path file = selectedPresetFile();
    if (!client_.hasPresetTarget() || file.empty()) return;
    nodes_.btnSharePreset->setState(1);
    actions_.share(file, *nodes_.btnSharePreset, [this] { documentInteractionControllerDidDismissOpenInMenu(); });
}

void PresetBrowser::documentInteractionControllerDidDismissOpenInMenu() {
    nodes_.btnSharePreset->setState(0);
}

// The callback may be empty, as deletePresetBtnPressed passes it, hence the check before the call.
// The lambda keeps its own copy because it runs after this method has returned.
void PresetBrowser::showPresetError(const std::string& text, bool delayed, PresetBrowserClient::Return back) {
    actions_.showError(text, delayed, [back] {
        if (back) back();
    });
}

} // namespace tonaro
