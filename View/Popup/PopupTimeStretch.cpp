/*
 * Shows a foldable panel that sets automatic or manual time stretching, the stretch algorithm, and
 * a reset for the audio regions it is given. A finished touch is matched to a control, whose
 * handler changes the popup's settings and then has applyWithReset carry them into the regions,
 * rebuild the events of the tracks concerned and save an undo step. Automatic and manual mode
 * exclude each other, though both may be off. The handlers end with update, which derives the
 * button states and the pulldown's selection from the settings and regions.
 */
#include "View/Popup/PopupTimeStretch.h"

#include <cmath>
#include <set>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

// Layout entries
constexpr uint32_t kStretchPanelEntry = 121;         // size
constexpr uint32_t kStretchArrowEntry = 122;         // point: offset from the panel's top centre
constexpr uint32_t kStretchOptionLabelEntry = 123;   // point
constexpr uint32_t kStretchAlgorithmLabelEntry = 124; // point
constexpr uint32_t kStretchBoardOpenEntry = 125;     // size and point of the board unfolded
constexpr uint32_t kStretchBoardFoldedEntry = 126;   // and folded
constexpr uint32_t kStretchFoldArrowEntry = 129;     // size; point folded
constexpr uint32_t kStretchFoldArrowOpenEntry = 130; // point unfolded
constexpr uint32_t kStretchManStretchEntry = 131;
constexpr uint32_t kStretchAutoStretchEntry = 132;
constexpr uint32_t kStretchResetStretchEntry = 133;
constexpr uint32_t kStretchPulldownEntry = 134;      // size and point
constexpr uint32_t kStretchPulldownContentEntry = 135;
constexpr uint32_t kStretchActionButtonEntry = 0;    // size of the action buttons
constexpr uint32_t kStretchToolBarEntry = 152;

constexpr uint32_t kStretchLabelColor = 0x7CA0B6;
constexpr double kStretchHiDpiWidthFactor = 1.05;
constexpr double kStretchBelowToolBar = 0.9;
constexpr float kStretchUnfoldedRotation = 180;
/** The fold arrow's touch area: from two arrow widths left of it, five widths wide. */
constexpr double kStretchArrowAreaLeft = 2, kStretchArrowAreaWidth = 5;
constexpr uint8_t kStretchBottomLeft = 0, kStretchBottomCentre = 1, kStretchCentre = 4, kStretchTopLeft = 6;
constexpr uint16_t kStretchLabelZ = 2, kStretchControlZ = 3;

} // namespace

PopupTimeStretch::PopupTimeStretch() : PopupTimeStretch(Pixwell::sharedInstance()) {}

// The nodes come first because autoLayout and update use them, and the algorithm is stored before
// update so that the pulldown starts on the default one.
PopupTimeStretch::PopupTimeStretch(Pixwell& pixwell, ToolPopupServices services)
    : PopupToolView(pixwell, std::move(services)) {
    buildNodes();
    // The parameter hides the accessor of the same name and has been moved into the base, hence
    // the explicit this.
    algorithm_.store(this->services().theSettings().defaultElastiqueMode());
    configureAsToolPopup(false, false);
    autoLayout();
    update();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "stretchHandleTouched", nullptr, [this](const platform::Notification&) { stretchHandleTouched(); });
}

PopupTimeStretch::~PopupTimeStretch() {
    // The observer's lambda holds a plain pointer to the popup, so it must be gone before the
    // popup is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Building

void PopupTimeStretch::buildNodes() {
    const GuiConstants& c = constants();
    const CGSize panel = c.getSize(kStretchPanelEntry);
    groupPopup()->setAlignment(kStretchBottomLeft);
    groupPopup()->setSize(panel);
    bg()->setAlignment(kStretchTopLeft);

    // Each label spans the panel's width, so its centred text stays centred in any language.
    // Without a font its height is 0.
    const auto addLabel = [&](const char* text, uint32_t pointEntry) {
        PWLabel* label = addPanelLabel(kStretchLabelZ, c.fontMedium(), kStretchLabelColor, kStretchBottomCentre, PWLabel::kCentre);
        label->setSize({panel.width, c.fontMedium() ? c.fontMedium()->size() : 0});
        label->setPosition(c.getPoint(pointEntry));
        label->setText(platform::L(text));
        return label;
    };
    optionLabel_ = addLabel("Time Stretch Options", kStretchOptionLabelEntry);
    algorithmLabel_ = addLabel("Algorithm", kStretchAlgorithmLabelEntry);

    manStretchBtn_ = addActionButton("btn_stretch_man", "btn_stretch_man_0", kStretchManStretchEntry);
    autoStretchBtn_ = addActionButton("btn_stretch_auto", "btn_stretch_auto_0", kStretchAutoStretchEntry);
    resetStretchBtn_ = addActionButton("btn_stretch_reset", "btn_stretch_reset_2", kStretchResetStretchEntry);

    openCloseArrow_ = addStateNode(kStretchControlZ, {"btn_stretch_switcharrow"}, kStretchCentre);
    const CGSize arrowSize = c.getSize(kStretchFoldArrowEntry);
    openCloseArrow_->setSize(arrowSize);
    // Turning about its middle keeps the arrow in place when the fold rotates it by 180 degrees.
    openCloseArrow_->setRotationAnchor({arrowSize.width / 2, arrowSize.height / 2});

    pulldown_ = addAlgorithmPulldown(kStretchControlZ, kStretchBottomCentre);
    pulldown_->setSize(c.getSize(kStretchPulldownEntry));
    pulldown_->setContentSize(c.getSize(kStretchPulldownContentEntry));
    pulldown_->setPosition(c.getPoint(kStretchPulldownEntry));
    // Comes last, as it needs the board, the arrow, the pulldown and the algorithm label.
    layoutFold();
}

// The third texture is the inactive look. The manual and automatic buttons pass their own "_0"
// image again, so being inactive does not show on them; the reset button has a separate one.
PWNode* PopupTimeStretch::addActionButton(const char* stem, const char* inactive, uint32_t pointEntry) {
    const std::string s(stem);
    PWNode* button = addStateNode(kStretchControlZ, {s + "_0", s + "_1", inactive}, kStretchBottomLeft);
    button->setSize(constants().getSize(kStretchActionButtonEntry));
    button->setPosition(constants().getPoint(pointEntry));
    return button;
}

// Only the board and what lies on it change: the group keeps its size and position, so folding
// does not move the panel on the screen.
void PopupTimeStretch::layoutFold() {
    const GuiConstants& c = constants();
    const uint32_t board = open_ ? kStretchBoardOpenEntry : kStretchBoardFoldedEntry;
    bg()->setSize(c.getSize(board));
    bg()->setPosition(c.getPoint(board));
    openCloseArrow_->setPosition(c.getPoint(open_ ? kStretchFoldArrowOpenEntry : kStretchFoldArrowEntry));
    openCloseArrow_->setRotationAngle(open_ ? kStretchUnfoldedRotation : 0);
    pulldown_->setVisible(open_);
    algorithmLabel_->setVisible(open_);
}

// Settings

void PopupTimeStretch::setRegions(RegionList regions) {
    PopupToolView::setRegions(std::move(regions));
    update();
}

// Switching on switches the other mode off. The calls do not circle, because a call with false
// never calls back: setAutoStretch(true) calls setManStretch(false), which ends there. Only the
// popup's settings change; regions follow in applyWithReset.
void PopupTimeStretch::setAutoStretch(bool on) {
    autoStretch_.store(on);
    if (on) setManStretch(false);
    autoStretchBtn_->setState(on ? kBtnOn : kBtnOff);
    update();
}

void PopupTimeStretch::setManStretch(bool on) {
    manStretch_.store(on);
    if (on) setAutoStretch(false);
    manStretchBtn_->setState(on ? kBtnOn : kBtnOff);
    update();
}

// Stores and shows the choice without applying it to the regions. A value that isAlgorithm rejects
// is stored too, but the pulldown keeps its former selection.
void PopupTimeStretch::setAlgorithm(int32_t algorithm) {
    algorithm_.store(algorithm);
    update();
}

// Showing

void PopupTimeStretch::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PopupView::setVisible(visible);
    // The project's manual stretch flag follows the popup being shown, not the manual button.
    // Hiding also clears manual mode and lets go of the regions, which leaves the reset button
    // inactive.
    Project& project = services().theProject();
    if (visible) {
        project.setManualStretch(true);
    } else {
        project.setManualStretch(false);
        setManStretch(false);
        setRegions({});
    }
    // Read after the flag has changed: the regions' top handles are hidden while the project
    // stretches manually and come back afterwards.
    if (trackList_) trackList_->setAudioRegionViewsTopHandlesVisible(!project.manualStretch());
}

void PopupTimeStretch::autoLayout() {
    if (!pulldown_) return; // the base lays out before the nodes exist
    btnOk()->setVisible(hasOkBtn());
    btnCancel()->setVisible(hasCancelBtn());
    const GuiConstants& c = constants();
    const CGSize screen = screenSize(), panel = groupPopup()->size();
    const bool hiDpi = services().theSettings().isHiDpi(c.screenType());
    // With a screen 1000 wide and a panel of 400, x is 600, or 580 with the high-resolution
    // factor, which leaves a gap of 20 at the right edge.
    const double x = screen.width - (hiDpi ? kStretchHiDpiWidthFactor : 1.0) * panel.width;
    // The panel's top lies below the menu bar and nine tenths of the tool bar: a screen 768 high,
    // bars of 50 and 100 and a panel of 300 give 768 - 50 - 90 - 300 = 328.
    const double y = screen.height - c.getSize(GuiConstants::kMenuBarHeightEntry).height -
                     kStretchBelowToolBar * c.getSize(kStretchToolBarEntry).height - panel.height;
    groupPopup()->setPosition({std::rint(x), std::rint(y)});
    showArrowOnly(c.getPoint(kStretchArrowEntry));
}

// One region is enough: a stretch of 1.25, or a stretch of 1.0 with automatic stretching on. The
// exact comparison works because a reset writes precisely 1.0. Entries that are not plain audio
// are passed over, and an empty list gives false.
bool PopupTimeStretch::resetPossible() const {
    for (const auto& region : regions()) {
        const AudioRegion* audio = plainAudio(region);
        if (audio && (audio->elastiqueParams().stretch != 1.0f || audio->autoStretch())) return true;
    }
    return false;
}

void PopupTimeStretch::update() {
    autoStretchBtn_->setState(autoStretch() ? kBtnOn : kBtnOff);
    manStretchBtn_->setState(manStretch() ? kBtnOn : kBtnOff);
    // Never shown as on here: the reset is a single action, and its on state appears only as the
    // short flash after a touch.
    resetStretchBtn_->setState(resetPossible() ? kBtnOff : kBtnInactive);
    if (isAlgorithm(algorithm())) pulldown_->setSelectedItem(itemOfAlgorithm(algorithm()));
}

void PopupTimeStretch::reset() {
    autoStretch_.store(false);
    algorithm_.store(services().theSettings().defaultElastiqueMode());
    update();
}

// Actions

void PopupTimeStretch::applyWithReset(bool reset) {
    Song& song = services().song();
    // Read once, so all regions of one pass are computed with the same tempo.
    const float tempo = song.tempo(), secPerTick = song.convertTicksToSeconds(1);
    // A set, so a track with several edited regions is rebuilt once.
    std::set<std::shared_ptr<TrackTemplate>> tracks;
    const bool changed = editPlainAudioRegions(
        song, [&](AudioRegion& region) { return applyTo(region, reset, tempo, secPerTick); }, tracks);
    // The rebuild depends on the tracks collected and the undo step on whether an edit reported a
    // change. Observers are notified after the rebuild has been asked for, and saving comes last.
    if (!tracks.empty()) {
        rebuildEvents(tracks);
        platform::NotificationCenter::defaultCenter().post("trackContentChanged");
    }
    if (changed) services().save(kUndoTypeTimeStretch, 0);
}

// Returns whether the region counts as changed for the undo step. A reset with stretch 1.25 sets
// it back to 1.0 in the first branch; a reset with stretch 1.0 and automatic stretching on falls
// through to the last branch, which switches that off.
bool PopupTimeStretch::applyTo(AudioRegion& region, bool reset, float tempo, float secPerTick) {
    const float stretch = region.elastiqueParams().stretch;
    if (reset && stretch != 1.0f) {
        if (region.autoStretch()) region.setAutoStretch(false, false, false, tempo, secPerTick);
        region.setStretch(1.0f, true, true, secPerTick);
        return true;
    }
    // The mode already matches, so only the algorithm can differ.
    if (region.autoStretch() == autoStretch()) {
        const int32_t algorithm = this->algorithm();
        if (region.elastiqueParams().algo == algorithm) return false;
        const bool render = region.setStretch(stretch, algorithm);
        // The default for later popups changes only when a region really takes a new algorithm,
        // whether or not setStretch reports a change.
        services().theSettings().setDefaultElastiqueMode(algorithm);
        return render;
    }
    region.setAutoStretch(autoStretch(), false, true, tempo, secPerTick);
    return true;
}

void PopupTimeStretch::manStretchBtnTouched() {
    // A button that is already on ignores the touch, so manual mode is left through another
    // button, not by a second touch. The rebuild check comes second and is made only for a touch
    // that would act.
    if (manStretchBtn_->state() != kBtnOff || services().refusedWhileRebuilding()) return;
    setManStretch(true);
    // Manual mode has just cleared the automatic setting, so this pass switches automatic
    // stretching off in the regions that had it.
    applyWithReset(false);
    update();
}

void PopupTimeStretch::autoStretchBtnTouched() {
    if (autoStretchBtn_->state() != kBtnOff || services().refusedWhileRebuilding()) return;
    setAutoStretch(true);
    applyWithReset(false);
    update();
}

void PopupTimeStretch::resetStretchBtnTouched() {
    if (resetStretchBtn_->state() != kBtnOff || services().refusedWhileRebuilding()) return;
    resetStretchBtn_->overrideState(kBtnOn, kResetFlashSeconds);
    // Both modes go off before the regions are edited, because applyTo compares each region with
    // the popup's automatic setting: left on, it would keep a region at stretch 1.0 automatic.
    setAutoStretch(false);
    setManStretch(false);
    applyWithReset(true);
    update();
}

void PopupTimeStretch::openCloseArrowTouched() {
    open_ = !open_;
    layoutFold();
}

// Runs for each step of a touch while the pulldown is open, so sliding across the list applies
// each new item as it is reached. A negative index means no item. The refusal check comes last, so
// it is made only when the algorithm would change.
void PopupTimeStretch::pulldownTouched(CGPoint point) {
    if (!pulldown_->open()) return;
    const int16_t item = pulldown_->getItemIndexFromPoint(point, false);
    if (item >= 0 && algorithmOfItem(item) != algorithm() && !touchRefusedWhileRebuilding()) {
        algorithm_.store(algorithmOfItem(item));
        applyWithReset(false);
    }
    // Puts the selection back on the stored algorithm when the pick was refused or missed the
    // list.
    update();
}

void PopupTimeStretch::closePulldowns() {
    if (pulldown_->open()) pulldown_->setOpen(false);
}

void PopupTimeStretch::cancelBtnTouched() {
    if (!beginClosing()) return;
    // Posted from a global queue, so the observers do not run inside the touch handler. The task
    // captures nothing and does not depend on the popup's life.
    platform::DispatchQueue::global().async([] { platform::NotificationCenter::defaultCenter().post("closePopupOnTop"); });
}

// Changes the popup's mode only; the regions are not edited here.
void PopupTimeStretch::stretchHandleTouched() {
    if (visible()) setManStretch(true);
}

// Touches

bool PopupTimeStretch::tookTouch(const PWTouch& touch) {
    PopupView::touchBegan(touch); // holds the touch id
    if (closing()) return false;
    const auto [end, start] = localPoints(touch);
    // An open pulldown takes every touch, even one outside the board.
    if (pulldown_->open()) {
        pulldownTouched(toPanel(end));
        return true;
    }
    const CGRect board = frameOnRoot(bg());
    return contains(board, end) && contains(board, start);
}

bool PopupTimeStretch::touchRefusedWhileRebuilding() {
    // A refusal is remembered until the next touchBegan, so one drag over several items is refused
    // once and not again at each item. A permission is not remembered and is asked for anew.
    if (!touchRefused_) touchRefused_ = services().refusedWhileRebuilding();
    return touchRefused_;
}

bool PopupTimeStretch::touchBegan(const PWTouch& touch) {
    touchRefused_ = false;
    return tookTouch(touch);
}

bool PopupTimeStretch::touchMoved(const PWTouch& touch) {
    return tookTouch(touch);
}

bool PopupTimeStretch::onArrow(CGPoint end, CGPoint start) const {
    CGRect area = frameOnRoot(openCloseArrow_);
    const double w = area.size.width;
    // An arrow 20 wide at x 100 gets an area from 60 to 160, two arrow widths to spare on either
    // side.
    area.origin.x -= kStretchArrowAreaLeft * w;
    area.size.width = kStretchArrowAreaWidth * w;
    return contains(area, end) && contains(area, start);
}

bool PopupTimeStretch::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    // Asked before releaseTouch, which gives the touch up. The release comes before the closing
    // check, so a closing popup does not keep the touch.
    const bool ownTouch = holdsTouch(touch);
    const uint8_t active = releaseTouch(touch);
    if (closing()) return false;
    // Measured before any action, since a touch on the arrow resizes the board and would change
    // the answer returned at the end.
    const CGRect board = frameOnRoot(bg());
    const bool taken = contains(board, end) && contains(board, start);
    // Lifting the finger picks the item under it, if there is one, and closes the list in either
    // case; no button below is tried.
    if (pulldown_->open()) {
        pulldownTouched(toPanel(end));
        closePulldowns();
        return true;
    }
    if (hitBoth(pulldown_, end, start))
        pulldown_->setOpen(true);
    else if (hitBoth(manStretchBtn_, end, start))
        manStretchBtnTouched();
    else if (hitBoth(autoStretchBtn_, end, start))
        autoStretchBtnTouched();
    else if (hitBoth(resetStretchBtn_, end, start))
        resetStretchBtnTouched();
    else if (onArrow(end, start))
        openCloseArrowTouched();
    else if (ownTouch && active == 1 && closesOnOutsideTouch() && outsideBoard(start))
        cancelBtnTouched();
    // Tells whether the touch began and ended on the board, whichever control acted on it.
    return taken;
}

} // namespace tonaro
