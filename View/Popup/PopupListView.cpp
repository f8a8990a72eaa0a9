/*
 * Shows a scrolling list inside a popup, framed by covers at the top and bottom and accompanied by
 * a scrollbar and an optional back button. The nodes are built once in the constructor, sized by
 * setFrame(), and filled with columns and rows each time the popup becomes visible. Row count,
 * scroll range and scrollbar depend on one another in that order, so a change to the rows has to
 * refresh the other two. Touches are converted to the root group's coordinates and offered to the
 * buttons before the list. The caller's blocks are copied under blocksLock_ and run after its
 * release, and row taps are normally passed on to the main queue.
 */
#include "View/Popup/PopupListView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Pixwell/Nodes/PWButton.h"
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
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

// Layout entries of the list popup
constexpr uint32_t kListFolderColumnEntry = 35; // width: icon column with folders
constexpr uint32_t kListIconColumnEntry = 38;   // width: icon column without folders
constexpr uint32_t kListIconEntry = 39;         // size: icons
constexpr uint32_t kListHandleEntry = 41;       // size: scrollbar handle; point x: its shift
constexpr uint32_t kListBoardEntry = 42;        // width: the back label's share
constexpr uint32_t kListSizeEntry = 53;         // size: default popup size; point x: list inset
constexpr uint32_t kListTitleEntry = 54;        // point y: big title's offset
constexpr uint32_t kListRowEntry = 55;          // height: row
constexpr uint32_t kListDividerEntry = 56;      // height: row divider
constexpr uint32_t kListTextColumnEntry = 57;   // point x: text content x
constexpr uint32_t kListIconXEntry = 58;        // point x: left icon content x
constexpr uint32_t kListCoverEntry = 59;        // height: cover
constexpr uint32_t kListLineEntry = 60;         // point x: line inset; height: line
constexpr uint32_t kListShadowEntry = 61;       // point x: shadow inset; height: shadow
constexpr uint32_t kListScrollbarEntry = 62;    // width: track; point x: its shift

constexpr uint32_t kListLineColor = 0x475B67;
constexpr uint32_t kListTextColor = 0x7CA0B6;
constexpr uint32_t kListSelectedTextColor = 0x2D3940;
constexpr uint32_t kListBackLabelColor = 0x8F999F;
constexpr float kListDisabledAlpha = 0.5f;
constexpr float kListFolderIndent = 0.3f;
constexpr float kListScrollSeconds = 0.2f;

// The stacking order of the nodes. The list and its scrollbar lie beneath the covers, which hide
// rows that scroll past the ends; shadows, lines, buttons and titles follow above.
enum ListDepth : uint16_t {
    kListZ = 3,
    kListScrollTrackZ = 4,
    kListScrollHandleZ = 5,
    kListCoverZ = 6,
    kListShadowZ = 7,
    kListLineZ = 8,
    kListButtonZ = 9,
    kListTitleZ = 10,
};

bool listRectContains(const CGRect& r, CGPoint p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

// An empty texture name gives a blank node, which the divider lines fill with a plain colour.
// Automatic sizing is off because the layout code sets the sizes itself.
PWNode* addListPopupNode(PWNodeGroup* group, uint16_t z, const std::string& texture, uint8_t alignment) {
    PWNode* node = texture.empty() ? group->addNodeWithBlankTextureAtZ(z) : group->addNodeAtZ(z, texture);
    node->setAutoSetSize(false);
    node->setAlignment(alignment);
    return node;
}

} // namespace

PopupListView::PopupListView() : PopupListView(Pixwell::sharedInstance()) {}

PopupListView::PopupListView(Pixwell& pixwell)
    : PopupView(pixwell), listTextColor_(PWColor::colorWithHex(kListTextColor)) {
    setHasOkBtn(false);
    setHasCancelBtn(false);
    buildListNodes();
}

// Building

void PopupListView::buildListNodes() {
    const GuiConstants& c = constants();
    const CGSize screen = screenSize();
    const CGSize size = c.getSize(kListSizeEntry);
    rootGroup()->setSize(size);
    // Centres the popup until setFrame() places it: a width of 400 on a screen of 1000 starts at x
    // = 300.
    rootGroup()->setPosition({(screen.width - size.width) / 2, (screen.height - size.height) / 2});
    PWNodeGroup* group = groupPopup();
    group->setAlignment(0);
    group->setSize(size);
    group->setPosition({0, 0});
    group->setRenderOffScreenNodes(true);

    bg()->removeAllTextures();
    bg()->addTextureNamed("padedit_listbg");
    bg()->setAlignment(0);
    titleLabel()->setZ(kListTitleZ);
    titleLabel()->setVisible(true);
    textLabel()->setVisible(false);
    btnOk()->setZ(kListButtonZ);
    btnOk()->setLabelAlignment(1);
    // Scaled by the screen, so 5 becomes 10 at a scale of 2.
    const float shift = 5 * pixwell().screenScale();
    btnOk()->setLabelShifts({{0, shift}, {0, shift}, {0, shift}});
    // The title and the OK button have just changed their depth, so the group's order is renewed.
    group->sortNodes();

    auto* list = group->addListAtZ(kListZ);
    list_ = list;
    list->setAlignment(0);
    list->setClampingEnabled(true);
    list->setScrollable(true);
    list->setRowHeight(float(c.getSize(kListRowEntry).height));
    list->setRowDividerHeight(float(c.getSize(kListDividerEntry).height));
    list->setDrawDisabledRowOnTop(false);
    list->setRowBgVisible(false, nullptr, std::nullopt);
    list->setSelectedRowBgVisible(true, pixwell().textureManager().addTextureNamed("trovary_folder_1"),
                                  std::nullopt);
    setRowDividerVisible(true);

    scrollbarBg_ = addListPopupNode(group, kListScrollTrackZ, "scrollbar_bg", 2);
    scrollbarHandle_ = addListPopupNode(group, kListScrollHandleZ, "scrollbar_handle", 2);
    // updateScrollbar() subtracts this height from the track to find how far the handle can
    // travel.
    scrollbarHandle_->setSize(c.getSize(kListHandleEntry));
    buildCovers();

    backButton_ = addListPopupNode(group, kListButtonZ, "btn_play_0", PWNodeTemplate::kCentreAlignment);
    // The negative x scale mirrors the picture, so it points the other way.
    backButton_->setScale({-1, 1});
    backButton_->setVisible(false);
    backButtonLabel_ = group->addLabelAtZ(kListTitleZ, c.fontSmall());
    backButtonLabel_->setAlignment(0);
    backButtonLabel_->setTextAlignment(PWLabel::kLeft);
    const float fontSize = c.fontSmall() ? c.fontSmall()->size() : 0;
    backButtonLabel_->setSize({0.25 * c.getSize(kListBoardEntry).width, fontSize});
    backButtonLabel_->setColor(PWColor::colorWithHex(kListBackLabelColor));
    backButtonLabel_->setMultiline(false);
    backButtonLabel_->setTrimming(false);
    backButtonLabel_->setVisible(false);
}

void PopupListView::buildCovers() {
    PWNodeGroup* group = groupPopup();
    const PWColor line = PWColor::colorWithHex(kListLineColor);
    coverTop_ = addListPopupNode(group, kListCoverZ, "padedit_cover_top", 6);
    coverTopLine_ = addListPopupNode(group, kListLineZ, "", 0);
    coverTopLine_->setColor(line);
    coverTopShadow_ = addListPopupNode(group, kListShadowZ, "shadow_top", 6);
    coverBottom_ = addListPopupNode(group, kListCoverZ, "padedit_cover_bottom", 0);
    coverBottomLine_ = addListPopupNode(group, kListLineZ, "", 6);
    coverBottomLine_->setColor(line);
    coverBottomShadow_ = addListPopupNode(group, kListShadowZ, "shadow_top", 0);
}

// Settings

void PopupListView::setRowHeightFactor(float factor) {
    rowHeightFactor_ = factor;
    const GuiConstants& c = constants();
    list_->setRowHeight(float(c.getSize(kListRowEntry).height) * factor);
    titleLabel()->setFont(factor < 1.0f ? c.fontMedium() : c.fontBig());
}

void PopupListView::setLeftIconColumnVisible(bool v) {
    // exchange() stores the new value and returns the old one, so an unchanged setting costs no
    // rebuild. While hidden the flag is merely stored, since showing rebuilds the columns anyway.
    if (std::exchange(leftIconColumnVisible_, v) == v) return;
    if (visible()) rebuildListColumns();
}

void PopupListView::setRightIconColumnVisible(bool v) {
    if (std::exchange(rightIconColumnVisible_, v) == v) return;
    if (visible()) rebuildListColumns();
}

void PopupListView::setFoldersVisible(bool v) {
    if (std::exchange(foldersVisible_, v) == v) return;
    if (visible()) rebuildListColumns();
}

void PopupListView::setTextColor(const PWColor& color) {
    PopupView::setTextColor(color);
    // The list's text column picks this up in the next rebuildListColumns().
    listTextColor_ = color;
}

void PopupListView::setRowDividerVisible(bool visible) {
    list_->setRowDividerVisible(visible, nullptr, PWColor::colorWithHex(kListLineColor));
}

void PopupListView::setBackButtonTitle(const std::string& title) {
    // Button and label are switched together, because touchEnded() checks the button's visibility
    // alone before it tests both frames.
    const bool shown = !title.empty();
    backButtonLabel_->setText(title);
    backButton_->setVisible(shown);
    backButtonLabel_->setVisible(shown);
}

void PopupListView::setAddRowsBlock(ListBlock block) {
    // The lock guards the block against being replaced while another thread copies it to run it.
    std::lock_guard guard(blocksLock_);
    addRowsBlock_ = std::move(block);
}

void PopupListView::setRowSelectionBlock(ListBlock block) {
    std::lock_guard guard(blocksLock_);
    rowSelectionBlock_ = std::move(block);
}

void PopupListView::setDisabledRowSelectionBlock(Block block) {
    std::lock_guard guard(blocksLock_);
    disabledRowSelectionBlock_ = std::move(block);
}

void PopupListView::setBackButtonBlock(Block block) {
    std::lock_guard guard(blocksLock_);
    backButtonBlock_ = std::move(block);
}

// Showing and layout

void PopupListView::setVisible(bool visible) {
    // PopupController can repeat setVisible(true) on its front popup; returning here keeps that
    // from rebuilding the rows and moving the scroll position.
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    if (visible) rebuildListColumns();
}

// Shows at most the OK button; the cancel button and the icon stay hidden whatever the settings
// say.
void PopupListView::autoLayout() {
    btnOk()->setVisible(hasOkBtn());
    btnCancel()->setVisible(false);
    iconNode()->setVisible(false);
}

void PopupListView::setFrame(const CGRect& frame) {
    // An unchanged frame needs no layout. A frame that had to be moved onto the screen differs
    // from the group's, so requesting it again does lay out again.
    if (rootGroup()->frame() == frame) return;
    PopupView::setFrame(frame);
    autoLayout();
    PWNodeGroup* group = groupPopup();
    group->setSize(rootGroup()->size());
    const CGSize screen = screenSize();
    double x = frame.origin.x;
    // Moves the popup left instead of shrinking it: on a screen 1000 wide, x = 800 with width 300
    // becomes 700. The vertical position is raised to 0 first and then limited at the top in the
    // same way.
    if (x + frame.size.width > screen.width) x = screen.width - frame.size.width;
    double y = std::max(frame.origin.y, 0.0);
    if (y + frame.size.height > screen.height) y = screen.height - frame.size.height;
    rootGroup()->setPosition({x, y});
    group->setPosition({0, 0});

    const GuiConstants& c = constants();
    const double W = group->size().width, H = group->size().height;
    const bool bigTitle = titleLabel()->font() == c.fontBig();
    // Rounded to a whole pixel, with halves going to the even number by default: a width of 301
    // gives 150. The vertical offset applies to the big font only.
    titleLabel()->setPosition({std::nearbyint(float(W / 2)), H + (bigTitle ? c.getPoint(kListTitleEntry).y : 0)});
    const double C = c.getSize(kListCoverEntry).height * rowHeightFactor_;
    layoutCovers(W, H, C);
    layoutListAndScrollbar(W, H, C);
    // Comes last, as it reads the list's size, the scroll range and the track's frame set just
    // before.
    updateScrollbar();
}

// W and H are the popup's size and C is the cover height; i1 and t1 are the inset and thickness of
// the lines, i2 and t2 those of the shadows. The y axis points up, so the bottom cover fills 0 to
// C and the top cover ends at H.
void PopupListView::layoutCovers(double W, double H, double C) {
    const GuiConstants& c = constants();
    const double i1 = c.getPoint(kListLineEntry).x, t1 = c.getSize(kListLineEntry).height;
    const double i2 = c.getPoint(kListShadowEntry).x, t2 = c.getSize(kListShadowEntry).height;
    coverTop_->setSize({W, C});
    coverTop_->setPosition({0, H});
    // Read back from the frame, because the position set above names the cover's upper end while
    // the line and shadow belong at its lower one.
    const double topEdge = coverTop_->frame().origin.y;
    coverTopLine_->setSize({W - 2 * i1, t1});
    coverTopLine_->setPosition({i1, topEdge});
    coverTopShadow_->setSize({W - 2 * i2, t2});
    coverTopShadow_->setPosition({i2, topEdge});
    coverBottom_->setSize({W, C});
    coverBottom_->setPosition({0, 0});
    coverBottomLine_->setSize({W - 2 * i1, t1});
    coverBottomLine_->setPosition({i1, C});
    // The bottom shadow uses the same texture as the top one. The negative height turns it over,
    // and the position at C + t2 makes it reach down to C.
    coverBottomShadow_->setSize({W - 2 * i2, -t2});
    coverBottomShadow_->setPosition({i2, C + t2});

    // With C = 100 and H = 500 the arrow is 70 square at (30, 450), and its label sits at (50,
    // 432).
    backButton_->setSize({0.7 * C, 0.7 * C});
    backButton_->setPosition({0.3 * C, H - 0.5 * C});
    backButtonLabel_->setPosition({std::nearbyint(float(0.5 * C)), std::nearbyint(float(H - 0.68 * C))});

    PWButton* ok = btnOk();
    const double okHeight = std::ceil(0.9 * C);
    ok->setSize({ok->size().width, okHeight});
    // Keeps a minimum distance from the lower edge: at scale 2 and C = 60 the share of C is 3, so
    // the minimum of 4 wins.
    const double okY = std::max(2.0 * pixwell().screenScale(), std::ceil(0.05 * C));
    ok->setPosition({std::nearbyint(float(W - 0.6 * ok->size().width)), okY});
}

void PopupListView::layoutListAndScrollbar(double W, double H, double C) {
    const GuiConstants& c = constants();
    const double m = c.getPoint(kListSizeEntry).x;
    // The list fills the space between the covers: H = 500 and C = 60 leave a height of 380
    // starting at y = 60.
    list_->setSize({W - 2 * m, H - 2 * C});
    list_->setPosition({m, C});
    const CGRect f = list_->frame();
    // Scrolling moves the list node itself, so its window is recorded here at the resting
    // position. The scroll range and the touch tests rely on this fixed rectangle, which is why it
    // is set before setListScrollRange().
    list_->setClampingRect({{f.origin.x, list_->position().y}, f.size});
    setListScrollRange();
    bg()->setSize({W, f.size.height});
    bg()->setPosition({0, list_->position().y});
    const CGRect back = bg()->frame();
    scrollbarBg_->setSize({c.getSize(kListScrollbarEntry).width, back.size.height});
    scrollbarBg_->setPosition(
        {back.origin.x + back.size.width + c.getPoint(kListScrollbarEntry).x, back.origin.y});
}

void PopupListView::setListScrollRange() {
    // The list rests at the bottom cover's height; scrolling moves it up from there.
    const CGRect clamp = list_->clampingRect();
    const CGPoint minimum{clamp.origin.x, clamp.origin.y};
    const double rows = double(list_->getVisibleRowCount()) * list_->rowHeight();
    list_->setScrollMinPos(minimum);
    // The range is the part of the rows that doesn't fit. With a window of 380 at y = 60, 20 rows
    // of 40 make 800, so the list can move up to 480. Five rows fit, and std::max then keeps both
    // ends equal, so the maximum never falls below the minimum.
    list_->setScrollMaxPos({minimum.x, std::max(minimum.y, minimum.y + rows - clamp.size.height)});
}

// The left column counts its content offset as well, while the right one starts its content at 0.
// With an offset of 5 and w = 30, both columns together take 65. Folders need the left column even
// if it is switched off.
float PopupListView::iconColumnsWidth(float w) const {
    float width = 0;
    if (leftIconColumnVisible_ || foldersVisible_) width += float(constants().getPoint(kListIconXEntry).x) + w;
    if (rightIconColumnVisible_) width += w;
    return width;
}

void PopupListView::rebuildListColumns() {
    const GuiConstants& c = constants();
    PWTextureManager& textures = pixwell().textureManager();
    const CGSize iconSize = c.getSize(kListIconEntry);
    const float x0 = float(c.getPoint(kListIconXEntry).x);
    const float w = float(c.getSize(foldersVisible_ ? kListFolderColumnEntry : kListIconColumnEntry).width);
    float iconsWidth = iconColumnsWidth(w);
    // Columns from an earlier showing would otherwise pile up.
    list_->deleteAllColumns();
    if (foldersVisible_) {
        const float indent = kListFolderIndent * w;
        // The text column gives up this much width, so indented folder content still fits.
        iconsWidth += indent;
        list_->setFoldersEnabled(true, indent);
        list_->setFolderIconColumn(0, textures.addTextureNamed("trovary_icon_folder_0"),
                                   textures.addTextureNamed("trovary_icon_folder_1"));
        // Indices 0 and 1 match the order in which the columns are added below: folders force the
        // left icon column, so the text column is second. Adding a column in front would break
        // this.
        list_->setFolderNameColumnIndex(1);
        list_->setDefaultSortingColumn(1);
    } else {
        list_->setFoldersEnabled(false, 0);
    }
    // Makes a new column on each call, since the left and right columns are separate objects that
    // differ in their content offset.
    auto iconColumn = [&](float contentX) {
        auto column = std::make_shared<PWListColumn>(&textures);
        column->setType(PWListColumn::kIcon);
        column->setWidth(w);
        column->setContentX(contentX);
        column->setAlignment(PWListColumn::kCentre);
        column->setIconSize(iconSize);
        column->setColorDisabled(PWColor::white(kListDisabledAlpha));
        return column;
    };
    if (leftIconColumnVisible_ || foldersVisible_) {
        auto left = iconColumn(x0);
        if (foldersVisible_) {
            left->setFolderContentShiftX(0);
            left->setFolderIconSize(iconSize);
        }
        list_->addColumn(left);
    }
    auto text = std::make_shared<PWListColumn>(&textures);
    text->setType(PWListColumn::kText);
    // The text takes what is left: a list of 400 with icons of 65 and a track of 10 leaves 325.
    // Both sizes come from setFrame(), so the frame has to be set before the popup is shown.
    text->setWidth(float(list_->size().width) - iconsWidth - float(scrollbarBg_->size().width));
    text->setContentX(float(c.getPoint(kListTextColumnEntry).x));
    text->setAlignment(PWListColumn::kLeft);
    text->setTrimming(true);
    text->setFont(c.fontMedium());
    text->setColor(listTextColor_);
    text->setColorSelected(PWColor::colorWithHex(kListSelectedTextColor));
    text->setColorDisabled(PWColor::colorWithHex(kListTextColor, kListDisabledAlpha));
    list_->addColumn(text);
    if (rightIconColumnVisible_) list_->addColumn(iconColumn(0));
    rebuildList();
}

void PopupListView::rebuildList() {
    PWThread& render = pixwell().renderThread();
    // Keeps the render thread from drawing a half-filled list. Rendering must be switched on again
    // at the end, so an early return added in between has to do that too.
    render.setAllowRendering(false);
    list_->deleteAllRows();
    ListBlock addRows;
    {
        std::lock_guard guard(blocksLock_);
        // Run after the lock is released, so the block may itself call the setters.
        addRows = addRowsBlock_;
    }
    if (addRows) addRows(*list_);
    list_->setDefaultSortingColumn(list_->getColumnCount() > 1 ? 1 : 0);
    list_->sortAfterColumn(0, true);
    // The order matters: the range needs the new row count, the scrollbar needs the range, and
    // scrolling to the selection is limited by it.
    setListScrollRange();
    updateScrollbar();
    scrollToSelection();
    render.setAllowRendering(true);
}

void PopupListView::updateScrollbar() {
    const double content = double(list_->rowHeight()) * list_->getVisibleRowCount();
    // Rows that fit the list exactly need no handle.
    const bool shown = list_->size().height < content;
    scrollbarHandle_->setVisible(shown);
    if (shown) {
        const double minY = list_->scrollMinPos().y, maxY = list_->scrollMaxPos().y;
        // f is 1 at rest, with the handle at the top, and 0 when fully scrolled. With a range of
        // 60 to 480 and the list at 165, f is 0.75; on a track of 380 from y = 60, a handle of 80
        // then sits at 285. An empty range would divide by zero, so it counts as at rest.
        const double f = maxY > minY ? 1 - (list_->frame().origin.y - minY) / (maxY - minY) : 1;
        const CGRect track = scrollbarBg_->frame();
        const double y = track.origin.y + (track.size.height - scrollbarHandle_->size().height) * f;
        const double x = std::floor(track.origin.x + track.size.width + constants().getPoint(kListHandleEntry).x);
        scrollbarHandle_->setPosition({x, y});
    }
    // The position has been taken over, so the list's scrolled mark is cleared.
    list_->setScrolled(false);
}

void PopupListView::scrollToSelection() {
    const int32_t index = list_->getSelectedVisibleRowIndex();
    // A negative index means that no visible row is selected, and the list stays where it is.
    if (index >= 0) scrollToListRow(index);
}

void PopupListView::scrollToListRow(int32_t index) {
    const double minY = list_->scrollMinPos().y, maxY = list_->scrollMaxPos().y;
    // Brings the row near the middle of the list. With a range from 60, rows of 40 and a height of
    // 380, row 10 leads to 270, while row 2 would give -50 and is held at 60. std::clamp needs the
    // minimum not to exceed the maximum.
    const double target = std::clamp(minY + index * double(list_->rowHeight()) - list_->size().height / 2, minY, maxY);
    // Movement left over from a swipe is stopped, so that it doesn't compete with the scroll
    // started below.
    list_->setVelocity({0, 0});
    list_->setAcceleration({0, 0});
    list_->scrollToPos({list_->position().x, target}, kListScrollSeconds);
}

void PopupListView::selectListRow(const std::shared_ptr<PWListRow>& row) {
    if (!row) return;
    // A disabled row runs its own block but neither changes the selection nor closes the popup.
    if (row->disabled()) {
        Block disabled;
        {
            std::lock_guard guard(blocksLock_);
            disabled = disabledRowSelectionBlock_;
        }
        if (disabled) disabled();
        return;
    }
    const std::shared_ptr<PWListRow> selected = list_->getSelectedRow();
    if (!(selected == row && ignoreTouchOnSelectedRow_)) {
        // Deselecting comes first because both may be the same row; the other way round it would
        // end up unselected.
        if (selected) selected->setSelected(false);
        row->setSelected(true);
        list_->setFrameChanged(true);
        ListBlock selection;
        {
            std::lock_guard guard(blocksLock_);
            selection = rowSelectionBlock_;
        }
        if (selection) selection(*list_);
    }
    // Applies even if the tap on the selected row was ignored above, so such a tap can still close
    // the popup.
    if (closesAfterRowSelection_) cancelBtnTouched();
}

void PopupListView::backBtnTouched() {
    Block back;
    {
        std::lock_guard guard(blocksLock_);
        back = backButtonBlock_;
    }
    // The caller's block runs before closing starts.
    if (back) back();
    cancelBtnTouched();
}

// Touches

bool PopupListView::isInClampingRect(CGPoint point) const {
    return listRectContains(list_->clampingRect(), point);
}

bool PopupListView::touchBegan(const PWTouch& touch) {
    const CGPoint o = rootGroup()->frame().origin;
    const CGPoint point{touch.pos().x - o.x, touch.pos().y - o.y};
    PopupView::touchBegan(touch);
    // Noted before the list hears of the touch, which could change its velocity. A finger that
    // lands on a moving list is meant to stop it, so listTouchEnded() then selects no row.
    scrolled_.store(list_->velocity().y != 0);
    if (isInClampingRect(point)) list_->touchBegan(point);
    return true;
}

bool PopupListView::touchMoved(const PWTouch& touch) {
    const CGPoint o = rootGroup()->frame().origin;
    const CGPoint start{touch.posStart().x - o.x, touch.posStart().y - o.y};
    // The start point decides, so a drag begun in the list continues over the covers, and one
    // begun outside never scrolls. Small vertical movements are ignored so that a tap can wobble.
    if (isInClampingRect(start) && touch.movedAmplyY())
        list_->touchMovedFrom({touch.posPrev().x - o.x, touch.posPrev().y - o.y},
                              {touch.pos().x - o.x, touch.pos().y - o.y});
    return true;
}

bool PopupListView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    // Done ahead of every return, so the touch is released even while the popup is closing.
    const uint8_t active = releaseTouch(touch);
    if (closing()) return true;
    if (pressedOn(btnOk(), end, start)) {
        okBtnTouched();
        return true;
    }
    // The start point alone counts here, on the arrow or its label, whereas the OK button is given
    // both points.
    if (backButton_->visible() && (listRectContains(backButton_->frame(), start) ||
                                   listRectContains(backButtonLabel_->frame(), start))) {
        backBtnTouched();
        return true;
    }
    // With other fingers involved, lifting one outside the board doesn't close the popup.
    if (active == 1 && closesOnOutsideTouch() && outsideBoard(start)) {
        cancelBtnTouched();
        return true;
    }
    if (isInClampingRect(start)) listTouchEnded(touch, end);
    return true;
}

void PopupListView::listTouchEnded(const PWTouch& touch, CGPoint end) {
    if (touch.movedAmplyY()) {
        list_->touchEnded(end);
        list_->setTouched(false);
        return;
    }
    // A sideways swipe or a touch that caught the moving list is no tap.
    if (touch.movedAmplyX() || scrolled_.load()) return;
    const std::shared_ptr<PWListRow> row = list_->getRowAtPoint(end);
    if (!row) return;
    if (row->folder()) {
        // Opening or closing a folder changes the number of visible rows, so the scroll range is
        // renewed before the scrollbar that depends on it. The folder itself is not selected.
        row->setFolderOpened(!row->folderOpened());
        list_->autoSetScrollMinMaxPos();
        updateScrollbar();
        list_->touchEnded(end);
        return;
    }
    // lock() gives nullptr if no shared_ptr owns the popup; the row is then selected directly on
    // this thread.
    std::shared_ptr<PopupView> self = weak_from_this().lock();
    if (!self) {
        selectListRow(row);
        return;
    }
    // The captured pointers keep the popup and the row alive until the main queue gets to them,
    // even if the popup is closed or its rows are rebuilt meanwhile. The cast holds because self
    // is this very object.
    platform::DispatchQueue::main().async([self, row] {
        static_cast<PopupListView&>(*self).selectListRow(row);
    });
}

} // namespace tonaro
