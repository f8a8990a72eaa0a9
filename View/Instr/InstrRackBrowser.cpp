// The instrument rack's browser: the tree folder's list, its taps, stepping through the
// instruments, and the rack's touch routing.

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/InterAppAudioLoader.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "View/Effects/RackBrowserParts.h"
#include "View/Instr/AUInstrView.h"
#include "View/Instr/InstrRackView.h"
#include "View/Instr/RetroRigsView.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using Cell = PWListRow::Cell;

// These numbers are indexes handed to getSize and getPoint of GuiConstants, not measures
// themselves, so changing one makes the layout read a different entry.
constexpr uint32_t kButtonEntry = 0, kFolderIconEntry = 35;
constexpr uint32_t kEditColumnEntry = 293, kEditIconEntry = 294, kDividerEntry = 297;
constexpr uint32_t kIconColumnEntry = 299, kIconEntry = 300, kNameColumnEntry = 301;
constexpr uint32_t kTextColor = 0xAEB2B4, kSelectedColor = 0x00334B;
constexpr float kDisabledAlpha = 0.5f;
// Values compared with an item's type(). kUnitType marks a hosted unit's folders as well as its
// presets, so a handler has to ask isFolder() first, as instrListTreeItemTapped does.
constexpr int32_t kUnitType = 4, kInterAppType = 3;
// An item identifier, not a type: tapping an item without a path that carries it creates a new
// sampler instrument.
constexpr uint32_t kNewSamplerInstrId = 100000;
// Sort key of rows and cells without a place of their own. As the largest int32_t it compares
// above the child indexes that the other rows use.
constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
constexpr const char* kUserFolder = "User";


// Trailing slashes are dropped before the last four characters are compared, so "Pad/User//"
// passes. A missing path fails, and so does one shorter than four characters; without that size
// test the offset p.size() - 4 would wrap around.
bool endsWithUser(const std::optional<std::string>& path) {
    if (!path) return false;
    std::string p = *path;
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p.size() >= 4 && p.compare(p.size() - 4, 4, kUserFolder) == 0;
}

} // namespace

// The view reaches the instrument library through this set of functions, which lets
// setLibraryForTesting exchange them together. The sonnery pointer is captured as it is and must
// outlive the returned functions; null means the shared engine, looked up at the time of the call.
InstrRackView::Library InstrRackView::sharedLibrary(Sonnery* sonnery) {
    Library l;
    l.rootFolder = [] { return InstrLibrary::sharedInstance().getTreeRootFolder(); };
    l.itemForInstr = [](const Instrument* instr, const std::shared_ptr<InstrTreeItem>& folder) {
        return InstrLibrary::sharedInstance().getInstrTreeItemForInstr(instr, folder);
    };
    l.createUnitInstr = [sonnery](uint32_t blueprintId, MidiTrack* track) -> std::shared_ptr<Instrument> {
        Sonnery& engine = sonnery ? *sonnery : Sonnery::sharedInstance();
        // Without a unit host, or without a blueprint of that id, the function returns null, and
        // tapFolder then leaves the track's instrument alone.
        const auto blueprint = engine.audioUnitExt() ? engine.audioUnitExt()->getBlueprintNodeWithId(blueprintId) : nullptr;
        return blueprint ? InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(blueprint, track) : nullptr;
    };
    l.selectInstrAtPath = [](const std::string& path) { Project::sharedInstance().selectInstrAtPath(path); };
    l.selectInstr = [](const std::shared_ptr<Instrument>& instr) { Project::sharedInstance().selectInstr(instr); };
    l.updateUserPresets = [](const SNAudioUnitExtNode& node, bool notify) {
        InstrLibrary::sharedInstance().updateAuxUserPresets(node, notify);
    };
    return l;
}

// The functions are replaced before the root is asked for, so that the rebuilt list comes from the
// new tree. The given rootFolder must be callable, since it is called without a test.
void InstrRackView::setLibraryForTesting(Library library) {
    library_ = std::move(library);
    setCurrentTreeFolder(library_.rootFolder());
    rebuildInstrList();
}

// Nodes

void InstrRackView::buildBrowser() {
    // The group starts hidden and one browser width to the left, which is also the place where
    // endBrowserDrag puts a closed browser back. Sizes are not set here but in placeBrowser.
    groupBrowser_ = rootGroup()->addGroupAtZ(3);
    groupBrowser_->setAlignment(0);
    groupBrowser_->setPosition({-browserWidth(), 0});
    groupBrowser_->setVisible(false);
    browserMenuBg_ = groupBrowser_->addNodeAtZ(3, std::string("menu_bg2"));
    browserMenuBg_->setAlignment(6);
    browserMenuBg_->setOpaque(true);
    browserMenuDivider_ = groupBrowser_->addNodeWithBlankTextureAtZ(4);
    browserMenuDivider_->setAlignment(2);
    browserMenuDivider_->setColor(PWColor::black());
    browserMenuDivider_->setOpaque(true);
    backButton_ = groupBrowser_->addNodeAtZ(4, std::string("btn_play_0"));
    backButton_->setAlignment(4);
    // The negative x scale mirrors the play image, which turns it into an arrow for going back.
    backButton_->setScale({-1, 1});
    backButton_->setVisible(false);
    backButtonLabel_ = groupBrowser_->addLabelAtZ(5, constants_.fontSmall());
    backButtonLabel_->setAlignment(1);
    backButtonLabel_->setTextAlignment(1);
    backButtonLabel_->setColor(PWColor::colorWithHex(kTextColor));
    backButtonLabel_->setTrimming(true);
    backButtonLabel_->setVisible(false);
    browserNodes_ = PresetBrowser::Nodes::build(pixwell_, *groupBrowser_, constants_);
    // Only a hosted unit's user folder shows them.
    for (PWButton* b : {browserNodes_.btnSavePreset, browserNodes_.btnSharePreset, browserNodes_.btnDeletePreset}) b->setVisible(false);
}

// The column order is a contract with the rest of the class: icon, name, then edit icon if
// editable. rebuildRows fills its cells in the same order, and flagCurrentInstrChangeFolder
// searches column 1 for names. With lightSelection the icons stay white in a selected row instead
// of taking the selection colour.
void InstrRackView::buildColumns(bool editable, bool lightSelection) {
    PWTextureManager& textures = pixwell_.textureManager();
    const GuiConstants& c = constants_;
    const PWColor text = PWColor::colorWithHex(kTextColor), selected = PWColor::colorWithHex(kSelectedColor);
    const PWColor disabled = PWColor::colorWithHex(kSelectedColor, kDisabledAlpha);
    browserNodes_.list->deleteAllColumns();
    const auto column = [&](int32_t type, double width, double contentX) {
        auto col = std::make_shared<PWListColumn>(&textures);
        col->setType(type);
        col->setWidth(float(width));
        col->setContentX(float(contentX));
        return col;
    };
    auto icons = column(PWListColumn::kIcon, c.getSize(kIconColumnEntry).width, c.getPoint(kIconColumnEntry).x);
    icons->setIconSize(c.getSize(kIconEntry));
    icons->setColor(PWColor::white());
    icons->setColorSelected(lightSelection ? PWColor::white() : selected);
    icons->setColorDisabled(disabled);
    icons->setFolderIconSize(c.getSize(kFolderIconEntry));
    icons->setFolderContentShiftX(0);
    browserNodes_.list->addColumn(icons);
    // The names take what the icon columns leave, so that the edit icon lies inside the list.
    const double editWidth = c.getSize(kEditColumnEntry).width / 2;
    // For a list 300 wide, an icon column of 40 and an edit entry of 60, the edit column gets 30
    // and the names 300 - 40 - 30 = 230; in a folder that is not editable they get 260.
    const double nameWidth =
        browserNodes_.list->size().width - c.getSize(kIconColumnEntry).width - (editable ? editWidth : 0);
    auto names = column(PWListColumn::kText, nameWidth, c.getPoint(kNameColumnEntry).x);
    names->setAlignment(PWListColumn::kLeft);
    names->setTrimming(true);
    names->setFont(c.fontSmall());
    names->setColor(text);
    names->setColorSelected(selected);
    names->setColorDisabled(disabled);
    browserNodes_.list->addColumn(names);
    if (!editable) return;
    // The edit icon takes the selection colour in the selected row, while ordinary and disabled
    // rows give it white(0).
    auto edit = column(PWListColumn::kIcon, editWidth, c.getPoint(kEditColumnEntry).x);
    edit->setIconSize(c.getSize(kEditIconEntry));
    edit->setColor(PWColor::white(0));
    edit->setColorSelected(selected);
    edit->setColorDisabled(PWColor::white(0));
    browserNodes_.list->addColumn(edit);
}

// Lays out the browser for a rack of the given size. It reads instrListEditable_ to make room for
// the preset buttons, so rebuildInstrList must store that flag before calling it.
void InstrRackView::placeBrowser(const CGSize& rack) {
    const double bw = browserWidth(), m = menuHeight();
    groupBrowser_->setSize({bw, rack.height});
    // The x is kept because it tells whether the browser is open, closed or on its way; a new
    // layout must not move it.
    groupBrowser_->setPosition({groupBrowser_->position().x, 0});
    browserMenuBg_->setSize({bw, m});
    browserMenuBg_->setPosition({0, rack.height});
    // Read after the background has its size and position, since the divider, the back button, its
    // label and its touch area are all placed from this frame.
    const CGRect menu = browserMenuBg_->frame();
    browserMenuDivider_->setSize({constants_.getSize(kDividerEntry).width, m});
    browserMenuDivider_->setPosition({bw, menu.origin.y});
    backButton_->setSize({0.7 * m, 0.7 * m});
    backButton_->setPosition({0.3 * m, std::ceil(menu.origin.y + 0.51 * m)});
    backButtonLabel_->setSize({bw - backButton_->size().width, double(constants_.fontSmall()->size())});
    backButtonLabel_->setPosition({std::nearbyint(bw * 0.5), std::nearbyint(menu.origin.y + 0.32 * m)});
    // The touch area is the left 30 percent of the menu bar, wider than the arrow: 90 for a
    // browser of 300. It is in browser-group coordinates, which is why touchEnded converts with
    // browserPoint.
    backButtonTouchRect_ = {menu.origin, {0.3 * menu.size.width, menu.size.height}};
    // The list makes room for the buttons in an editable folder.
    const double listY = instrListEditable_.load() ? constants_.getSize(kButtonEntry).height : 0;
    browserNodes_.layout(bw, rack.height - m, listY, constants_);
    // The areas of the drag gesture, around the scroll bar (browser-group coordinates).
    const CGRect bar = browserNodes_.scrollbarBg->frame();
    // The bar's frame is relative to the list group, so the group's position is added to bring it
    // into browser-group coordinates.
    const CGRect bb{{bar.origin.x + browserNodes_.listGroup->position().x, bar.origin.y + browserNodes_.listGroup->position().y}, bar.size};
    browserGestureTouchRectOpen_ = {{bb.origin.x - 1.98 * bb.size.width, bb.origin.y},
                                    {6 * bb.size.width, bb.size.height}};
    // With a browser 300 wide and a bar at x 290 that is 10 wide, this area runs from 270 to 310.
    // While the closed group lies at -300 that is -30 to 10 in the rack, so a strip at the rack's
    // left edge can pull the browser out. The added m extends its height by that of the menu bar.
    browserGestureTouchRectClosed_ = {{bb.origin.x - 2 * bb.size.width, bb.origin.y},
                                      {4 * bb.size.width, bb.size.height + m}};
}

// Two sources count: the list's own scrolled state, and the flag that touchBegan sets when the
// list was still moving as the finger came down. That flag keeps its value until the next
// touchBegan.
bool InstrRackView::isScrolling() const {
    return browserNodes_.list->scrolled() || instrListScrolled_.load();
}

void InstrRackView::updateScrollbars() {
    rackbrowser::updateScrollbar(*browserNodes_.list, *browserNodes_.listGroup, *browserNodes_.scrollbarBg, *browserNodes_.scrollbarHandle, constants_);
}

// Sharing and deleting need a selected row, so both buttons are disabled without one, and
// touchEnded ignores a disabled button. In other folders the buttons are hidden and need no state.
void InstrRackView::update() {
    if (!instrListEditable_.load()) return;
    const uint16_t state = browserNodes_.list->getSelectedRow() ? 0 : kStateDisabled;
    browserNodes_.btnSharePreset->setState(state);
    browserNodes_.btnDeletePreset->setState(state);
}

// The list

std::shared_ptr<InstrTreeItem> InstrRackView::currentTreeFolder() const {
    std::lock_guard guard(rackLock_);
    return currentTreeFolder_;
}

// Changes the folder alone. The rows still belong to the old one until rebuildInstrList runs, so
// callers follow it with a rebuild or with flagging. It takes rackLock_ itself.
void InstrRackView::setCurrentTreeFolder(std::shared_ptr<InstrTreeItem> folder) {
    std::lock_guard guard(rackLock_);
    currentTreeFolder_ = std::move(folder);
}

// Finds the tree item through the row's id, which is an index into rowItems_. A null row, an id
// that is not an integer and an index outside the present items give null. The lock matters
// because a row tap arrives here on a global queue while the main thread may be rebuilding the
// items.
std::shared_ptr<InstrTreeItem> InstrRackView::itemOfRow(const PWListRow* row) const {
    if (!row) return nullptr;
    const PWListRow::Id id = row->rowId();
    const int64_t* index = std::get_if<int64_t>(&id);
    std::lock_guard guard(rackLock_);
    return index && *index >= 0 && size_t(*index) < rowItems_.size() ? rowItems_[size_t(*index)] : nullptr;
}

// Rebuilds buttons, columns and rows from the current folder. Rendering is switched off and a
// running pass waited for first, so that no frame is drawn from half-changed nodes. A null folder
// gives an empty list, after which the flagging below may set the root folder and rebuild once
// more.
void InstrRackView::rebuildInstrList() {
    PWThread& thread = pixwell_.renderThread();
    thread.setAllowRendering(false);
    thread.waitUntilAfterRendering();
    {
        std::lock_guard guard(rackLock_);
        const std::shared_ptr<InstrTreeItem> folder = currentTreeFolder_;
        // Three conditions make a folder editable: it exists, it belongs to a hosted unit, and its
        // path ends in "User". The unit's other folders show the same kind of items but without
        // the preset buttons.
        const bool editable = folder && folder->type() == kUnitType && endsWithUser(folder->path());
        const bool wasEditable = instrListEditable_.exchange(editable);
        const bool hasParent = folder && folder->parent();
        backButton_->setVisible(hasParent);
        backButtonLabel_->setVisible(hasParent);
        if (hasParent) backButtonLabel_->setText(folder->name());
        for (PWButton* b : {browserNodes_.btnSavePreset, browserNodes_.btnSharePreset, browserNodes_.btnDeletePreset}) b->setVisible(editable);
        // The list's place depends only on whether the button row is there, so moving between two
        // folders of the same kind needs no new layout here.
        if (editable != wasEditable) placeBrowser(rootGroup()->size());
        buildColumns(editable, folder && (folder->type() == kInterAppType || folder->type() == kUnitType));
        // Rows and rowItems_ are emptied together, because the row ids are indexes that start
        // again at 0.
        browserNodes_.list->deleteAllRows();
        rowItems_.clear();
        if (folder) rebuildRows(*folder, editable);
        browserNodes_.list->sortAfterColumn(0, true);
        browserNodes_.list->setPosition({0, 0});
        browserNodes_.list->autoSetScrollMinMaxPos();
    }
    // Called after the block has released rackLock_, since it takes the lock itself. Passing false
    // keeps the folder just built; true could switch to the instrument's own folder and undo the
    // user's navigation.
    flagCurrentInstrChangeFolder(false);
    thread.setAllowRendering(true);
    thread.setRequireRendering(true);
    setFrame(rootGroup()->frame());
    update();
}

// Adds one row per child and one entry in rowItems_. The caller must hold rackLock_ and have
// emptied both.
void InstrRackView::rebuildRows(InstrTreeItem& folder, bool editable) {
    PWTextureManager& textures = pixwell_.textureManager();
    const std::shared_ptr<PWTexture> editIcon = editable ? textures.addTextureNamed("trovary_icon_edit") : nullptr;
    int32_t i = 0;
    for (const std::shared_ptr<InstrTreeItem>& item : folder.children()) {
        auto row = std::make_shared<PWListRow>();
        // The id is taken before the push, so it equals the index of the item pushed next. Sorting
        // the list afterwards changes the order of the rows but not their ids, and itemOfRow still
        // finds the right item.
        row->setRowId(int64_t(rowItems_.size()));
        rowItems_.push_back(item);
        std::vector<Cell> data{item->icon().empty() ? Cell() : Cell(textures.addTextureNamed(item->icon())),
                               Cell(item->name())};
        // Children with iconSorting() keep their tree order through their index, the others share
        // the largest key. If of three children only the second lacks it, the keys are 0, kLast
        // and 2.
        const int32_t k = item->iconSorting() ? i : kLast;
        std::vector<int32_t> sort{k, kLast};
        if (editable) {
            data.emplace_back(editIcon);
            // Each cell gets a sort key of its own, so the edit cell needs one too.
            sort.push_back(kLast);
        }
        row->setData(std::move(data));
        row->setSortData(std::move(sort));
        browserNodes_.list->addRow(row);
        ++i;
    }
}

// The old folder belongs to a tree that has changed, so it is let go. With no current folder,
// flagCurrentInstrChangeFolder begins again at the library's present root.
void InstrRackView::instrTreeChanged() {
    setCurrentTreeFolder(nullptr);
    flagCurrentInstrAndChangeFolder();
}

// The current folder stays; its children are read again and the selection is set anew.
void InstrRackView::instrTreeFolderChanged() {
    rebuildInstrList();
}

void InstrRackView::showFolder(std::shared_ptr<InstrTreeItem> folder) {
    setCurrentTreeFolder(std::move(folder));
    rebuildInstrList();
}

// Moves the selection to the given row, or clears it for null. A row that is already selected is
// left alone, so that repeated flagging does not scroll the list away from where the user has
// moved it.
void InstrRackView::markRow(const std::shared_ptr<PWListRow>& row) {
    const std::shared_ptr<PWListRow> old = browserNodes_.list->getSelectedRow();
    if (!row) {
        if (old) old->setSelected(false);
        return;
    }
    if (row == old) return;
    if (old) old->setSelected(false);
    row->setSelected(true);
    const int32_t index = browserNodes_.list->getIndexOfRow(row.get());
    if (index >= 0) browserNodes_.list->scrollToRow(uint32_t(index));
}

// Marks the row of the selected track's instrument. If the instrument lies in another folder,
// changeFolder decides between going there and marking a row of the same name in the folder shown.
// An instrument without an item clears the selection.
void InstrRackView::flagCurrentInstrChangeFolder(bool changeFolder) {
    Project& project = Project::sharedInstance();
    if (project.loading()) return;
    std::unique_lock lock(rackLock_);
    const std::shared_ptr<MidiTrack> track = project.song().selectedMidiTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    const std::shared_ptr<InstrTreeItem> item = library_.itemForInstr(instr.get(), nullptr);
    const std::shared_ptr<InstrTreeItem> folder = currentTreeFolder_;
    std::shared_ptr<PWListRow> row;
    if (!folder) {
        // A library without a tree yet leaves the list empty.
        currentTreeFolder_ = library_.rootFolder();
        if (!currentTreeFolder_) return;
        // rebuildInstrList takes rackLock_ itself, so it is released first. The rebuild also calls
        // this method again, now with a folder set, and that inner call marks the row; nothing is
        // left to do here.
        lock.unlock();
        rebuildInstrList();
        return;
    }
    // Items are compared by pointer, so the row found is the instrument's own even if another
    // child has the same name.
    if (item && item->parent() == folder.get()) {
        for (size_t i = 0; i < rowItems_.size() && !row; ++i)
            if (rowItems_[i] == item) row = browserNodes_.list->getRowWithId(int64_t(i));
    } else if (item && item->parent()) {
        if (changeFolder) {
            // parent() gives a plain pointer, but the current folder is held as a shared_ptr. The
            // owning pointer is therefore looked up among the grandparent's children; a parent
            // without a parent of its own is taken to be the root.
            std::shared_ptr<InstrTreeItem> parent;
            if (InstrTreeItem* grand = item->parent()->parent())
                for (const auto& child : grand->children())
                    if (child.get() == item->parent()) parent = child;
            if (!parent) parent = library_.rootFolder();
            currentTreeFolder_ = parent;
            lock.unlock();
            rebuildInstrList();
            return;
        }
        const auto rows = browserNodes_.list->getRowsWithData(Cell(item->name()), 1);
        if (!rows.empty()) row = rows.front();
    }
    markRow(row);
    pixwell_.renderThread().setRequireRendering(true);
}

// Taps

void InstrRackView::instrListRowTapped(const std::shared_ptr<PWListRow>& row) {
    const std::shared_ptr<InstrTreeItem> item = itemOfRow(row.get());
    if (!item) return;
    instrListTreeItemTapped(item);
    // The list gives way to the panel of the instrument or preset it chose; the notice also
    // puts out the panel's browser button.
    if (!item->isFolder()) platform::post("closeInstrBrowser");
}

// Common path for a tapped row and for selectInstrForward. Folders return early because tapFolder
// posts its own rebuild; for the rest, the panels, the marked row and the buttons are refreshed on
// the main thread once the choice has been handled.
void InstrRackView::instrListTreeItemTapped(const std::shared_ptr<InstrTreeItem>& item) {
    if (!item) return;
    if (item->isFolder()) {
        tapFolder(item);
        return;
    }
    if (item->type() == kUnitType)
        tapUnitPreset(*item);
    else
        tapInstrument(*item);
    onMainThread(*this, [this] {
        updateVisibilities();
        flagCurrentInstrChangeFolder(false);
        update();
    });
}

// Opens the folder, and for a hosted unit's own folder also puts that unit on the selected track.
// The folder is shown even if there is no track, the edit is refused or no unit could be created.
void InstrRackView::tapFolder(const std::shared_ptr<InstrTreeItem>& folder) {
    const InstrTreeItem* parent = folder->parent();
    const std::shared_ptr<InstrTreeItem> root = library_.rootFolder();
    // Only a unit folder exactly two levels below the root creates the unit. A folder further
    // down, such as the unit's "User" folder, is just opened.
    if (folder->type() == kUnitType && parent && parent->parent() == root.get()) {
        const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
        const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
        const bool alreadyThatUnit = instr && instr->type() == Instrument::kAudioUnit && instr->auNode() &&
                                     instr->auNode()->blueprintId() == folder->identifier();
        // A unit that is already on the track is not created again, which would replace the sound
        // being edited. The refusal is asked last, so it comes up only when there is really
        // something to change.
        if (track && !alreadyThatUnit && !EditRefusalWhileRebuilding().refused()) {
            if (const auto unit = library_.createUnitInstr(folder->identifier(), track.get())) {
                library_.selectInstr(unit);
                onMainThread(*this, [this] { updateVisibilities(); });
            }
        }
    }
    onMainThread(*this, [this, folder] { showFolder(folder); });
}

// Inter-app items are handled first. For the others a path wins over the identifier, so an item
// with a path and identifier 0 loads its path; without a path, 0 selects no instrument and other
// unknown identifiers do nothing.
void InstrRackView::tapInstrument(const InstrTreeItem& item) {
    if (EditRefusalWhileRebuilding().refused()) return;
    Project& project = Project::sharedInstance();
    if (item.type() == kInterAppType) {
        Sonnery& sonnery = sonnery_ ? *sonnery_ : Sonnery::sharedInstance();
        const auto node = sonnery.interAppAudio() ? sonnery.interAppAudio()->getNodeWithId(item.identifier()) : nullptr;
        if (!node) return;
        InterAppAudioLoader::sharedInstance().openAppAfterLoading(item.identifier());
        project.selectInstrIAA(node);
        return;
    }
    if (item.path() && !item.path()->empty()) {
        // This code may run on a global queue, so the hosted unit's panel is hidden through the
        // main thread.
        onMainThread(*this, [this] { auInstrView_->setVisible(false); });
        library_.selectInstrAtPath(*item.path());
    } else if (item.identifier() == 0) {
        library_.selectInstr(nullptr);
    } else if (item.identifier() == kNewSamplerInstrId) {
        Sampler::sharedInstance().createNewInstrument();
    }
}

// Loads a preset into the unit already on the selected track; without such a unit nothing happens.
// A path of type kPreset is read as a user's file, and any other path is handed to the unit as a
// factory preset.
void InstrRackView::tapUnitPreset(const InstrTreeItem& item) {
    if (!item.path() || item.path()->empty()) return;
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    const std::shared_ptr<SNAudioUnitExtNode> node = instr ? instr->auNode() : nullptr;
    if (!node || EditRefusalWhileRebuilding().refused()) return;
    bool loaded = false;
    const std::string& path = *item.path();
    if (FileManager::getTypeOfPath(path) == FileManager::kPreset) {
        try {
            loaded = PresetFileIO::loadPlugin(instr.get(), PresetFileIO::kInstrument, path);
        } catch (const std::exception&) {
            loaded = false; // a damaged preset file loads nothing
        }
        if (loaded) node->setIsFactoryPreset(false);
    } else {
        loaded = node->loadFactoryPreset(path);
    }
    // Only a successful load is saved as an undoable change. The track cannot be null here,
    // because the node tested above was reached through it.
    if (loaded) Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeInstrument, track->trackNumber());
}

// Goes one folder up, and does nothing at the root. The parent's owning pointer is found among the
// grandparent's children, or is the root itself if there is no grandparent.
void InstrRackView::instrListBackBtnPressed() {
    std::shared_ptr<InstrTreeItem> parent;
    {
        std::lock_guard guard(rackLock_);
        InstrTreeItem* up = currentTreeFolder_ ? currentTreeFolder_->parent() : nullptr;
        if (!up) return;
        if (InstrTreeItem* grand = up->parent()) {
            for (const auto& child : grand->children())
                if (child.get() == up) parent = child;
        } else {
            parent = library_.rootFolder();
        }
    }
    // Outside the locked block, because showFolder takes rackLock_ again.
    if (parent) showFolder(parent);
}

// Steps to the neighbour of the current instrument's item and treats it as tapped, so a neighbour
// that is a folder is opened. From index 2, forward goes to 3 and backward to 1.
void InstrRackView::selectInstrForward(bool forward) {
    const std::shared_ptr<MidiTrack> track = Project::sharedInstance().song().selectedMidiTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    std::shared_ptr<InstrTreeItem> item = library_.itemForInstr(instr.get(), nullptr);
    if (!item || !item->parent()) return;
    const std::shared_ptr<InstrTreeItem> folder = currentTreeFolder();
    // A synth can be listed in more than one folder. If the folder shown has an item for it,
    // stepping follows that folder instead of the one the library names first.
    if (instr && instr->type() == Instrument::kSynth && folder && item->parent() != folder.get())
        if (auto inFolder = library_.itemForInstr(instr.get(), folder)) item = inFolder;
    const InstrTreeItem* parent = item->parent();
    if (!parent) return;
    const int32_t i = parent->getIndexOfChild(item.get());
    // At index 0 a step back would become a huge unsigned index, so it ends here. Past the last
    // child, a null from getChildAtIndex ends the step.
    if (i < 0 || (!forward && i == 0)) return;
    if (const std::shared_ptr<InstrTreeItem> next = parent->getChildAtIndex(uint32_t(forward ? i + 1 : i - 1)))
        instrListTreeItemTapped(next);
}

// Touches

CGPoint InstrRackView::rackPoint(CGPoint scene) const {
    return platform::CGPointMinus(scene, rootGroup()->frame().origin);
}

CGPoint InstrRackView::browserPoint(CGPoint rack) const {
    return platform::CGPointMinus(rack, groupBrowser_->frame().origin);
}

CGPoint InstrRackView::listPoint(CGPoint rack) const {
    return platform::CGPointMinus(browserPoint(rack), browserNodes_.listGroup->frame().origin);
}

// A hidden browser keeps its frames, so its visibility has to be tested as well; otherwise touches
// meant for a panel could land in the list.
bool InstrRackView::inListGroup(CGPoint rack) const {
    return groupBrowser_->visible() && platform::CGRectContainsPoint(browserNodes_.listGroup->frame(), browserPoint(rack));
}

// An open browser cannot be dragged while its folder is editable or the RetroRigs view is visible;
// a closed one has no such limit. The area is chosen by the state before the drag.
bool InstrRackView::startsBrowserDrag(CGPoint rack) const {
    const bool open = browserVisible_.load();
    if (open && (instrListEditable_.load() || retroRigsView_->visible())) return false;
    const CGRect area = open ? browserGestureTouchRectOpen_ : browserGestureTouchRectClosed_;
    return platform::CGRectContainsPoint(area, browserPoint(rack));
}

// browserVisible_ still holds the state from before the drag, since touchBegan shows the group
// without changing it. If the drag changes that state, the toggle notice takes over; if not, the
// group slides back to 0 when open or to -browserWidth() when closed.
void InstrRackView::endBrowserDrag(double endX, double startX) {
    browserDragging_ = false;
    browserNodes_.scrollbarBg->setTouched(false);
    const bool wasOpen = browserVisible_.load();
    const bool open = rackbrowser::openAfterDrag(wasOpen, endX, startX, browserWidth());
    if (open != wasOpen) {
        platform::post("toggleInstrBrowser");
        return;
    }
    rackbrowser::slideTo(*groupBrowser_, open ? 0 : -browserWidth(), !open);
}

// Uses absolute frames, so the touch is passed unconverted. Both ends must lie in the node, so a
// finger that slides onto a button, or off it, does not press it.
bool InstrRackView::bothIn(PWNode& node, const PWTouch& touch) const {
    CGRect f = node.getAbsoluteFrame();
    return platform::CGRectContainsPoint(f, touch.pos()) && platform::CGRectContainsPoint(f, touch.posStart());
}

// Where several panels are visible, their order in instrViews_ decides which one gets the touch.
InstrPanelView* InstrRackView::firstVisiblePanel() const {
    for (InstrPanelView* p : instrViews_)
        if (p->visible()) return p;
    return nullptr;
}

void InstrRackView::touchBegan(const PWTouch& touch) {
    // Read before the list is given this touch, because it has to tell whether the list was still
    // moving when the finger came down. listTouchEnded uses it when the finger lifts.
    instrListScrolled_.store(browserNodes_.list->velocity().y != 0);
    addTouchId(touch.touchId());
    const CGPoint p = rackPoint(touch.pos());
    // The drag is tried before the list and the panels, and a touch that starts one reaches
    // neither of them.
    if (startsBrowserDrag(p)) {
        browserDragging_ = true;
        browserNodes_.scrollbarBg->setTouched(true);
        if (!browserVisible_.load()) {
            // A slide still under way is finished first, so that it does not go on moving the
            // group under the finger.
            groupBrowser_->finishAnimations();
            groupBrowser_->setVisible(true);
            groupBrowser_->setPosition({rackbrowser::dragStartX(browserWidth()), 0});
        }
        return;
    }
    if (inListGroup(p)) {
        browserNodes_.list->touchBegan(listPoint(p));
        return;
    }
    if (InstrPanelView* panel = firstVisiblePanel()) panel->touchBegan(touch);
}

// A drag takes the moves first. The list gets a move only if the touch also began in it; other
// moves go on to the visible panel.
void InstrRackView::touchMoved(const PWTouch& touch) {
    const CGPoint p = rackPoint(touch.pos());
    if (browserDragging_) {
        groupBrowser_->setPosition({rackbrowser::dragX(p.x, browserWidth()), 0});
        return;
    }
    if (inListGroup(p) && inListGroup(rackPoint(touch.posStart()))) {
        browserNodes_.list->touchMovedFrom(listPoint(rackPoint(touch.posPrev())), listPoint(p));
        return;
    }
    if (InstrPanelView* panel = firstVisiblePanel()) panel->touchMoved(touch);
}

// The order sets the priority: a running drag, the close button, the back button, the list, the
// preset buttons and last the visible panel. Whatever takes the touch returns at once, so one
// touch acts once.
void InstrRackView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint p = rackPoint(touch.pos()), start = rackPoint(touch.posStart());
    if (browserDragging_) {
        endBrowserDrag(p.x, start.x);
        return;
    }
    if (bothIn(*btnClose_, touch)) {
        platform::post("toggleInstrRack");
        return;
    }
    if (browserVisible_.load()) {
        // Only the start point is tested, against the wide area from placeBrowser and not the
        // arrow's own frame.
        if (backButton_->visible() && platform::CGRectContainsPoint(backButtonTouchRect_, browserPoint(start))) {
            instrListBackBtnPressed();
            return;
        }
        if (inListGroup(p) && inListGroup(start)) {
            listTouchEnded(touch);
            return;
        }
        const auto acts = [&](PWButton* b) { return b->visible() && b->state() != kStateDisabled && bothIn(*b, touch); };
        if (acts(browserNodes_.btnSavePreset)) {
            addPresetBtnPressed();
            return;
        }
        if (acts(browserNodes_.btnDeletePreset)) {
            deletePresetBtnPressed();
            return;
        }
        if (acts(browserNodes_.btnSharePreset)) {
            sharePresetBtnPressed();
            return;
        }
    }
    if (InstrPanelView* panel = firstVisiblePanel()) panel->touchEnded(touch);
}

// Lets rackbrowser decide what the touch meant and which row it met. A Rename in a folder that is
// not editable is handled as an ordinary tap, because only an editable folder has files to rename.
void InstrRackView::listTouchEnded(const PWTouch& touch) {
    std::shared_ptr<PWListRow> row;
    const rackbrowser::ListTouchEnd end = rackbrowser::listTouchEnded(
        *browserNodes_.list, touch, listPoint(rackPoint(touch.pos())), instrListScrolled_.load(), row);
    if (end != rackbrowser::ListTouchEnd::Row && end != rackbrowser::ListTouchEnd::Rename) return;
    // A rename only asks for a name: on the main thread, at its next turn. A tapped row may load
    // an instrument on a global queue; the list and panels change on the main thread.
    if (end == rackbrowser::ListTouchEnd::Rename && instrListEditable_.load())
        afterOnMain(0, [this] { renamePresetBtnPressed(); });
    else
        platform::DispatchQueue::global().async([this, row] { instrListRowTapped(row); });
}

} // namespace tonaro
