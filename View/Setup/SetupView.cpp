/*
 * Builds the setup screen from a title bar, a page list at the left and one group of tiles per
 * page, and slides it up from below the screen and back. The constructor builds the nodes, lays
 * them out off screen and then subscribes to notifications; "toggleSetup" shows or hides the view,
 * while setting and audio changes refresh its tiles. Touches that start right of the list go to
 * the tiles of the selected page. selectedPage_ ties the parts together: it decides which tiles
 * are updated and touched, and whether the platform view for the audio route is shown. That view
 * is configured, placed and released through blocks on the main queue.
 */
#include "View/Setup/SetupView.h"

#include <algorithm>
#include <cmath>

#include "Model/File/WifiServer.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/MainQueueWork.h"
#include "View/Inspector/RenderPause.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/Setup/SetupTileView.h"
#include "platform/Dispatch.h"
#include "platform/View.h"

namespace tonaro {

namespace {

constexpr uint32_t kBgColor = 0x000000;
constexpr uint32_t kLeftBgColor = 0x2F3840;
constexpr uint32_t kPageTextColor = 0x8D9293;
constexpr uint32_t kPageSelectedColor = 0x00334B;
constexpr uint32_t kWhite = 0xFFFFFF;
// The anchors number a 3 by 3 grid from the bottom left as 3 * row + column: the centre is 3 * 1 +
// 1 = 4, the top right 3 * 2 + 2 = 8.
constexpr uint8_t kAnchorBottomLeft = 0, kAnchorMiddleLeft = 3, kAnchorCentre = 4, kAnchorTopLeft = 6,
                  kAnchorTopRight = 8;
constexpr uint16_t kGroupLeftZ = 10, kPageGroupZ = 2;
// Fractions of the tile's width and height, measured from its origin, not points.
constexpr double kRouteButtonX = 0.1, kRouteButtonY = 0.3;

struct PageSpec {
    const char* text;
    const char* icon;
};
// The index is the page number used everywhere else: entry k labels list row k, which shows
// pageGroups_[k]. Fewer entries than kPageCount would still compile, but leave null pointers that
// initPageList can't turn into strings.
constexpr PageSpec kPages[SetupView::kPageCount] = {
    {"Project", "trovary_icon_project"}, {"Arranger", "icon_arranger"},
    {"Audio", "trovary_icon_audio"},     {"MIDI", "trovary_icon_midi"},
    {"Keys / Pads", "trovary_icon_instr"}, {"Metronome", "icon_metronome"},
    {"Mixdown / Share", "trovary_icon_mixdown"},
};

enum TouchPhaseOffered { kOfferBegan, kOfferMoved, kOfferEnded };

} // namespace

SetupView::SetupView() : SetupView(Pixwell::sharedInstance(), Services{}) {}

// The order matters: setFrame needs the nodes and the volumeView_ that build() creates, and the
// observers come last so that no notification reaches a half-built view. The origin at -h puts the
// view just below the screen, where the first slide starts.
SetupView::SetupView(Pixwell& pixwell, Services services) : ViewTemplate(pixwell), services_(services) {
    deviceType_ = Settings::sharedInstance().deviceType();
    build();
    const double h = gc().getSize(kHeightEntry).height;
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    update();
    observe();
}

// The observers capture `this`, so they go before anything else is torn down. Blocks already
// queued for the route button hold their own reference to the platform view and don't touch this
// object.
SetupView::~SetupView() {
    observers_.clear();
    if (volumeView_) {
        // The route button goes on the main queue, after any placement still queued.
        runOnMainWithoutWaiting([view = std::move(volumeView_)]() mutable { view.reset(); });
    }
}

const GuiConstants& SetupView::gc() const {
    return GuiConstants::sharedInstance();
}

// A service passed in at construction wins; the shared instance is only asked for when there is
// none. popups() follows the same rule.
Sonnery& SetupView::sonnery() const {
    return services_.sonnery ? *services_.sonnery : Sonnery::sharedInstance();
}

PopupController& SetupView::popups() const {
    return services_.popups ? *services_.popups : PopupController::sharedInstance();
}

// Looks the server up on first use and keeps it. Until then server_ stays null, which stopServer()
// takes to mean that there is nothing to stop.
WifiServer& SetupView::wifiServer() {
    if (!server_) server_ = services_.server ? services_.server : &WifiServer::sharedInstance();
    return *server_;
}

// Construction

void SetupView::build() {
    createRootGroupAtZ(kDepth);
    PWNodeGroup* root = rootGroup();
    root->setVisible(false);
    const GuiConstants& L = gc();
    bg_ = root->addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(kAnchorBottomLeft);
    bg_->setAutoSetSize(false);
    bg_->setColor(PWColor::colorWithHex(kBgColor));
    bg_->setOpaque(true);
    topBg_ = root->addNodeAtZ(2, std::string("menu_bg2"));
    topBg_->setAlignment(kAnchorTopLeft);
    topBg_->setAutoSetSize(false);
    topBg_->setOpaque(true);
    setupTitleIcon_ = root->addNodeAtZ(3, std::string("icon_setup"));
    setupTitleIcon_->setAlignment(kAnchorCentre);
    setupTitleIcon_->setAutoSetSize(false);
    setupTitleLabel_ = root->addLabelAtZ(4, L.fontMedium());
    setupTitleLabel_->setAlignment(kAnchorMiddleLeft);
    setupTitleLabel_->setTextAlignment(0);
    setupTitleLabel_->setColor(PWColor::colorWithHex(kWhite));
    setupTitleLabel_->setText("Setup");
    btnClose_ = root->addNodeAtZ(5, std::string("btn_close_0"));
    btnClose_->setAlignment(kAnchorTopRight);
    btnClose_->setAutoSetSize(false);
    btnClose_->setSize(L.getSize(kCloseEntry));

    groupLeft_ = root->addGroupAtZ(kGroupLeftZ);
    groupLeft_->setAlignment(kAnchorBottomLeft);
    groupLeft_->setPosition({0, 0});
    leftBg_ = groupLeft_->addNodeWithBlankTextureAtZ(1);
    leftBg_->setAlignment(kAnchorBottomLeft);
    leftBg_->setAutoSetSize(false);
    leftBg_->setColor(PWColor::colorWithHex(kLeftBgColor));
    leftBg_->setOpaque(true);
    pageList_ = groupLeft_->addListAtZ(2);
    pageList_->setAlignment(kAnchorBottomLeft);
    // The list holds a fixed set of pages, so it neither scrolls nor clamps.
    pageList_->setClampingEnabled(false);
    pageList_->setScrollable(false);
    pageList_->setRowHeight(float(L.getSize(kPageListEntry).height));
    pageList_->setRowBgVisible(false, nullptr, std::nullopt);
    pageList_->setSelectedRowBgVisible(true, pixwell_.textureManager().addTextureNamed("trovary_folder_1"),
                                       std::nullopt);
    pageList_->setRowDividerVisible(false, nullptr, std::nullopt);
    initPageList();

    // The page groups lie in the same place at the same depth, so only one may be visible at a
    // time; page 0 matches the row that initPageList() selects.
    for (int page = 0; page < kPageCount; ++page) {
        PWNodeGroup* group = root->addGroupAtZ(kPageGroupZ);
        group->setAlignment(kAnchorBottomLeft);
        group->setVisible(page == 0);
        pageGroups_[size_t(page)] = group;
        pageTiles_[size_t(page)].reserve(kTilesPerPage);
    }
    buildProjectPage();
    buildArrangerPage();
    buildAudioPage();
    buildMidiPage();
    buildKeysPage();
    buildMetronomePage();
    buildMixdownPage();
    // Has to follow the page builders: tiles are laid out and offered touches in the order they
    // were added, so the fillers must come last.
    fillPagesWithEmptyTiles();

    // The route button: an empty platform view (the system draws its own).
    volumeView_ = std::make_shared<platform::View>();
    runOnMainWithoutWaiting([view = volumeView_] {
        view->setBackgroundColor(0);
        view->setOpaque(false);
        view->setFrame({{0, 0}, {0, 0}});
    });
    // The view isn't visible yet, so this hides the route button.
    autoShowVolumeViewWithDelay(false);
}

// Clears the list first, so a second call rebuilds it instead of doubling rows and columns.
void SetupView::initPageList() {
    const GuiConstants& L = gc();
    PWTextureManager& textures = pixwell_.textureManager();
    pageList_->deleteAllRows();
    pageList_->deleteAllColumns();
    auto icons = std::make_shared<PWListColumn>(&textures);
    icons->setType(PWListColumn::kIcon);
    icons->setWidth(float(L.getSize(kIconColumnEntry).width));
    icons->setContentX(float(L.getPoint(kIconEntry).x));
    icons->setIconSize(L.getSize(kIconEntry));
    icons->setColor(PWColor::white());
    icons->setColorSelected(PWColor::colorWithHex(kPageSelectedColor));
    pageList_->addColumn(icons);
    auto names = std::make_shared<PWListColumn>(&textures);
    names->setType(PWListColumn::kText);
    names->setWidth(float(L.getSize(kTextColumnEntry).width));
    names->setContentX(float(L.getPoint(kTextEntry).x));
    names->setAlignment(PWListColumn::kLeft);
    names->setTrimming(false);
    names->setFont(L.fontMedium());
    names->setColor(PWColor::colorWithHex(kPageTextColor));
    names->setColorSelected(PWColor::colorWithHex(kPageSelectedColor));
    pageList_->addColumn(names);
    for (int page = 0; page < kPageCount; ++page) {
        auto row = std::make_shared<PWListRow>();
        // The id must be an int64_t, because touchEnded() reads the page back as that type and
        // ignores a row whose id holds another.
        row->setRowId(int64_t(page));
        // One value per column, in the order the columns were added: icon, then text.
        row->setData({textures.addTextureNamed(kPages[page].icon), std::string(kPages[page].text)});
        row->setSortData({page, page});
        pageList_->addRow(row);
    }
    pageList_->setPosition({0, 0});
    if (auto row = pageList_->getRowAtIndex(0)) row->setSelected(true);
    pageList_->setFrameChanged(true);
}

// The page owns the tile through a unique_ptr, so the returned reference stays valid when the
// vector grows: only the pointers move. The position in the vector also fixes the tile's cell in
// layoutPages().
SetupTileView& SetupView::addTile(int page, uint16_t z, const std::string& title) {
    auto tile = std::make_unique<SetupTileView>(pixwell_, pageGroups_[size_t(page)], z);
    tile->setTitle(title);
    SetupTileView& added = *tile;
    pageTiles_[size_t(page)].push_back(std::move(tile));
    return added;
}

// Tops up each page to kTilesPerPage; a page that already has that many gets none. The fillers get
// no title, and offerToTiles() stops at the first tile without one.
void SetupView::fillPagesWithEmptyTiles() {
    for (int page = 0; page < kPageCount; ++page)
        while (pageTiles_[size_t(page)].size() < kTilesPerPage) {
            auto tile = std::make_unique<SetupTileView>(pixwell_, pageGroups_[size_t(page)], 1);
            tile->setEmpty(true);
            pageTiles_[size_t(page)].push_back(std::move(tile));
        }
}

// Returns the first match, or null if no tile of the page has this title; fillers are skipped. A
// page outside the array makes at() throw, a negative one too, since it turns into a huge size_t.
SetupTileView* SetupView::tile(int page, const std::string& title) const {
    for (const auto& t : pageTiles_.at(size_t(page)))
        if (!t->empty() && t->title() == title) return t.get();
    return nullptr;
}

// Each handler is a member function called on the main thread. The observers are kept in
// observers_ because their callbacks use `this`; the destructor drops them first.
void SetupView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, void (SetupView::*action)()) {
        observers_.push_back(center.observeOnMain(
            name, nullptr, [this, action](const platform::Notification&) { (this->*action)(); }));
    };
    on("toggleSetup", &SetupView::toggle);
    on("settingChanged", &SetupView::update);
    on("SNAudioRouteChanged", &SetupView::update);
    on("SNAudioOutputsChanged", &SetupView::update);
    on("sleep", &SetupView::stopServer);
}

// Layout

void SetupView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup* root = rootGroup();
    if (root->frame() == frame) return;
    // Holds the renderer until the function returns, so that no frame is drawn with some nodes
    // moved and others not.
    RenderPause pause(pixwell_.renderThread());
    root->setPosition(frame.origin);
    root->setSize(frame.size);
    const GuiConstants& L = gc();
    const double W = frame.size.width, H = frame.size.height;
    const double Lw = float(L.getSize(kPageListEntry).width), Th = float(L.getSize(kTitleBarEntry).height);
    bg_->setSize({W, H});
    bg_->setPosition({0, 0});
    topBg_->setSize({W, Th});
    topBg_->setPosition({0, H});
    setupTitleIcon_->setSize(L.getSize(kTitleIconEntry));
    const platform::CGPoint icon = L.getPoint(kTitleIconEntry), label = L.getPoint(kTitleLabelEntry);
    // Measured from the middle of the title bar: with H = 600 and Th = 40 the icon's centre lies
    // at 580 plus the layout's own offset.
    setupTitleIcon_->setPosition({icon.x, icon.y + H - Th / 2});
    const float fontSize = setupTitleLabel_->font() ? setupTitleLabel_->font()->size() : 0.0f;
    setupTitleLabel_->setSize({Lw, fontSize});
    setupTitleLabel_->setPosition({label.x, label.y + H - Th / 2});
    btnClose_->setPosition({W, H});
    groupLeft_->setSize({Lw, H - Th});
    leftBg_->setSize({Lw, H - Th});
    leftBg_->setPosition({0, 0});
    pageList_->setSize({Lw, H - Th});
    pageList_->setPosition({0, 0});
    layoutPages(H, Th, Lw);
    // Comes after layoutPages(), because it reads the new frame of the tile that the route button
    // sits on.
    placeVolumeView();
}

// Arranges each page's tiles in two columns, filled row by row from the top. The width comes from
// the screen rather than from the frame given to setFrame().
void SetupView::layoutPages(double height, double titleHeight, double listWidth) {
    const double screenWidth = pixwell_.screenSize().width;
    const double A = height - titleHeight, w = (screenWidth - listWidth) * 0.5;
    for (int page = 0; page < kPageCount; ++page) {
        PWNodeGroup* group = pageGroups_[size_t(page)];
        group->setPosition({listWidth, 0});
        group->setSize({screenWidth - listWidth, A});
        const auto& tiles = pageTiles_[size_t(page)];
        const uint8_t n = uint8_t(tiles.size());
        // A row takes at most a quarter of the height, so a short page doesn't stretch its tiles.
        // 10 tiles need 5 rows of A / 5; 6 tiles need only 3, but still get A / 4 and leave the
        // bottom quarter free.
        const double c = std::min(A * 0.25, A / std::ceil(n * 0.5));
        for (size_t i = 0; i < tiles.size(); ++i)
            tiles[i]->setFrame({{i % 2 ? w : 0, A - c * double(i / 2 + 1)}, {w, c}});
    }
}

// Computes where the route button belongs once the view is fully shown, even while the view is
// still below the screen. Without airPlayTile_ there is nothing to place it on.
void SetupView::placeVolumeView() {
    if (!airPlayTile_) return;
    const platform::CGRect tile = airPlayTile_->rootGroup()->getAbsoluteFrame();
    const double y = rootGroup()->frame().origin.y;
    // Takes the slide's offset out again. With the root at y = -600 and the tile's absolute y at
    // -200, d is 600 and the button is placed from 400, the tile's place after the slide.
    const double d = y < 0 ? -y : 0;
    const platform::CGRect scene{{tile.origin.x + kRouteButtonX * tile.size.width,
                                  tile.origin.y + kRouteButtonY * tile.size.height + d},
                                 {0, 0}};
    const platform::CGRect rect = PWView::convertPixwellToUIRect(scene);
    runOnMainWithoutWaiting([view = volumeView_, rect] { view->setFrame(rect); });
}

// Decides at the time of the call, so callers must change the visibility or selectedPage_ first.
// Only showing waits, which keeps the button from appearing before the slide has moved the tile
// there; hiding is queued at once, even with `delay` set. The blocks capture the platform view,
// not `this`, so they may run after this object is gone.
void SetupView::autoShowVolumeViewWithDelay(bool delay) {
    const bool shown = visible() && selectedPage_ == kAudioPage;
    std::shared_ptr<platform::View> view = volumeView_;
    if (delay && shown) {
        platform::DispatchQueue::main().after(platform::Seconds(kRouteButtonDelaySeconds),
                                              [view] { view->setHidden(false); });
        return;
    }
    runOnMainWithoutWaiting([view, shown] { view->setHidden(!shown); });
}

// Showing

void SetupView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup* root = rootGroup();
    const double h = root->size().height;
    if (visible) {
        ViewTemplate::setVisible(true);
        autoShowVolumeViewWithDelay(true);
        root->finishAnimations();
        PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, -h}, {0, 0});
        slide.setExponent(kShowExponent);
        root->addAnimation(slide);
        // Changes that arrived while the view was hidden were ignored by update(), so the tiles
        // catch up here.
        update();
        return;
    }
    ViewTemplate::setVisible(false);
    autoShowVolumeViewWithDelay(true);
    closePulldowns();
    // Has to come after the base class call, or the view would vanish at once instead of sliding
    // out; setHideWhenFinished() hides it at the end.
    root->setVisible(true); // until the slide ends
    root->removeAnimations();
    PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, 0}, {0, -h});
    slide.setExponent(kHideExponent);
    slide.setHideWhenFinished(true);
    root->addAnimation(slide);
}

void SetupView::toggle() {
    setVisible(!visible());
}

// Refreshes only the page on screen. Whatever makes other tiles visible must therefore call this
// afterwards, as setVisible() and pageListTouched() do.
void SetupView::update() {
    if (!visible()) return;
    for (const auto& tile : pageTiles_[size_t(selectedPage_)])
        tile->update();
}

void SetupView::closePulldowns() {
    for (const auto& page : pageTiles_)
        for (const auto& tile : page)
            tile->closePulldown();
}

// Switches to a page; a number out of range is ignored. selectedPage_ has to change before the
// last two calls, since both read it.
void SetupView::pageListTouched(int page) {
    if (page < 0 || page >= kPageCount) return;
    {
        // Keeps the renderer from drawing the old and the new page together, or neither.
        RenderPause pause(pixwell_.renderThread());
        closePulldowns();
        if (auto row = pageList_->getSelectedRow()) row->setSelected(false);
        if (auto row = pageList_->getRowAtIndex(uint32_t(page))) row->setSelected(true);
        selectedPage_ = page;
        for (int k = 0; k < kPageCount; ++k)
            pageGroups_[size_t(k)]->setVisible(k == page);
        autoShowVolumeViewWithDelay(false);
        update();
    }
}

// Tests server_ directly instead of calling wifiServer(), so going to sleep doesn't fetch a server
// that was never used. The update afterwards lets the tiles show the new state.
void SetupView::stopServer() {
    if (!server_ || !server_->enabled()) return;
    server_->setEnabled(false);
    update();
}

// Touches

platform::CGPoint SetupView::local(platform::CGPoint p) const {
    const platform::CGPoint o = rootGroup()->frame().origin;
    return {p.x - o.x, p.y - o.y};
}

// Offers the touch to the titled tiles in order; each tile decides for itself whether the touch
// concerns it.
void SetupView::offerToTiles(const PWTouch& touch, int phase) {
    PWNodeGroup* group = pageGroups_[size_t(selectedPage_)];
    const platform::CGPoint o = rootGroup()->frame().origin, g = group->frame().origin;
    // Tiles expect positions in their page group's coordinates, so both origins are taken off:
    // with the root at (0, 0) and the group at (300, 0), a touch at (450, 200) arrives as (150,
    // 200).
    const PWTouch inPage(touch, {o.x + g.x, o.y + g.y});
    for (const auto& tile : pageTiles_[size_t(selectedPage_)]) {
        if (tile->title().empty()) return; // the fillers and what follows them
        switch (phase) {
        case kOfferBegan: {
            // Remembered before the call, because an open menu can cover other tiles: the touch
            // that closes it must not also start something in a tile further down the list.
            const bool wasOpen = tile->isPulldownOpen();
            tile->touchBegan(inPage);
            if (wasOpen && !tile->isPulldownOpen()) return; // the touch picked an item or closed the menu
            break;
        }
        case kOfferMoved:
            tile->touchMoved(inPage);
            break;
        default:
            tile->touchEnded(inPage);
            break;
        }
    }
}

void SetupView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (local(touch.pos()).x > pageList_->size().width) offerToTiles(touch, kOfferBegan);
}

void SetupView::touchMoved(const PWTouch& touch) {
    // Goes by the start point, so a drag that began on a tile, such as on a slider, keeps reaching
    // the tiles when the finger moves over the list.
    if (local(touch.posStart()).x > pageList_->size().width) offerToTiles(touch, kOfferMoved);
}

// The close button and the list react only if the touch both began and ended on them, and the list
// also ignores drags. Other touches that began right of the list go to the tiles, wherever they
// end.
void SetupView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint end = local(touch.pos()), start = local(touch.posStart());
    // The list and its group both sit at (0, 0), so this frame also holds in the root's
    // coordinates.
    const platform::CGRect list = pageList_->frame();
    if (platform::CGRectContainsPoint(btnClose_->frame(), end) && platform::CGRectContainsPoint(btnClose_->frame(), start)) {
        // Goes through the notification, which observe() ties to toggle(), so that other observers
        // of it learn of the closing too.
        platform::post("toggleSetup");
    } else if (platform::CGRectContainsPoint(list, end) && platform::CGRectContainsPoint(list, start) &&
               !touch.movedAmplyX() && !touch.movedAmplyY()) {
        if (const auto row = pageList_->getRowAtPoint(end)) {
            const PWListRow::Id id = row->rowId();
            if (const int64_t* page = std::get_if<int64_t>(&id); page && *page >= 0 && *page < kPageCount)
                pageListTouched(int(*page));
        }
    } else if (start.x > pageList_->size().width) {
        offerToTiles(touch, kOfferEnded);
    }
    // Runs whichever branch was taken, to match the addTouchId() in touchBegan().
    removeTouchId(touch.touchId());
}

void SetupView::showMessage(const std::string& title, const std::string& text, const std::string& icon, bool onTop) {
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setTitle(title);
    popup->setText(text);
    popup->setIcon(icon);
    popups().showPopup(popup, onTop);
}

} // namespace tonaro
