// The media browser's node tree, layout, showing and hiding, folder list, buttons and sorting.

#include "View/Trovary/TrovaryView.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Trovary/ImportView.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/ShareView.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

// Layout entries
constexpr uint32_t kShadowEntry = 33, kCloseEntry = 32, kGripEntry = 31, kScrollbarEntry = 40,
                   kScrollHandleEntry = 41, kBarsAboveEntry = 151;
// The entry numbers index the layout table held by GuiConstants. One entry can be read through
// both getSize and getPoint, so a change to kSortArrowEntry, for instance, affects the arrow's
// size as well as its offset.
constexpr uint32_t kHeightEntry = 1054, kHeaderEntry = 1055, kTitleDividerEntry = 1056, kSortArrowEntry = 1057,
                   kLeftBtnEntry = 1058, kMiddleBtnEntry = 1059, kDeleteBtnEntry = 1060, kFolderRowEntry = 1061,
                   kFolderIconColumnEntry = 1062, kFolderTextColumnEntry = 1063, kFolderIconEntry = 1064,
                   kFolderTextEntry = 1065, kListDividerEntry = 1066, kFileRowEntry = 1067,
                   kFileRowDividerEntry = 1068;
// Colours
constexpr uint32_t kBgColor = 0x2F3840, kFileListBgColor = 0x1F2529, kTitleColor = 0x8D9293,
                   kTitleDividerColor = 0x161A1D, kFolderSelectedColor = 0x00334B, kFileRowDividerColor = 0x373E46;
constexpr float kSlideSeconds = 0.2f, kShowExponent = 0.1f, kHideExponent = 0.9f;
constexpr double kFlashSeconds = 0.2;
/** Share of the screen height that the sampler editor takes below the browser. */
constexpr double kSamplerEditorShare = 0.4323;

// One row of the folder list. The id is used three times over: as the row's id, as the row index
// that selectFolderRow() looks up, and as the index into sortColumn_ and sortAscending_. The
// sortColumn is the file list column that the folder is sorted by until the user picks another.
struct FolderSpec {
    int32_t id;
    const char* label;
    const char* icon;
    int32_t sortColumn;
};
// The order matters: a folder is found by passing its id to getRowAtIndex(), so each entry has to
// stand at the position that equals its id.
constexpr FolderSpec kFolders[] = {
    {TrovaryView::kAudioFolder, "Audio", "trovary_icon_audio", 1},
    {TrovaryView::kMidiFolder, "MIDI", "trovary_icon_midi", 1},
    {TrovaryView::kInstrumentsFolder, "Instruments", "trovary_icon_instr", 0},
    {TrovaryView::kProjectsFolder, "Projects", "trovary_icon_project", 0},
    {TrovaryView::kMixdownFolder, "Mixdown", "trovary_icon_mixdown", 0},
    {TrovaryView::kTrashFolder, "Trash", "trovary_icon_trash", 0},
};
/** Sampler mode: Audio, and the trash under id 1. */
constexpr FolderSpec kSamplerFolders[] = {
    {TrovaryView::kAudioFolder, "Audio", "trovary_icon_audio", 1},
    {TrovaryView::kMidiFolder, "Trash", "trovary_icon_trash", 0},
};

// Rows of the folder list carry an integer id. A row id of another kind, such as a file path,
// gives -1, which callers treat as no folder.
int32_t trovaryIdOf(const PWListRow& row) {
    const PWListRow::Id id = row.rowId();
    const int64_t* n = std::get_if<int64_t>(&id);
    return n ? int32_t(*n) : -1;
}

} // namespace

// Holds rendering off for as long as the object lives, so a group of node changes shows up in one
// piece. The destructor switches rendering on without looking at the earlier state, so pauses do
// not nest: the end of an inner one would also end the outer one.
TrovaryView::RenderPause::RenderPause(PWThread& thread) : thread_(thread) {
    thread_.setAllowRendering(false);
}

TrovaryView::RenderPause::~RenderPause() {
    thread_.setAllowRendering(true);
}

TrovaryView::TrovaryView() : TrovaryView(Pixwell::sharedInstance()) {}

TrovaryView::TrovaryView(Pixwell& pixwell) : TrovaryView(pixwell, PopupController::sharedInstance()) {}

// The order of the steps counts. build() creates the nodes that setFrame() positions, the frame
// must be known before the lists are filled, and the observers come last so that no notice reaches
// a view that is still being put together.
TrovaryView::TrovaryView(Pixwell& pixwell, PopupController& popups) : ViewTemplate(pixwell), popups_(popups) {
    touchClock_->view = this;
    folderDisplayedOpen_ = Settings::sharedInstance().openedTrovaryFolders();
    sortAscending_.fill(true);
    displayedAudioFolderNames_ = {{"Factory Drums", platform::L("Drum loops")},
                                  {"User", platform::L("My audio files")},
                                  {"Samples", platform::L("My samples")}};
    displayedMidiFolderNames_ = {{"Factory Drums", platform::L("Drum loops")},
                                 {"Tolvane Drums", platform::L("Kestrel Signature Drums")},
                                 {"User", platform::L("My MIDI files")}};
    displayedSynthelleFolderNames_ = {{"Factory", platform::L("Factory Presets")}, {"User", platform::L("My Presets")}};
    build();
    const double h = gc().getSize(kHeightEntry).height;
    // The view starts one full height below the bottom edge (y grows upwards), which is where the
    // opening slide in setVisible() begins.
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    rebuildFolderList();
    observeNotifications();
}

// Deferred tasks are ended and the observers dropped first, while the view is still whole. The
// touch clock's pointer is then cleared under viewLock, so code that reads it under that lock
// finds either a live view or null.
TrovaryView::~TrovaryView() {
    endDeferredTasks();
    observers_.clear();
    std::lock_guard guard(touchClock_->viewLock);
    touchClock_->view = nullptr;
}

const GuiConstants& TrovaryView::gc() {
    return GuiConstants::sharedInstance();
}

std::shared_ptr<PWTexture> TrovaryView::texture(const std::string& name) const {
    return pixwell_.textureManager().addTextureNamed(name);
}

// Construction

void TrovaryView::build() {
    previewIconIdle_ = texture("trovary_icon_play");
    previewIconPlaying_ = texture("trovary_icon_stop");
    editIcon_ = texture("trovary_icon_edit");
    snapShotIcon_ = texture("trovary_icon_snapshot");
    createRootGroupAtZ(kDepth);
    PWNodeGroup* root = rootGroup();
    root->setRenderOffScreenNodes(true);
    root->setVisible(false);
    // The z values give the stacking: shadow 0, backgrounds 1 and 2, lists 3, scrollbar 4 and 5,
    // header and panels 10, list divider 20. A new node needs a value that fits between these.
    shadow_ = root->addNodeAtZ(0, std::string("shadow_bottom"));
    shadow_->setAlignment(0);
    bg_ = root->addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setColor(PWColor::colorWithHex(kBgColor));
    bg_->setOpaque(true);
    fileListBg_ = root->addNodeWithBlankTextureAtZ(2);
    fileListBg_->setAlignment(0);
    fileListBg_->setColor(PWColor::colorWithHex(kFileListBgColor));
    fileListBg_->setOpaque(true);
    buildButtons();
    buildFolderList();
    buildFileList();
    scrollbarBg_ = root->addNodeAtZ(4, std::string("scrollbar_bg"));
    scrollbarBg_->setAlignment(2); // blended: the browser's background shows through its rounded ends
    scrollbarHandle_ = root->addNodeAtZ(5, std::string("scrollbar_handle"));
    scrollbarHandle_->setAlignment(2);
    scrollbarHandle_->setSize(gc().getSize(kScrollHandleEntry));
    // Stays hidden until updateScrollbars() finds more rows than fit into the list.
    scrollbarHandle_->setVisible(false);
    buildHeader();
    // The panels get their background runner from the view through a lambda that captures this.
    // The view owns the panels, so the lambda must not be handed on to anything that outlives the
    // view.
    const TrovaryPanel::Services panels{&popups_, [this](std::function<void()> task) { runInBackground(std::move(task)); }};
    importPopup_ = std::make_unique<ImportView>(pixwell_, root, 10, panels);
    mixdownPopup_ = std::make_unique<MixdownView>(pixwell_, root, 10, panels);
    sharePopup_ = std::make_unique<ShareView>(pixwell_, root, 10, panels);
    // Lies above the panels at z 10, so the line between folders and files stays visible while a
    // panel is open.
    listDividerVertical_ = root->addNodeWithBlankTextureAtZ(20);
    listDividerVertical_->setAlignment(0);
    listDividerVertical_->setColor(PWColor::black());
}

// Import and Restore share the left place, Share and Empty the middle one. updateBtns() shows just
// one button of each pair, depending on whether the trash is selected, and Delete keeps its own
// place in both cases.
void TrovaryView::buildButtons() {
    const auto button = [&](const char* icon, const char* text, uint32_t place) {
        PWButton* b = rootGroup()->addButtonAtZ(2, gc().btnStyleBottom(), icon);
        b->setAlignment(0);
        b->setText(platform::L(text));
        b->setPosition(gc().getPoint(place));
        return b;
    };
    btnImport_ = button("btn_import_0", "IMPORT", kLeftBtnEntry);
    btnRestore_ = button("btn_restore_0", "RESTORE", kLeftBtnEntry);
    btnShare_ = button("btn_share_0", "SHARE", kMiddleBtnEntry);
    btnDelete_ = button("btn_trash_0", "DELETE", kDeleteBtnEntry);
    btnEmpty_ = button("btn_empty_0", "EMPTY", kMiddleBtnEntry);
}

void TrovaryView::buildHeader() {
    groupHeader_ = rootGroup()->addGroupAtZ(10);
    groupHeader_->setAlignment(0);
    headerBg_ = groupHeader_->addNodeAtZ(1, std::string("menu_bg2"));
    headerBg_->setAlignment(0);
    headerBg_->setOpaque(true);
    // Titles and dividers are created once for the largest number of columns and start hidden, so
    // changing the folder needs no new nodes.
    for (size_t i = 0; i < kMaxColumns; ++i) {
        PWLabel* title = groupHeader_->addLabelAtZ(2, gc().fontMedium());
        title->setAlignment(0);
        title->setTextAlignment(0);
        title->setColor(PWColor::colorWithHex(kTitleColor));
        title->setVisible(false);
        fileListTitles_[i] = title;
        PWNode* divider = groupHeader_->addNodeWithBlankTextureAtZ(3);
        divider->setAlignment(0);
        divider->setSize(gc().getSize(kTitleDividerEntry));
        divider->setVisible(false);
        divider->setOpaque(true);
        divider->setColor(PWColor::colorWithHex(kTitleDividerColor));
        fileListTitleDividers_[i] = divider;
    }
    resizeHandle_ = groupHeader_->addNodeAtZ(2, std::string("resize_handle"));
    resizeHandle_->setAlignment(7);
    sortingIcon_ = groupHeader_->addNodeAtZ(4, std::string("trovary_sortarrow"));
    sortingIcon_->setAlignment(4);
    sortingIcon_->setSize(gc().getSize(kSortArrowEntry));
    btnClose_ = groupHeader_->addNodeAtZ(5, std::string("btn_close_0"));
    btnClose_->setAlignment(8);
    btnClose_->setSize(gc().getSize(kCloseEntry));
}

// The list neither scrolls nor clamps. Its "disabled" row state does not mean that a folder is
// unavailable: highlight() uses it to mark a folder, and the separate background texture set here
// is what makes the mark visible.
void TrovaryView::buildFolderList() {
    folderList_ = rootGroup()->addListAtZ(3);
    folderList_->setAlignment(0);
    folderList_->setClampingEnabled(false);
    folderList_->setScrollable(false);
    folderList_->setRowHeight(float(gc().getSize(kFolderRowEntry).height));
    folderList_->setDrawDisabledRowOnTop(true);
    folderList_->setRowBgVisible(false, nullptr, std::nullopt);
    folderList_->setSelectedRowBgVisible(true, texture("trovary_folder_1"), std::nullopt);
    folderList_->setDisabledRowBgVisible(true, texture("trovary_folder_2"), std::nullopt);
    folderList_->setRowDividerVisible(false, nullptr, std::nullopt);
}

// Unlike the folder list, this one scrolls and is clamped to the rectangle that setFrame() gives
// it. The textures for selected and disabled rows are the other way round from those of the folder
// list.
void TrovaryView::buildFileList() {
    fileList_ = rootGroup()->addListAtZ(3);
    fileList_->setAlignment(0);
    fileList_->setClampingEnabled(true);
    fileList_->setScrollable(true);
    fileList_->setRowHeight(float(gc().getSize(kFileRowEntry).height));
    fileList_->setRowDividerHeight(float(gc().getSize(kFileRowDividerEntry).height));
    fileList_->setDrawDisabledRowOnTop(true);
    fileList_->setRowBgVisible(false, nullptr, std::nullopt);
    fileList_->setSelectedRowBgVisible(true, texture("trovary_folder_2"), std::nullopt);
    fileList_->setDisabledRowBgVisible(true, texture("trovary_folder_1"), std::nullopt);
    fileList_->setRowDividerVisible(true, nullptr, PWColor::colorWithHex(kFileRowDividerColor));
}

void TrovaryView::observeNotifications() {
    // Unlike the other views, the browser takes its notices on the posting thread, where its
    // scans may run; what they change in the view is queued on the main thread from there. A
    // row tap's turn ends on the main thread after the steps its action queued, so a project's
    // load flagging its row does not fall between the two taps of a double tap.
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Keeps what observe() returns in observers_, so that the destructor can drop all
    // registrations at once.
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observe(name, nullptr, std::move(handler)));
    };
    on("toggleTrovary", [this](const platform::Notification&) { toggle(); });
    on("openMixdown", [this](const platform::Notification&) { openMixdown(); });
    // Posted by long jobs (a mixdown, a recording) at their end: the rebuild does not hold them up.
    for (const char* name : {"folderChanged", "rebuildFileList", "samplerRecordingStopped"})
        on(name, [this](const platform::Notification&) { rebuildFileListInBackground(); });
    on("instrFolderChanged", [this](const platform::Notification&) { instrFolderChanged(); });
    on("projectFolderChanged", [this](const platform::Notification&) { projectFolderChanged(); });
    on("trashFolderChanged", [this](const platform::Notification&) { trashFolderChanged(); });
    on("showTrovaryAudio", [this](const platform::Notification&) { selectAudioFolder(); });
    on("projectLoaded", [this](const platform::Notification&) { flagCurrentProject(); });
    for (const char* name : {"trackSelected", "instrChanged"})
        on(name, [this](const platform::Notification&) { flagCurrentInstr(); });
    on("selectFile", [this](const platform::Notification& n) { selectFile(n.userInfo.stringValue("path")); });
    on("filesImported", [this](const platform::Notification& n) { filesImported(n.userInfo.stringList("paths")); });
    on("previewPlayerStopped", [this](const platform::Notification&) { previewPlayerStopped(); });
    on("mixdownChanged", [this](const platform::Notification&) { updateExclusiveTouch(); });
    on("samplerViewOpened", [this](const platform::Notification&) { samplerViewOpened(); });
    on("samplerViewClosed", [this](const platform::Notification&) { samplerViewClosed(); });
}

void TrovaryView::runInBackground(std::function<void()> action) {
    platform::DispatchQueue::global(platform::QueuePriority::Default).async(std::move(action));
}

// Takes touches exclusively while a mixdown runs and gives them up when it ends. The state is read
// afresh from Mixdown on each notice, so a repeated notice does no harm.
void TrovaryView::updateExclusiveTouch() {
    setExclusiveTouch(Mixdown::sharedInstance().running());
}

// Showing and layout

void TrovaryView::setVisible(bool visible) {
    // Off the main thread, handedToMain() queues the same call for the main thread and returns
    // true, so this run stops here. The methods below that change nodes start the same way.
    if (handedToMain(*this, [this, visible] { setVisible(visible); })) return;
    // Without a change there is no second slide and no repeated trovaryOpened or trovaryClosed
    // notice.
    if (visible == this->visible()) return;
    PWNodeGroup* root = rootGroup();
    const double h = root->size().height;
    if (visible) {
        // In sampler mode resizeToHeight() ignores its argument and works out the height itself.
        // This has to happen before the slide is set up, and the height is read again afterwards
        // because the distance of the slide depends on it.
        if (isSamplerTrovary()) resizeToHeight(float(h));
        const double height = root->size().height;
        // Brings a slide that is still under way to its end before the new one is added.
        // Visibility is set after that, so the view ends up shown even if it was just being
        // hidden.
        root->finishAnimations();
        PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, -height}, {0, 0});
        slide.setExponent(kShowExponent);
        root->addAnimation(slide);
        ViewTemplate::setVisible(true);
        platform::post("trovaryOpened");
        return;
    }
    // Hiding the browser also ends a running preview and closes the three panels, so none of them
    // is still open when the browser is shown again.
    stopPreview();
    for (ViewTemplate* panel : {static_cast<ViewTemplate*>(mixdownPopup_.get()),
                                static_cast<ViewTemplate*>(sharePopup_.get()),
                                static_cast<ViewTemplate*>(importPopup_.get())})
        panel->setVisible(false);
    ViewTemplate::setVisible(false);
    root->setVisible(true); // until the slide ends
    root->removeAnimations();
    PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, 0}, {0, -h});
    slide.setExponent(kHideExponent);
    // The root group was made visible again just for the slide. Without this flag it would stay
    // visible below the screen once the slide is over.
    slide.setHideWhenFinished(true);
    root->addAnimation(slide);
    platform::post("trovaryClosed");
}

// The direction is chosen on the main thread, when the queued call runs, and not when the notice
// arrives. Two toggles posted in quick succession from another thread therefore cancel each other
// out.
void TrovaryView::toggle() {
    if (handedToMain(*this, [this] { toggle(); })) return;
    setVisible(!visible());
}

void TrovaryView::openMixdown() {
    if (handedToMain(*this, [this] { openMixdown(); })) return;
    // The notice comes back to this view's own toggle() as well as to other observers.
    if (!visible()) platform::post("toggleTrovary");
    selectFolder(kMixdownFolder);
    // Must follow selectFolder(), which closes all three panels, including this one.
    mixdownPopup_->setVisible(true);
}

void TrovaryView::selectAudioFolder() {
    // selectFolder() does not rescan a folder that is already selected, so in that case the
    // rebuild is asked for directly and new audio files still appear.
    if (getCurrentFolder() == kAudioFolder)
        rebuildFileList();
    else
        selectFolder(kAudioFolder);
    if (!visible()) platform::post("toggleTrovary");
}

// Lays out everything inside the root group, with y growing upwards from the bottom. Take W 1000,
// H 400, a header of 30, a folder column of 200 and a scrollbar of 20: the header sits at y 370,
// the file list starts at x 200 and measures 780 by 370, and the panels cover 800 by 400 from x
// 200, header included.
void TrovaryView::setFrame(const CGRect& frame) {
    PWNodeGroup* root = rootGroup();
    if (root->frame() == frame) return;
    // Keeps the render thread from drawing while some nodes have their new place and others their
    // old one. The early return above comes first, so an unchanged frame does not interrupt
    // rendering.
    RenderPause pause(pixwell_.renderThread());
    const double W = frame.size.width, H = frame.size.height;
    const double h = gc().getSize(kHeaderEntry).height;
    const double f = gc().getSize(kFolderRowEntry).width;
    const double s = gc().getSize(kScrollbarEntry).width;
    ViewTemplate::setFrame(frame);
    shadow_->setPosition({0, H - 1});
    shadow_->setSize({W, gc().getSize(kShadowEntry).height});
    bg_->setPosition({0, 0});
    bg_->setSize({W, H});
    groupHeader_->setPosition({0, H - h});
    groupHeader_->setSize({W, h});
    headerBg_->setPosition({0, 0});
    headerBg_->setSize({W, h});
    btnClose_->setPosition({W, h});
    folderList_->setPosition({0, 0});
    folderList_->setSize({f, H - h});
    listDividerVertical_->setPosition({f, 0});
    listDividerVertical_->setSize({gc().getSize(kListDividerEntry).width, H});
    const CGSize listSize{W - f - s, H - h};
    fileListBg_->setPosition({f, 0});
    fileListBg_->setSize(listSize);
    fileList_->setSize(listSize);
    // Only x is set anew. The y position is the scroll offset, and keeping it lets the user stay
    // at the same place in the list during a resize.
    fileList_->setPosition({f, fileList_->position().y});
    fileList_->setClampingRect({{f, 0}, listSize});
    // The scroll limits depend on the list's size and clamping rectangle, so they are worked out
    // after both are set. updateScrollbars() then reads these limits and the new height of the
    // bar, which is why it comes later still.
    fileList_->autoSetScrollMinMaxPos();
    scrollbarBg_->setPosition({W, 0});
    scrollbarBg_->setSize({s, H - h});
    updateScrollbars();
    const CGRect panels{{f, 0}, {W - f, H}};
    importPopup_->setFrame(panels);
    mixdownPopup_->setFrame(panels);
    sharePopup_->setFrame(panels);
    resizeHandle_->setSize(gc().getSize(kGripEntry));
    resizeHandle_->setPosition({f / 2, gc().getPoint(kGripEntry).y + h});
    pixwell_.renderThread().setRequireRendering(true);
}

// The layout's own height serves as the lower limit, and the constructor uses it as the starting
// height.
float TrovaryView::minimumHeight() const {
    return float(gc().getSize(kHeightEntry).height);
}

float TrovaryView::maximumHeight() const {
    return float(pixwell_.screenSize().height - gc().getSize(kBarsAboveEntry).height);
}

// The origin stays where it is and only the top edge moves. In sampler mode the requested height
// is replaced: with a screen height of 1000 and bars of 100 the largest height is 900, and the
// browser gets 900 - 432.3 = 467.7.
void TrovaryView::resizeToHeight(float height) {
    const float largest = maximumHeight();
    if (isSamplerTrovary()) height = largest - float(kSamplerEditorShare * pixwell_.screenSize().height);
    // std::clamp needs a lower bound that is not above the upper one. On a screen so low that the
    // largest height falls below the minimum, the inner max makes the minimum win.
    height = std::clamp(height, minimumHeight(), std::max(minimumHeight(), largest));
    const CGRect now = rootGroup()->frame();
    setFrame({now.origin, {now.size.width, double(height)}});
}

bool TrovaryView::isScrolling() const {
    return fileList_->scrolled();
}

// Shows the handle only if the rows are taller than the list. Its place mirrors the scroll
// position: with limits of -600 and 0 and the list at -450, part is 0.25. A bar of 300 and a
// handle of 40 leave 260 of travel, so the handle goes to y 195. At the lower limit it stands at
// the top.
void TrovaryView::updateScrollbars() {
    const double rowsHeight = double(fileList_->rowHeight()) * fileList_->getVisibleRowCount();
    const bool shown = fileList_->size().height < rowsHeight;
    scrollbarHandle_->setVisible(shown);
    if (shown) {
        const double minY = fileList_->scrollMinPos().y, maxY = fileList_->scrollMaxPos().y;
        // Equal limits would mean a division by zero, so the handle then stays at the top.
        const double part = maxY > minY ? (fileList_->position().y - minY) / (maxY - minY) : 0;
        const double travel = scrollbarBg_->size().height - scrollbarHandle_->size().height;
        scrollbarHandle_->setPosition(
            {rootGroup()->size().width + gc().getPoint(kScrollHandleEntry).x, travel * (1 - part)});
    }
    // isScrolling() reports this flag, so it turns false once the scrollbar has caught up with the
    // list.
    fileList_->setScrolled(false);
}

// Folders

void TrovaryView::rebuildFolderList() {
    {
        // Held while rows and columns are replaced. updateBtns() takes the same lock before it
        // asks for the selected row, so it does not meet a half-filled list.
        std::lock_guard guard(lock_);
        folderList_->deleteAllRows();
        folderList_->deleteAllColumns();
        PWTextureManager& textures = pixwell_.textureManager();
        auto icons = std::make_shared<PWListColumn>(&textures);
        icons->setType(PWListColumn::kIcon);
        icons->setWidth(float(gc().getSize(kFolderIconColumnEntry).width));
        icons->setContentX(float(gc().getPoint(kFolderIconEntry).x));
        icons->setIconSize(gc().getSize(kFolderIconEntry));
        icons->setColor(PWColor::white());
        icons->setColorSelected(PWColor::colorWithHex(kFolderSelectedColor));
        folderList_->addColumn(icons);
        auto names = std::make_shared<PWListColumn>(&textures);
        names->setType(PWListColumn::kText);
        names->setWidth(float(gc().getSize(kFolderTextColumnEntry).width));
        names->setContentX(float(gc().getPoint(kFolderTextEntry).x));
        names->setAlignment(PWListColumn::kLeft);
        names->setTrimming(false);
        names->setFont(gc().fontMedium());
        names->setColor(PWColor::colorWithHex(kTitleColor));
        names->setColorSelected(PWColor::colorWithHex(kFolderSelectedColor));
        folderList_->addColumn(names);
        const bool sampler = isSamplerTrovary();
        const std::span<const FolderSpec> folders =
            sampler ? std::span<const FolderSpec>(kSamplerFolders) : std::span<const FolderSpec>(kFolders);
        for (const FolderSpec& spec : folders) {
            auto row = std::make_shared<PWListRow>();
            row->setRowId(int64_t(spec.id));
            // The cells follow the order in which the columns were added, icon first and then
            // name. Both sort values are the folder id, so sorting by either column keeps the
            // order of the table.
            row->setData({texture(spec.icon), platform::L(spec.label)});
            row->setSortData({spec.id, spec.id});
            folderList_->addRow(row);
            // Sorting goes back to its default for each folder in the list, so a change into or
            // out of sampler mode drops what the user chose. It also matters for id 1, which
            // stands for MIDI sorted by column 1 in one mode and the trash sorted by column 0 in
            // the other.
            sortColumn_[size_t(spec.id)] = spec.sortColumn;
            sortAscending_[size_t(spec.id)] = true;
        }
        folderList_->setPosition({0, 0});
        // The rows are new, so nothing is selected yet. Sampler mode starts on its first row,
        // Audio, and the normal browser on Projects.
        if (auto row = folderList_->getRowAtIndex(sampler ? 0 : kProjectsFolder)) row->setSelected(true);
        folderList_->setFrameChanged(true);
    }
    // Runs after the guarded block, so lock_ is not held by this method during the rebuild.
    rebuildFileList();
}

// Falls back to 0 if no row is selected or its id is out of range, so the result can index the
// per-folder arrays without another check. In sampler mode the trash row gives kMidiFolder, not
// kTrashFolder, so code that compares with kTrashFolder has to deal with that mode first, as
// updateBtns() does.
int32_t TrovaryView::getCurrentFolder() const {
    const std::shared_ptr<PWListRow> row = folderList_->getSelectedRow();
    const int32_t id = row ? trovaryIdOf(*row) : 0;
    return id >= 0 && id < kFolderCount ? id : 0;
}

void TrovaryView::selectFolder(int32_t folder) {
    // Asked for elsewhere, the folder is selected on the main thread and scanned in the background.
    if (handedToMain(*this, [this, folder] { selectFolderRow(folder, true); })) return;
    selectFolderRow(folder, false);
}

// Rebuilds the file list only if the selection really changes. The panels are closed in every
// case, so a negative folder, or the one already selected, still closes them.
void TrovaryView::selectFolderRow(int32_t folder, bool scanInBackground) {
    const std::shared_ptr<PWListRow> selected = folderList_->getSelectedRow();
    if (folder >= 0 && (!selected || trovaryIdOf(*selected) != folder)) {
        // The old row is deselected only after the new one has been found. In a list without that
        // index, such as the short one of sampler mode, the selection stays as it was.
        if (const auto row = folderList_->getRowAtIndex(uint32_t(folder))) {
            if (selected) selected->setSelected(false);
            row->setSelected(true);
            if (scanInBackground)
                rebuildFileListInBackground();
            else
                rebuildFileList();
        }
    }
    mixdownPopup_->setVisible(false);
    sharePopup_->setVisible(false);
    importPopup_->setVisible(false);
}

// Clears all marks before setting one, so at most one folder is highlighted. With on false, or a
// folder out of range, the call just removes the mark.
void TrovaryView::highlight(bool on, int32_t folder) {
    for (uint32_t i = 0; i < folderList_->getRowCount(); ++i)
        folderList_->getRowAtIndex(i)->setDisabled(false);
    if (on && folder >= 0 && folder < kFolderCount)
        if (const auto row = folderList_->getRowAtIndex(uint32_t(folder))) row->setDisabled(true);
    pixwell_.renderThread().setRequireRendering(true);
}

bool TrovaryView::isFolderHighlighted(int32_t folder) const {
    // Checked before the cast, because -1 would turn into 4294967295 as an unsigned index.
    if (folder < 0) return false;
    const auto row = folderList_->getRowAtIndex(uint32_t(folder));
    return row && row->disabled();
}

// Rows are counted from the top while y grows upwards, hence the i + 1 for the lower edge of a
// row. With the group and list at y 0, a list height of 300 and rows of 50, row 0 starts at y 250
// and row 1 at y 200.
CGRect TrovaryView::getFolderRectAbsolute(int32_t i) {
    const CGRect group = rootGroup()->getAbsoluteFrame();
    const CGRect list = folderListFrame();
    const double rowHeight = folderList_->rowHeight();
    const double y = group.origin.y + list.origin.y + list.size.height - rowHeight * (i + 1);
    return {{0, y}, {list.size.width, rowHeight}};
}

CGRect TrovaryView::folderListFrame() const {
    return {folderList_->position(), folderList_->size()};
}

// Lasts until the next setFrame() with a different frame, which lays the folder list out again.
void TrovaryView::setFolderListFrame(const CGRect& frame) {
    folderList_->setPosition(frame.origin);
    folderList_->setSize(frame.size);
}

float TrovaryView::folderRowHeight() const {
    return folderList_->rowHeight();
}

void TrovaryView::setFolderRowHeight(float height) {
    folderList_->setRowHeight(height);
}

void TrovaryView::samplerViewOpened() {
    if (handedToMain(*this, [this] { samplerViewOpened(); })) return;
    // The mode has to be set first, because rebuildFolderList() and updateBtns() both ask for it.
    setIsSamplerTrovary(true);
    rebuildFolderList();
    updateBtns();
}

void TrovaryView::samplerViewClosed() {
    if (handedToMain(*this, [this] { samplerViewClosed(); })) return;
    // After the rebuild the normal browser is back on Projects, whichever folder was open before
    // the sampler view.
    setIsSamplerTrovary(false);
    rebuildFolderList();
    updateBtns();
}

// Buttons

void TrovaryView::flash(PWButton* button) {
    if (handedToMain(*this, [this, button] { flash(button); })) return;
    button->overrideState(kBtnHighlighted, kFlashSeconds);
    pixwell_.renderThread().setRequireRendering(true);
}

void TrovaryView::updateBtns() {
    if (handedToMain(*this, [this] { updateBtns(); })) return;
    std::lock_guard guard(lock_);
    PWButton* all[] = {btnImport_, btnRestore_, btnShare_, btnDelete_, btnEmpty_};
    // Asked for ahead of the early returns, so each way out of this method leads to a redraw.
    pixwell_.renderThread().setRequireRendering(true);
    // Sampler mode shows none of these buttons. Leaving here also keeps its trash row, which has
    // the MIDI id, away from the folder comparisons below.
    if (isSamplerTrovary()) {
        for (PWButton* b : all)
            b->setVisible(false);
        return;
    }
    const int32_t folder = getCurrentFolder();
    const bool trash = folder == kTrashFolder;
    btnDelete_->setVisible(true);
    btnRestore_->setVisible(trash);
    btnEmpty_->setVisible(trash);
    btnImport_->setVisible(!trash);
    // New files cannot be imported into the Mixdown folder, so the button stays visible there but
    // disabled.
    btnImport_->setState(folder == kMixdownFolder ? kBtnDisabled : kBtnNormal);
    btnShare_->setVisible(!trash);
    btnEmpty_->setState(trash && fileList_->getRowCount() == 0 ? kBtnDisabled : kBtnNormal);
    const std::shared_ptr<PWListRow> row = fileList_->getSelectedRow();
    // Restore, Share and Delete act on the selected file and are disabled without one. Import and
    // Empty concern the whole folder and keep the states set above.
    if (!row) {
        for (PWButton* b : {btnRestore_, btnShare_, btnDelete_})
            b->setState(kBtnDisabled);
        return;
    }
    updateSelectedFileBtns(folder, *row);
}

// Sets Share, Delete and Restore for the selected row. updateBtns() calls it with lock_ held, and
// it sets all three states even for buttons that are hidden in this folder.
void TrovaryView::updateSelectedFileBtns(int32_t folder, const PWListRow& row) {
    FileManager& files = FileManager::sharedInstance();
    const PWListRow::Id id = row.rowId();
    const std::string* text = std::get_if<std::string>(&id);
    const bool newSampler = text && *text == kNewSamplerInstrumentId;
    // Only a text id that begins with '/' counts as a file. An integer id, an empty text or the
    // entry for a new sampler instrument leaves path empty, and the checks below then treat the
    // row as something without a file.
    const std::optional<std::string> path =
        text && !newSampler && !text->empty() && (*text)[0] == '/' ? std::optional(*text) : std::nullopt;
    const int32_t type = path ? FileManager::getTypeOfPath(*path) : FileManager::kOther;
    const bool factory = path && files.isFactoryFile(*path);
    const bool factoryInstr = path && isFactoryInstrument(*path);
    const bool templateInProjects = folder == kProjectsFolder && type == FileManager::kTemplateFile;
    const bool shareOff = factory || newSampler || folder == kTrashFolder || !path || factoryInstr || templateInProjects;
    btnShare_->setState(shareOff ? kBtnDisabled : kBtnNormal);
    bool deleteOff = false;
    // In the trash Delete stays enabled for any selected row. The exceptions that follow apply to
    // the other folders only.
    if (folder != kTrashFolder) {
        // The open project is recognised by its file name alone, without its folder.
        const bool openProject = folder == kProjectsFolder && path &&
                                 std::filesystem::path(*path).filename() ==
                                     Project::sharedInstance().projectFileName();
        // In the Mixdown folder a row without a path stands for creating a mixdown, so there is no
        // file to delete.
        const bool createMixdown = folder == kMixdownFolder && !path;
        deleteOff = factory || newSampler || openProject || factoryInstr || templateInProjects || createMixdown;
    }
    btnDelete_->setState(deleteOff ? kBtnDisabled : kBtnNormal);
    // An instrument cannot be restored while the user's instrument folder holds a file of the same
    // name, say Lead in the trash and Lead in that folder. Files of other types are not checked
    // and leave the button enabled.
    const bool instrExists = path && type == FileManager::kInstrFile &&
                             FileManager::pathExists(files.deruRidarevUserDir() /
                                                     std::filesystem::path(*path).filename());
    btnRestore_->setState(instrExists ? kBtnDisabled : kBtnNormal);
}

// An instrument counts as factory content if the app bundle holds a resource with the same base
// name. The user folder is checked before that, so a user's own instrument that shares its name
// with a bundled one is still the user's and can be shared and deleted.
bool TrovaryView::isFactoryInstrument(const std::string& path) const {
    const std::filesystem::path p(path);
    if (FileManager::getTypeOfPath(p) != FileManager::kInstrFile) return false;
    if (FileManager::isPath(p.parent_path(), FileManager::sharedInstance().deruRidarevUserDir())) return false;
    return platform::Bundle::main().resourcePath(p.stem().string(), "tqi").has_value();
}

// Switching the highlight off does not bring back a stored state. updateBtns() works it out again,
// so the button comes back disabled if the selection has changed to a file that cannot be deleted.
void TrovaryView::highlightDeleteBtn(bool on) {
    if (!on) return updateBtns();
    btnDelete_->setState(kBtnHighlighted);
}

// Works like highlightDeleteBtn(): the state after the highlight comes from the current folder and
// selection.
void TrovaryView::highlightShareBtn(bool on) {
    if (!on) return updateBtns();
    btnShare_->setState(kBtnHighlighted);
}

bool TrovaryView::isDeleteBtnHighlighted() const {
    return btnDelete_->state() == kBtnHighlighted;
}

bool TrovaryView::isShareBtnHighlighted() const {
    return btnShare_->state() == kBtnHighlighted;
}

// Sorting

void TrovaryView::selectFileListColumn(int32_t column) {
    if (handedToMain(*this, [this, column] { selectFileListColumn(column); })) return;
    const size_t folder = size_t(getCurrentFolder());
    // Choosing the current sort column again reverses the order, and a different column starts
    // ascending. From Projects, sorted by column 0 ascending, choosing 0 gives descending and
    // choosing 1 then gives column 1 ascending. Each folder keeps its own pair of values.
    if (sortColumn_[folder] == column) {
        sortAscending_[folder] = !sortAscending_[folder];
    } else {
        sortColumn_[folder] = column;
        sortAscending_[folder] = true;
    }
    fileList_->sortAfterColumn(uint16_t(column), sortAscending_[folder]);
    // Comes after the two arrays are updated, since the arrow's place and direction are read from
    // them.
    updateColumnSortingIcon();
    pixwell_.renderThread().setRequireRendering(true);
}

void TrovaryView::updateColumnSortingIcon() {
    const size_t folder = size_t(getCurrentFolder());
    const int32_t column = sortColumn_[folder];
    // The stored column may not exist in the columns shown at present. The arrow is then hidden,
    // and the title rectangles are not indexed out of range.
    if (column < 0 || size_t(column) >= columns_.size()) {
        sortingIcon_->setVisible(false);
        return;
    }
    const CGRect area = fileListTitleTouchRects_[size_t(column)];
    double x = area.origin.x + area.size.width + gc().getPoint(kSortArrowEntry).x;
    // The last column shares the right end of the header with the close button, so its arrow moves
    // left by the button's width. For a title area from x 600 with width 200, an offset of -10 and
    // a button of 30, the arrow goes to 760 instead of 790.
    if (size_t(column) + 1 == columns_.size()) x -= btnClose_->size().width;
    sortingIcon_->setPosition({x, groupHeader_->size().height / 2});
    // One picture serves both directions: it is turned by half a circle for ascending order and
    // drawn as it is for descending.
    sortingIcon_->setRotationAngle(sortAscending_[folder] ? 180.0f : 0.0f);
    sortingIcon_->setVisible(true);
}

} // namespace tonaro
