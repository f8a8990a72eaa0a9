/*
 * Shows the song's tracks as rows of headers and timelines under a ruler, and turns touches into
 * scrolling, zooming and edits. Notifications handled on the main thread lead to updateTrackList,
 * which matches the rows to the song's tracks and then lays them out. The ruler sets the
 * horizontal scale and calls back into updateGrid, so the playhead and locators follow its zoom. A
 * touch belongs to the part where it started, and finishTouch closes the gesture and makes the
 * save it asked for. Headers, timelines and separating lines are parallel lists, and each has its
 * own lock.
 */
#include "View/TrackList/TrackListView.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/AudioRegionView.h"
#include "View/TrackList/EditToolGestures.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TimelineGestures.h"
#include "View/TrackList/TrackHeaderView.h"
#include "View/TrackList/TrackMoveGesture.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

// Layout entries
constexpr uint32_t kFollowPlayheadSizeEntry = 3;
constexpr uint32_t kRulerShadowEntry = 33;
// The width of this entry is the width of the header column and its height is the row height at a
// vertical zoom of 1. The height of the next entry sets the lower limit of the pinch in
// listPinched.
constexpr uint32_t kRowEntry = 210;
constexpr uint32_t kMinRowEntry = 211;
constexpr uint32_t kSeparatorVertEntry = 230;
constexpr uint32_t kRowLineEntry = 231;
constexpr uint32_t kAddTrackPanelEntry = 232;
constexpr uint32_t kTrackBtnBarEntry = 233;
constexpr uint32_t kTrackBtnEntry = 234;
constexpr uint32_t kFollowPlayheadPointEntry = 235;
// Mute and solo use one entry for both size and position, unlike the follow button, which has an
// entry for each.
constexpr uint32_t kMuteAllEntry = 236;
constexpr uint32_t kSoloAllEntry = 237;
constexpr uint32_t kSelectionLineEntry = 238;
constexpr uint32_t kMarkerMoveLineEntry = 239;
constexpr uint32_t kRulerEntry = 242;
constexpr uint32_t kRulerLabelEntry = 243;
constexpr uint32_t kTopShadowEntry = 244;
constexpr uint32_t kMarkerEntry = 245;
constexpr uint32_t kPlayheadEntry = 246;

// Anchors
constexpr uint8_t kBottomLeft = 0, kBottomCentre = 1, kBottomRight = 2, kCentreLeft = 3, kTopLeft = 6,
                  kTopRight = 8;

// Colours
constexpr uint32_t kTopLeftBgColor = 0x262E37;
constexpr uint32_t kMarkerMoveLineColor = 0xDDF0F7;
constexpr float kMarkerMoveLineAlpha = 0.8f;
constexpr uint32_t kRulerMarkerAreaColor = 0x108CBE;
constexpr float kRulerMarkerAreaAlpha = 0.4f;
constexpr uint32_t kSeparatorVertColor = 0x212121;
constexpr uint32_t kSelectionLineColor = 0x116287;
constexpr uint32_t kSelectionFillColor = 0xB3D4E1;
constexpr float kSelectionAlpha = 0.5f;
constexpr uint32_t kRowLineColor = 0xAAB6C0;
constexpr uint32_t kRulerTextColor = 0xCAD7DA;
constexpr float kTrackBtnAlpha = 0.97f;
constexpr float kPanelFadeSeconds = 0.2f;

// Ruler
constexpr uint32_t kRulerMaxZoomTicks = 48;
constexpr float kRulerLabelStride = 1.5f;
constexpr float kRulerLineStride = 0.5f;
constexpr float kRulerOverlength = 10.0f;
constexpr float kRulerZoomSpeed = 0.9f;
constexpr float kRulerScrollSpeed = 0.7f;
// These tables are indexed by division, from the coarsest at 0, so they need at least as many
// entries as the kDivisionCount of the node they are used with. The heights are factors, with 1
// for the first division.
constexpr std::array<float, 7> kRulerDivisionAlpha = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
constexpr std::array<float, 7> kRulerDivisionHeight = {1.0f, 0.6f, 0.54f, 0.42f, 0.32f, 0.24f, 0.17f};
constexpr std::array<float, 7> kGridDivisionAlpha = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.2f, 0.1f};
// One past the last index of the division tables above. updateSnapTicks uses it when snapping is
// off.
constexpr uint8_t kSnapOffDivision = 7;

// Scrolling and following
constexpr float kScrollToTrackSeconds = 0.2f;
constexpr float kAutoScrollSeconds = 0.5f;
// The outer 15 % of the list height at either end scrolls the list during a drag. The step grows
// evenly from 0 at the inner border of that zone to kAutoScrollMaxStep at the edge of the list.
constexpr double kAutoScrollEdge = 0.15;
constexpr double kAutoScrollMaxStep = 200;
// Share of the visible ticks the cursor may cross before the ruler is moved on. With ticks 1000 to
// 2000 in view, the limit is 1850.
constexpr double kFollowPlayheadEdge = 0.85;
constexpr double kPlayheadVisibleMargin = 0.1;
constexpr double kScrollAfterAddSeconds = 0.01;
constexpr const char* kHoldQueueName = "trackList.holds";

// Colours after the bgColor setting: bright (0), grey (1, and any unknown value), dark (2)
struct BgColors {
    // whiteGrid picks white instead of black for the grid lines; updateBgColor takes their alpha
    // from kGridDivisionAlpha in both cases.
    uint32_t timelineBg, headerBg, markerArea;
    bool whiteGrid;
};
constexpr BgColors kBgColors[3] = {
    {0xD0D2D4, 0x2A343F, 0xC4CDD0, false},
    {0x5A6973, 0x353F48, 0x708BA0, true},
    {0x2F3840, 0x353F48, 0x708BA0, true},
};
constexpr float kMarkerAreaAlpha = 0.9f;

// Row artwork, registered while the view is made: rows are built under the view's lock on any
// thread, and an image loaded off the main thread waits for the main queue.
constexpr const char* kRowTextures[] = {
    "btn_mute_0",         "btn_mute_1",       "btn_mute_sel_0",      "btn_mute_sel_1",
    "btn_solo_0",         "btn_solo_1",       "btn_solo_sel_0",      "btn_solo_sel_1",
    "btn_arm_0",          "btn_arm_1",        "btn_arm_sel_0",       "btn_monitoring_0",
    "btn_monitoring_1",   "btn_monitoring_sel_0", "btn_freeze_0",    "btn_freeze_1",
    "btn_freeze_sel_0",   "frame_icon",       "trovary_fileicon_audio", "instr_icon_none",
    "event_bg_0",         "event_bg_1",       "spinner_rec",         "event_icon_freeze",
    "region_handle",      "region_handle_right", "region_handle_left", "audioregion_icon_stretch_man",
    "audioregion_icon_stretch_auto", nullptr,
};

// The setting is a plain number, so it is checked before it is used as an index: 0 and 2 pick
// their own entry, while 1, 3 or 200 give the grey one.
const BgColors& bgColorsForSetting(uint8_t setting) {
    return setting == 0 || setting == 2 ? kBgColors[setting] : kBgColors[1];
}

} // namespace

// Binds the view to the shared sequencer, mixdown, project and popups. The view asks through these
// functions instead of calling the singletons for such state, so another set can be put in their
// place.
TrackListView::Actions TrackListView::Actions::shared() {
    Actions a;
    a.playing = [] { return Sequencer::sharedInstance().playing(); };
    a.precounting = [] { return Sequencer::sharedInstance().precounting(); };
    a.mixdownRunning = [] { return Mixdown::sharedInstance().running(); };
    // Undo type 0 means a plain save without an undo type, and the track number is then ignored.
    // The mute-all and solo-all buttons use it.
    a.save = [](int32_t undoType, uint16_t trackNumber) {
        if (undoType == 0)
            Project::sharedInstance().saveInBackground();
        else
            Project::sharedInstance().saveInBackgroundWithUndoType(undoType, trackNumber);
    };
    a.showPopup = [](std::shared_ptr<PopupView> popup) {
        PopupController::sharedInstance().showPopup(std::move(popup), false);
    };
    a.recording = [] { return Sequencer::sharedInstance().recording(); };
    // Touch handling may run off the main thread, so the sequencer is started and stopped through
    // the main thread here.
    a.setPlaying = [](bool on) {
        platform::runOnMainWithoutDeadlocking([on] { Sequencer::sharedInstance().setPlaying(on); });
    };
    a.rebuilding = [] { return EditRefusalWhileRebuilding::rebuilding(Project::sharedInstance()); };
    return a;
}

TrackListView::TrackListView() : TrackListView(Pixwell::sharedInstance()) {}

// The three gesture objects get a reference to this view before build has made its nodes, so their
// constructors cannot rely on them. The order in the body matters too: updateBgColor colours nodes
// that build makes, and observeEvents comes last so that no notification meets a half-built view.
TrackListView::TrackListView(Pixwell& pixwell)
    : ViewTemplate(pixwell), song_(Project::sharedInstance().song()), actions_(Actions::shared()),
      timelineGestures_(std::make_unique<TimelineGestures>(*this)),
      editToolGestures_(std::make_unique<EditToolGestures>(*this)),
      trackMove_(std::make_unique<TrackMoveGesture>(*this)) {
    build();
    updateBgColor();
    observeEvents();
}

// Deferred tasks and notification handlers capture this, so both are ended before anything is
// taken apart. The ruler was given raw pointers to its delegates, so they are removed while the
// objects still exist, and the timelines are released only after that.
TrackListView::~TrackListView() {
    endDeferredTasks(); // waits for a deferred task in progress
    observers_.clear();
    ruler_->removeDelegate(this);
    ruler_->removeDelegate(timelineGrid_.get());
    {
        std::lock_guard guard(timelinesLock_);
        for (const auto& timeline : timelines_)
            ruler_->removeDelegate(timeline.get());
        timelines_.clear();
    }
    std::lock_guard guard(headersLock_);
    headers_.clear();
}

// Creation

PWNode* TrackListView::makeNode(Node n, PWNodeGroup& group, uint16_t z, const std::vector<std::string>& textures,
                                uint8_t anchor) {
    // A node without texture names gets a blank texture and is coloured by the caller. The group
    // keeps the node and nodes_ holds a plain pointer for node(n), so calling this twice with the
    // same n would leave the first node in its group but out of reach of node(n).
    PWNode* node = textures.empty() ? group.addNodeWithBlankTextureAtZ(z) : group.addNodeAtZ(z, textures);
    node->setAlignment(anchor);
    nodes_[size_t(n)] = node;
    return node;
}

// Makes the nodes without placing most of them; setFrame does that later. buildTopBar has to come
// first among the parts, because it makes ruler_, to which the grid is then added as a delegate.
// The root group starts hidden.
void TrackListView::build() {
    pixwell_.textureManager().addTexturesNamed(kRowTextures);
    createRootGroupAtZ(kDepth);
    rootGroup()->setVisible(false);
    rootGroup()->setRenderOffScreenNodes(true);
    groupTop_ = rootGroup()->addGroupAtZ(100);
    groupTop_->setRenderOffScreenNodes(true);
    groupTop_->setAlignment(kBottomLeft);
    buildTopBar();
    PWNodeGroup& root = *rootGroup();
    makeNode(Node::kPlayhead, root, 110, {"playhead"}, kBottomCentre);
    makeNode(Node::kRulerShadowTop, root, 111, {"shadow_top"}, kTopLeft);
    makeNode(Node::kTimelineBg, root, 1, {}, kBottomRight)->setOpaque(true);
    makeNode(Node::kTimelineMarkerArea, root, 2, {}, kBottomLeft);
    timelineGrid_ = std::make_shared<SongRulerGridNode>(&pixwell_.textureManager());
    timelineGrid_->setZ(10);
    timelineGrid_->setAlignment(kBottomLeft);
    root.addNode(timelineGrid_);
    ruler_->addDelegate(timelineGrid_.get());
    PWNode* separator = makeNode(Node::kSeparatorVert, root, 99, {}, kBottomLeft);
    separator->setColor(PWColor::colorWithHex(kSeparatorVertColor));
    separator->setOpaque(true);
    groupList_ = root.addGroupAtZ(3);
    groupList_->setAlignment(kBottomLeft);
    groupList_->setPosition({0, 0});
    groupList_->setRenderOffScreenNodes(true);
    groupList_->setScrollable(true);
    makeNode(Node::kHeaderBg, *groupList_, 2, {}, kTopLeft)->setOpaque(true);
    // Lies above the list, which has depth 3, and starts fully transparent, so it is not seen
    // until something raises its alpha.
    PWNode* overlay = makeNode(Node::kMoveOverlay, root, 5, {}, kCentreLeft);
    overlay->setColor(PWColor::white(0));
    const GuiConstants& gc = GuiConstants::sharedInstance();
    selectionNode_ = std::make_shared<SelectionRectNode>(&pixwell_.textureManager());
    selectionNode_->setZ(20);
    selectionNode_->setAlignment(kBottomLeft);
    selectionNode_->setLineWidth(float(gc.getSize(kSelectionLineEntry).width));
    selectionNode_->setLineColor(PWColor::colorWithHex(kSelectionLineColor, kSelectionAlpha));
    selectionNode_->setFillColor(PWColor::colorWithHex(kSelectionFillColor, kSelectionAlpha));
    selectionNode_->setVisible(false);
    groupList_->addNode(selectionNode_);
    groupTrackBtns_ = root.addGroupAtZ(4);
    groupTrackBtns_->setAlignment(kBottomLeft);
    buildTrackButtons();
}

void TrackListView::buildTopBar() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup& top = *groupTop_;
    PWNode* bg = makeNode(Node::kTopLeftBg, top, 10, {}, kTopLeft);
    bg->setColor(PWColor::colorWithHex(kTopLeftBgColor));
    bg->setOpaque(true);
    makeNode(Node::kTopLeftShadow, top, 1, {"shadow_top"}, kTopLeft);
    const struct {
        Node node;
        const char* off;
        const char* on;
        uint32_t size, point;
    } buttons[] = {
        {Node::kBtnFollowPlayhead, "btn_followplayhead_0", "btn_followplayhead_1", kFollowPlayheadSizeEntry,
         kFollowPlayheadPointEntry},
        {Node::kBtnMute, "btn_mute_0", "btn_mute_1", kMuteAllEntry, kMuteAllEntry},
        {Node::kBtnSolo, "btn_solo_0", "btn_solo_1", kSoloAllEntry, kSoloAllEntry},
    };
    // Automatic sizing is switched off before the size is set, so that the layout entry and not
    // the texture decides how large the button is. The two textures are the button's states 0 and
    // 1.
    for (const auto& b : buttons) {
        PWNode* node = makeNode(b.node, top, 11, {b.off, b.on}, kBottomLeft);
        node->setAutoSetSize(false);
        node->setSize(gc.getSize(b.size));
        node->setPosition(gc.getPoint(b.point));
    }
    // The follow button starts in its lit state; later setFollowPlayhead keeps it in step with
    // followPlayhead_.
    node(Node::kBtnFollowPlayhead).setState(1);
    makeNode(Node::kRulerBg, top, 2, {"ruler_bg"}, kTopRight)->setOpaque(true);
    PWNode* shadow = makeNode(Node::kRulerShadowBottom, top, 1, {"shadow_bottom"}, kBottomCentre);
    shadow->setRotationAngle(180);
    ruler_ = std::make_shared<SongRulerNode>(&pixwell_.textureManager(), song_);
    ruler_->setZ(4);
    ruler_->setAlignment(kBottomLeft);
    configureRuler();
    top.addNode(ruler_);
    ruler_->addDelegate(this);
    makeNode(Node::kMarkerLeft, top, 6, {"ruler_marker_left"}, kBottomLeft);
    makeNode(Node::kMarkerRight, top, 6, {"ruler_marker_right"}, kBottomRight);
    makeNode(Node::kMarkerJoint, top, 5, {"ruler_marker_mid"}, kBottomLeft);
    // The frame shown around both locators while they are moved together. Its fill is transparent,
    // so the ruler and markers stay visible through it, and setMarkerMoveMode shows and hides it.
    markerMoveModeRect_ = std::make_shared<SelectionRectNode>(&pixwell_.textureManager());
    markerMoveModeRect_->setZ(7);
    markerMoveModeRect_->setAlignment(kBottomLeft);
    markerMoveModeRect_->setLineWidth(float(gc.getSize(kMarkerMoveLineEntry).width));
    markerMoveModeRect_->setLineColor(PWColor::colorWithHex(kMarkerMoveLineColor, kMarkerMoveLineAlpha));
    markerMoveModeRect_->setFillColor(PWColor::white(0));
    markerMoveModeRect_->setVisible(false);
    top.addNode(markerMoveModeRect_);
    makeNode(Node::kRulerMarkerArea, top, 3, {}, kBottomLeft)
        ->setColor(PWColor::colorWithHex(kRulerMarkerAreaColor, kRulerMarkerAreaAlpha));
}

void TrackListView::configureRuler() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // The speeds are divided by the screen scale, so a scale of 2 halves them: the zoom speed
    // becomes 0.45. The lower bound of 1 also keeps a scale of 0 from causing a division by zero.
    const float scale = std::max(pixwell_.screenScale(), 1.0f);
    ruler_->setMaxZoomTicks(kRulerMaxZoomTicks);
    ruler_->setStrideFactorLabels(kRulerLabelStride);
    ruler_->setStrideFactorLines(kRulerLineStride);
    ruler_->setOverlengthFactor(kRulerOverlength);
    ruler_->setZoomSpeed(kRulerZoomSpeed / scale);
    ruler_->setScrollSpeed(kRulerScrollSpeed / scale);
    ruler_->setLabelFont(gc.fontSmall(), PWColor::colorWithHex(kRulerTextColor), gc.getPoint(kRulerLabelEntry));
    for (uint8_t d = 0; d < SongRulerNode::kDivisionCount; ++d)
        ruler_->setDivision(d, PWColor::colorWithHex(kRulerTextColor, kRulerDivisionAlpha[d]), 0,
                            kRulerDivisionHeight[d]);
}

void TrackListView::buildTrackButtons() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGSize size = gc.getSize(kTrackBtnEntry);
    const struct {
        Node node;
        std::vector<std::string> textures;
    } buttons[] = {
        {Node::kBtnDeleteTrack, {"btn_deletetrack_0"}},
        {Node::kBtnAddTrack, {"btn_addtrack_0", "btn_addtrack_1"}},
        {Node::kBtnDuplicateTrack, {"btn_duplicatetrack_0"}},
    };
    double x = 0;
    // The buttons stand side by side without gaps, in the order of the table. With a width of 70
    // they start at 0, 70 and 140.
    for (const auto& b : buttons) {
        PWNode* node = makeNode(b.node, *groupTrackBtns_, 2, b.textures, kBottomLeft);
        node->setAutoSetSize(false);
        node->setSize(size);
        node->setPosition({x, 0});
        node->setAlpha(kTrackBtnAlpha);
        x += size.width;
    }
    // The panel is closed by being transparent, not by being hidden. trackButtonTapped therefore
    // looks at the state of the add button, not at the panel, to learn whether it is open.
    PWNode* panel = makeNode(Node::kAddTrackPanel, *groupTrackBtns_, 3, {"btn_addtrack_panel"}, kBottomCentre);
    panel->setAutoSetSize(false);
    panel->setSize(gc.getSize(kAddTrackPanelEntry));
    panel->setAlpha(0);
}

void TrackListView::observeEvents() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Registers a member function for a notification. The tokens are kept in observers_, and the
    // destructor clears them because the handlers capture this.
    const auto on = [&](const char* name, void (TrackListView::*handler)()) {
        observers_.push_back(
            center.observeOnMain(name, nullptr, [this, handler](const auto&) { (this->*handler)(); }));
    };
    // A change to one track runs the full matching of rows. That also covers added, removed and
    // moved tracks, and rows that still show the same track are just refreshed.
    for (const char* name : {"trackSelected", "trackListChanged", "trackColorChanged", "instrChanged",
                             "trackMuteSoloChanged", "trackArmedChanged", "trackNameChanged", "trackIOChanged"})
        on(name, &TrackListView::updateTrackList);
    on("playheadChanged", &TrackListView::updatePlayhead);
    on("markerChanged", &TrackListView::updateMarkers);
    on("playbackChanged", &TrackListView::updateMarkers);
    on("playbackChanged", &TrackListView::zoomToPlayheadOnStop);
    on("timelineZoomAll", &TrackListView::timelineZoomAll);
    on("scrollToSelectedTrack", &TrackListView::scrollToSelectedTrack);
    on("centerPlayhead", &TrackListView::centerPlayhead);
    on("regionsDeleted", &TrackListView::updateEditors);
    on("snapGridChanged", &TrackListView::updateSnapTicks);
    on("disableFollowPlayhead", &TrackListView::disableFollowPlayhead);
    on("enableFollowPlayhead", &TrackListView::enableFollowPlayhead);
    on("bgColorChanged", &TrackListView::updateBgColor);
}

// Callers switch rendering off around a group of changes so that no frame is drawn with half of
// them done. Every path that switches it off has to switch it on again, early returns included.
void TrackListView::setAllowRendering(bool allow) {
    pixwell_.textureManager().renderThread().setAllowRendering(allow);
}

// Layout

void TrackListView::setFrame(const platform::CGRect& frame) {
    if (laidOutFrame_ == frame) return;
    laidOutFrame_ = frame;
    setAllowRendering(false);
    rootGroup()->setPosition(frame.origin);
    rootGroup()->setSize(frame.size);
    layoutParts();
    layoutTrackList();
    updateMarkers();
    setAllowRendering(true);
}

// The y axis points up and the top bar fills the uppermost part of the view. A position means the
// node's anchor, not its lower left corner: with W = 1000 and a header column of 200, the timeline
// background is put at x = 1000 with width 800, and its frame then starts at 200. The grid and
// ruler take their origin from such frames.
void TrackListView::layoutParts() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double W = rootGroup()->size().width, H = rootGroup()->size().height;
    const double wh = gc.getSize(kRowEntry).width, hr = gc.getSize(kRulerEntry).height;
    const double ws = gc.getSize(kSeparatorVertEntry).width;
    node(Node::kSeparatorVert).setPosition({wh - ws, 0});
    node(Node::kSeparatorVert).setSize({ws, H - hr});
    PWNode& timelineBg = node(Node::kTimelineBg);
    timelineBg.setPosition({W, 0});
    timelineBg.setSize({W - wh, H - hr});
    timelineGrid_->setPosition(timelineBg.frame().origin);
    timelineGrid_->setSize(timelineBg.size());
    groupTop_->setPosition({0, H - hr});
    groupTop_->setSize({W, hr});
    node(Node::kTopLeftBg).setPosition({0, hr});
    node(Node::kTopLeftBg).setSize({wh, hr});
    PWNode& topLeftShadow = node(Node::kTopLeftShadow);
    topLeftShadow.setPosition({0, 0});
    topLeftShadow.setSize({wh, topLeftShadow.size().height});
    PWNode& rulerBg = node(Node::kRulerBg);
    rulerBg.setPosition({W, hr});
    rulerBg.setSize({W - wh, hr});
    ruler_->setPosition(rulerBg.frame().origin);
    ruler_->setSize(rulerBg.size());
    PWNode& shadowTop = node(Node::kRulerShadowTop);
    shadowTop.setSize({W, gc.getSize(kTopShadowEntry).height});
    shadowTop.setPosition({0, H});
    PWNode& shadowBottom = node(Node::kRulerShadowBottom);
    const double shadowH = gc.getSize(kRulerShadowEntry).height;
    shadowBottom.setSize({rulerBg.size().width, shadowH});
    shadowBottom.setPosition({rulerBg.frame().origin.x + rulerBg.size().width / 2, -shadowH});
    node(Node::kMarkerLeft).setSize(gc.getSize(kMarkerEntry));
    node(Node::kPlayhead).setSize({gc.getSize(kPlayheadEntry).width, H});
    // The list ends where the top bar begins, so its height equals the y of the top bar. The row
    // layout and scrollToTrackNumber both build on that.
    groupList_->setSize({W, H - hr});
    node(Node::kHeaderBg).setPosition({0, H - hr});
}

double TrackListView::rowHeight() const {
    return GuiConstants::sharedInstance().getSize(kRowEntry).height * double(verticalZoom_);
}

// Places the button bar and the rows, then sets how far the list can scroll. It must run after a
// change in the number of rows, in the vertical zoom or in the view's size, or the scroll range no
// longer fits the rows.
void TrackListView::layoutTrackList() {
    std::lock_guard guard(lock_);
    setAllowRendering(false);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double W = rootGroup()->size().width;
    groupTrackBtns_->setSize({W, gc.getSize(kTrackBtnBarEntry).height});
    groupTrackBtns_->setPosition({0, 0});
    PWNode& add = node(Node::kBtnAddTrack);
    // The panel is anchored at its bottom centre, so it stands on top of the button bar, centred
    // over the add button.
    node(Node::kAddTrackPanel)
        .setPosition({add.frame().origin.x + add.size().width / 2,
                      add.frame().origin.y + groupTrackBtns_->size().height});
    const double h = rowHeight();
    layoutRows(h, groupTop_->frame().origin.y);
    const double n = double(headers().size());
    const double listH = groupList_->size().height, barH = groupTrackBtns_->size().height;
    groupList_->setScrollMinPos({0, 0});
    // The end of the range lies on a whole row, so that the list scrolled to its end (as after
    // adding a track) shows its top row whole; the last row still clears the button bar.
    const double overflow = h * n + barH - listH;
    // With rows of 60, ten tracks, a bar of 50 and a list height of 400, the overflow is 600 + 50
    // - 400 = 250. That is 4.17 rows, rounded up to 5, so the list scrolls up to 300. When the
    // rows fit, the range is 0.
    groupList_->setScrollMaxPos({0, overflow > 0 && h > 0 ? std::ceil(std::ceil(overflow / h) * h) : 0.0});
    // The background hangs from the top of the list and is a screen height longer than the rows
    // need, so it still fills the column when the list is pulled past its last row.
    node(Node::kHeaderBg)
        .setSize({gc.getSize(kRowEntry).width, pixwell_.screenSize().height + std::max(listH, h * n + barH)});
    setAllowRendering(true);
}

// Row k gets its lower edge at top - h * (k + 1). With top = 700 and h = 60, row 0 covers 640 to
// 700 and row 1 covers 580 to 640. Header, timeline and line with the same index share that edge,
// and the three locks are taken one after the other, not nested.
void TrackListView::layoutRows(double h, double top) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double wh = gc.getSize(kRowEntry).width;
    const double timelineW = node(Node::kTimelineBg).size().width;
    {
        std::lock_guard guard(headersLock_);
        for (size_t k = 0; k < headers_.size(); ++k)
            headers_[k]->setFrame({{0, top - h * double(k + 1)}, {wh, h}});
    }
    {
        std::lock_guard guard(timelinesLock_);
        for (size_t k = 0; k < timelines_.size(); ++k)
            timelines_[k]->setFrame({{wh, top - h * double(k + 1)}, {timelineW, h}});
    }
    std::lock_guard guard(linesLock_);
    const double lineH = gc.getSize(kRowLineEntry).height;
    for (size_t k = 0; k < timelineHorLines_.size(); ++k) {
        timelineHorLines_[k]->setPosition({wh, top - h * double(k + 1)});
        timelineHorLines_[k]->setSize({timelineW, lineH});
    }
}

void TrackListView::updateBgColor() {
    const BgColors& colors = bgColorsForSetting(Settings::sharedInstance().bgColor());
    node(Node::kTimelineBg).setColor(PWColor::colorWithHex(colors.timelineBg));
    node(Node::kHeaderBg).setColor(PWColor::colorWithHex(colors.headerBg));
    node(Node::kTimelineMarkerArea).setColor(PWColor::colorWithHex(colors.markerArea, kMarkerAreaAlpha));
    for (uint8_t d = 0; d < SongRulerGridNode::kDivisionCount; ++d)
        timelineGrid_->setDivision(d, colors.whiteGrid ? PWColor::white(kGridDivisionAlpha[d])
                                                       : PWColor::colorWithHex(0x000000, kGridDivisionAlpha[d]));
}

// Rows

void TrackListView::updateTrackList() {
    // While a project loads, the rows stay as they are; a later notification has to bring them up
    // to date.
    if (Project::sharedInstance().loading()) return;
    {
        std::lock_guard guard(lock_);
        setAllowRendering(false);
        const double h = rowHeight(), top = groupTop_->frame().origin.y;
        size_t count = 0;
        {
            // The track list is locked during the whole matching, so index i means the same track
            // for header, timeline and line. The locks are taken in the order lock_, tracks lock,
            // row lock; code that needs more than one of them must keep to it or risk a deadlock.
            platform::MonitorGuard tracksGuard(song_.tracksLock());
            const std::shared_ptr<TrackTemplate> selected = song_.selectedTrack();
            const auto& tracks = song_.tracks();
            count = tracks.size();
            for (size_t i = 0; i < count; ++i) {
                matchHeader(i, tracks[i], tracks[i] == selected);
                matchTimeline(i, tracks[i], h, top);
                matchLine(i);
            }
        }
        dropSurplusRows(count);
        setAllowRendering(true);
    }
    // The block above has given lock_ back by now, since layoutTrackList takes it itself. New
    // headers have no frame until this call.
    layoutTrackList();
}

// Rows belong to positions, not to tracks, and are reused. If the third of five tracks is removed,
// headers 0 and 1 are updated, headers 2 and 3 are given the tracks that moved up, and
// dropSurplusRows removes header 4.
void TrackListView::matchHeader(size_t i, const std::shared_ptr<TrackTemplate>& track, bool selected) {
    std::lock_guard guard(headersLock_);
    if (i < headers_.size()) {
        if (headers_[i]->track() == track)
            headers_[i]->update();
        else
            headers_[i]->setTrack(track);
    } else {
        auto header = std::make_shared<TrackHeaderView>(pixwell_, groupList_, 2);
        header->setTrack(track);
        headers_.push_back(std::move(header));
    }
    headers_[i]->setHighlighted(selected);
}

void TrackListView::matchTimeline(size_t i, const std::shared_ptr<TrackTemplate>& track, double h, double top) {
    std::lock_guard guard(timelinesLock_);
    if (i < timelines_.size()) {
        if (timelines_[i]->track() == track)
            timelines_[i]->updateRegions();
        else
            timelines_[i]->setTrack(track);
        return;
    }
    // A new timeline gets its frame before its track, so the row's size is known when the track is
    // set. It joins the ruler's delegates last, when it is ready to be told of grid changes.
    auto timeline = std::make_shared<TrackTimelineView>(pixwell_, groupList_, 1, ruler_.get());
    const double wh = GuiConstants::sharedInstance().getSize(kRowEntry).width;
    timeline->setFrame({{wh, top - h * double(i + 1)}, {node(Node::kTimelineBg).size().width, h}});
    timeline->setTrack(track);
    ruler_->addDelegate(timeline.get());
    timelines_.push_back(std::move(timeline));
}

// Makes the line if the row has none and sets its look; layoutRows gives it its place and size.
void TrackListView::matchLine(size_t i) {
    std::lock_guard guard(linesLock_);
    if (i >= timelineHorLines_.size()) timelineHorLines_.push_back(groupList_->addNodeWithBlankTextureAtZ(10));
    PWNode* line = timelineHorLines_[i];
    line->setAlignment(kBottomLeft);
    line->setColor(PWColor::colorWithHex(kRowLineColor));
    line->setOpaque(true);
}

void TrackListView::dropSurplusRows(size_t count) {
    {
        std::lock_guard guard(headersLock_);
        while (headers_.size() > count)
            headers_.pop_back();
    }
    {
        std::lock_guard guard(timelinesLock_);
        while (timelines_.size() > count) {
            // The ruler holds a raw pointer to the timeline, so it must be removed there before
            // pop_back may destroy the timeline.
            ruler_->removeDelegate(timelines_.back().get());
            timelines_.pop_back();
        }
    }
    std::lock_guard guard(linesLock_);
    while (timelineHorLines_.size() > count) {
        // The group owns the line nodes and this list holds plain pointers, so the node is taken
        // out of the group and its pointer dropped together.
        groupList_->removeNode(timelineHorLines_.back());
        timelineHorLines_.pop_back();
    }
}

// Returns a copy made under the lock. The caller can walk through it without holding the lock, and
// the shared pointers keep the headers alive even if the rows change meanwhile.
std::vector<std::shared_ptr<TrackHeaderView>> TrackListView::headers() const {
    std::lock_guard guard(headersLock_);
    return headers_;
}

std::vector<std::shared_ptr<TrackTimelineView>> TrackListView::timelines() const {
    std::lock_guard guard(timelinesLock_);
    return timelines_;
}

// Unlike the copies of headers and timelines, these are plain pointers that keep nothing alive.
// They should not be held beyond the next updateTrackList, which may remove lines.
std::vector<PWNode*> TrackListView::timelineHorLines() const {
    std::lock_guard guard(linesLock_);
    return timelineHorLines_;
}

// Takes y in the view's coordinates and walks the rows from the top down. With rows at 640 to 700
// and 580 to 640 in the list, 720 lies above the first row and gives its track, and the shared
// edge 640 goes to the upper row. Below the last row, at 570, the answer is -1, or the last track
// if clamp is set. Without rows it is -1 in both cases.
int16_t TrackListView::getTrackNumberFromY(float y, bool clamp) const {
    const double listY = double(y) - groupList_->frame().origin.y;
    std::lock_guard guard(headersLock_);
    for (size_t k = 0; k < headers_.size(); ++k) {
        const platform::CGRect& f = headers_[k]->rootGroup()->frame();
        const double lo = f.origin.y, hi = lo + f.size.height;
        const auto number = int16_t(headers_[k]->track() ? headers_[k]->track()->trackNumber() : -1);
        if (listY >= lo && listY <= hi) return number;
        if (listY > hi) return number;
        if (k + 1 == headers_.size() && clamp) return number;
    }
    return -1;
}

// Gives the same value as the lower edge that layoutRows sets for row index trackNumber - 1, moved
// by the current scroll position of the list. It is computed and not read from a header, so it
// needs no lock and no existing row.
float TrackListView::getYOfTrackNumber(uint16_t trackNumber) const {
    const double rowH = GuiConstants::sharedInstance().getSize(kRowEntry).height;
    return float(groupList_->frame().origin.y + groupTop_->frame().origin.y -
                 rowH * double(trackNumber) * double(verticalZoom_));
}

// Compares by identity of the region object. The result is a plain pointer to a view owned by its
// timeline, and the lock is released on return, so it should be used at once and not stored. A
// null region gives null.
RegionViewTemplate* TrackListView::getRegionViewForRegion(const RegionTemplate* region) const {
    if (!region) return nullptr;
    std::lock_guard guard(timelinesLock_);
    for (const auto& timeline : timelines_)
        for (const auto& view : timeline->regionViews())
            if (view->region().get() == region) return view.get();
    return nullptr;
}

void TrackListView::setVerticalZoom(float zoom) {
    if (zoom == verticalZoom_) return;
    verticalZoom_ = zoom;
    layoutTrackList();
    // Once the rows have their new height, the timelines are told so that they can adapt their
    // contents to it.
    std::lock_guard guard(timelinesLock_);
    for (const auto& timeline : timelines_)
        timeline->gridChanged();
}

// The touch handler works in scene coordinates, so the header column is given with the view's
// origin added. Each move adds the change in the distance between the two fingers to the zoom:
// from 100 to 110 apart it adds 10 * kPinchZoomFactor. Another number of fingers changes nothing.
void TrackListView::listPinched() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect& frame = rootGroup()->frame();
    const platform::CGRect column{
        frame.origin, {node(Node::kHeaderBg).size().width, frame.size.height - groupTop_->size().height}};
    const PWTouchHandler::Touches touches = pixwell_.touchHandler().getTouchesWithStartPosInRect(column);
    if (touches.size() != 2) return;
    const auto distance = [](platform::CGPoint a, platform::CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double dPrev = distance(touches[0]->posPrev(), touches[1]->posPrev());
    const double d = distance(touches[0]->pos(), touches[1]->pos());
    // The lower limit is the minimum row height as a share of the normal one: 30 of 60 gives 0.5.
    // It is kept from exceeding the maximum, because std::clamp requires its lower bound not to be
    // above the upper one.
    const float low = std::min(kMaxVerticalZoom, float(gc.getSize(kMinRowEntry).height / gc.getSize(kRowEntry).height));
    setVerticalZoom(std::clamp(verticalZoom_ + float(d - dPrev) * kPinchZoomFactor, low, kMaxVerticalZoom));
}

void TrackListView::scrollListTo(double y, float duration) {
    // Speed and acceleration left from a flick are cleared first, so that they do not work against
    // the scroll that starts here.
    groupList_->setVelocity({0, 0});
    groupList_->setAcceleration({0, 0});
    groupList_->scrollToPos({groupList_->position().x, y}, duration);
}

void TrackListView::scrollToSelectedTrack() {
    if (const std::shared_ptr<TrackTemplate> selected = song_.selectedTrack())
        scrollToTrackNumber(selected->trackNumber());
}

// Brings the region into view on both axes: the list scrolls to its track and the ruler to its
// start tick. Without a selected region nothing moves.
void TrackListView::showFirstSelectedRegion() {
    const std::shared_ptr<RegionTemplate> first = SongRegionEditor(song_).getFirstSelectedRegion();
    if (!first) return;
    if (const std::shared_ptr<TrackTemplate> track = song_.getTrackOfRegion(first.get()))
        scrollToTrackNumber(track->trackNumber());
    ruler_->showTickAnimated(float(first->pos()), true);
}

void TrackListView::scrollToTrackNumber(uint16_t n) {
    const double h = rowHeight();
    const double y = getYOfTrackNumber(n);
    const double listH = groupList_->size().height;
    // Nothing is scrolled if the row's lower edge is inside the list and at least the lower half
    // of the row is below the list's top.
    if (y >= 0 && listH >= y + h / 2) return;
    const double lo = groupList_->scrollMinPos().y, hi = groupList_->scrollMaxPos().y;
    // The row ends within half a row of the middle of the list; a whole number of rows is
    // scrolled, so that no header at the top is cut in half.
    const double rows = std::round((double(n) * h - listH / 2) / h);
    // For track 8 with rows of 60 and a list height of 400, (480 - 200) / 60 = 4.67 is rounded to
    // 5 rows, so the list goes to 300. The row's lower edge is then at 400 - 480 + 300 = 220, near
    // the middle at 200. The result is kept inside the scroll range, so the first and last tracks
    // stay nearer to the ends.
    scrollListTo(std::clamp(lo + std::ceil(rows * h), lo, std::max(lo, hi)), kScrollToTrackSeconds);
}

// Scrolls while a drag is held near the lower or upper edge of the list. With a height of 400 the
// zones are 60 high: at y = 30 the list moves up by 30 * 200 / 60 = 100, and at y = 370 it moves
// down by 100. Between the zones nothing happens, and a list without height is left alone to avoid
// dividing by zero.
void TrackListView::autoScrollVertically(float y) {
    const double listH = groupList_->size().height, b = kAutoScrollEdge * listH;
    if (b <= 0) return;
    const double listY = groupList_->position().y;
    double target;
    if (y < b)
        target = std::max(listY + (b - y) * kAutoScrollMaxStep / b, 0.0);
    else if (y > (1 - kAutoScrollEdge) * listH)
        target = listY - (y - (1 - kAutoScrollEdge) * listH) * kAutoScrollMaxStep / b;
    else
        return;
    scrollListTo(target, kAutoScrollSeconds);
}

void TrackListView::setAudioRegionViewsTopHandlesVisible(bool visible) {
    std::lock_guard guard(timelinesLock_);
    for (const auto& timeline : timelines_)
        for (const auto& view : timeline->regionViews())
            if (auto* audio = dynamic_cast<AudioRegionView*>(view.get())) {
                audio->setTopHandlesVisible(visible);
                audio->forceUpdate();
            }
}

// Closes editors whose subject is gone after regions were deleted. The MIDI editor needs its own
// region to be still in a track. The audio editor works on a sound file, so it stays open as long
// as some region in the song is linked to that file, even if the region it was opened with was
// deleted.
void TrackListView::updateEditors() {
    if (midiEditor_ && midiEditor_->visible()) {
        const auto& region = midiEditor_->region();
        if (!region || !song_.getTrackOfRegion(region.get())) midiEditor_->setVisible(false);
    }
    if (audioEditor_ && audioEditor_->visible()) {
        const auto& region = audioEditor_->region();
        const bool linked = region && region->sound() &&
                            !SongRegionEditor(song_).getAudioRegionsLinkedToFile(region->sound()->path()).empty();
        if (!linked) audioEditor_->setVisible(false);
    }
}

void TrackListView::didReceiveMemoryWarning() {
    ruler_->didReceiveMemoryWarning();
    timelineGrid_->didReceiveMemoryWarning();
    std::lock_guard guard(timelinesLock_);
    for (const auto& timeline : timelines_)
        timeline->didReceiveMemoryWarning();
}

// Edit tools

void TrackListView::setDrawMode(bool on) {
    if (on == drawMode_) return;
    drawMode_ = on;
    // Draw and select mode exclude each other. The other flag is cleared directly and not through
    // its setter, so that a switch posts one notification instead of two. Switching one mode off
    // does not switch the other on.
    if (on) selectMode_ = false;
    platform::NotificationCenter::defaultCenter().post("trackListModeChanged");
}

void TrackListView::setSelectMode(bool on) {
    if (on == selectMode_) return;
    selectMode_ = on;
    if (on) drawMode_ = false;
    platform::NotificationCenter::defaultCenter().post("trackListModeChanged");
}

// Locators, playhead and grid

void TrackListView::updateMarkers() {
    const platform::CGRect& rulerFrame = ruler_->frame();
    const double rx = rulerFrame.origin.x, ry = rulerFrame.origin.y, rw = rulerFrame.size.width;
    const double xl = ruler_->getXfromTick(float(song_.markerLeft()));
    const double xr = ruler_->getXfromTick(float(song_.markerRight()));
    PWNode& left = node(Node::kMarkerLeft);
    PWNode& right = node(Node::kMarkerRight);
    PWNode& joint = node(Node::kMarkerJoint);
    left.setPosition({rx + xl, ry});
    left.setVisible(xl >= -left.size().width && xl <= rw);
    right.setSize(left.size());
    right.setPosition({rx + xr, ry});
    right.setVisible(xr >= 0 && xr <= rw + right.size().width);
    // The joint fills the gap between the markers, cut to the ruler. With the ruler starting at
    // 200, markers 20 wide and locators at x = 100 and 300, it runs from 320 to 480. When the
    // markers overlap, its width is 0 and not negative.
    const double jointFrom = std::max(left.position().x + left.size().width, rx);
    const double jointTo = std::min(right.frame().origin.x, rx + rw);
    joint.setPosition({jointFrom, ry});
    joint.setSize({std::max(0.0, jointTo - jointFrom), joint.size().height});
    joint.setVisible(xl <= rw && xr >= 0);
    const double span = std::max(0.0, xr - xl);
    PWNode& rulerArea = node(Node::kRulerMarkerArea);
    rulerArea.setPosition(left.position());
    rulerArea.setSize({span, rulerFrame.size.height});
    PWNode& timelineArea = node(Node::kTimelineMarkerArea);
    timelineArea.setPosition({left.position().x, 0});
    timelineArea.setSize({span, node(Node::kTimelineBg).size().height});
    // The area in the timeline is shown only while looping is on, unlike the one in the ruler.
    timelineArea.setVisible(song_.looping());
    if (markerMoveMode_) placeMarkerMoveModeRect();
}

// The frame is moved in by half its line width on each side. With markers reaching from 300 to 500
// and a line width of 4, it runs from 302 to 498.
void TrackListView::placeMarkerMoveModeRect() {
    const platform::CGRect& left = node(Node::kMarkerLeft).frame();
    const double lw = markerMoveModeRect_->lineWidth();
    markerMoveModeRect_->setPosition({left.origin.x + lw / 2, left.origin.y + lw / 2});
    markerMoveModeRect_->setSize({node(Node::kMarkerRight).position().x - left.origin.x - lw,
                                  node(Node::kRulerBg).size().height - lw});
}

bool TrackListView::isTimelineTouched() const {
    return timelineGestures_->isRegionTouched();
}

// A queue already set in touchQueue_ is used as it is. Otherwise the view makes its own on the
// first call and keeps it for later ones.
void TrackListView::afterOnTouchQueue(double seconds, std::function<void()> task) {
    if (!touchQueue_) {
        if (!ownTouchQueue_) ownTouchQueue_ = std::make_unique<platform::DispatchQueue>(kHoldQueueName);
        touchQueue_ = ownTouchQueue_.get();
    }
    ViewTemplate::afterOnTouchQueue(*touchQueue_, seconds, std::move(task));
}

void TrackListView::updatePlayhead() {
    if (actions_.mixdownRunning()) return;
    const bool playing = actions_.playing();
    if (playing) {
        // During playback most notifications are just counted, to save work. With a stride of 3,
        // two calls return here and the third moves the playhead. Calls from updateGrid count as
        // well. When playback is stopped, each call goes through and the count starts again from
        // 0.
        if (++playheadUpdateStride_ < kPlayheadUpdateStride) return;
        playheadUpdateStride_ = 0;
    } else {
        playheadUpdateStride_ = 0;
    }
    const int32_t cursor = song_.cursor();
    if (actions_.precounting()) return;
    // The view follows when the cursor is left of the visible ticks, or past 85 % of them while
    // the song goes on beyond the right edge. Following rests while the user draws or touches a
    // region, so that the timeline does not move away under the finger.
    if (followPlayhead_ && playing && !drawMode_ && !isTimelineTouched()) {
        const double start = ruler_->startTick(), end = ruler_->endTick();
        if (cursor < start ||
            (cursor > start + kFollowPlayheadEdge * (end - start) && end < double(song_.getRealLength())))
            ruler_->zoomToPlayheadAnimated(true);
    }
    PWNode& playhead = node(Node::kPlayhead);
    // The position is rounded to a whole number. Small steps of the cursor then give the same x,
    // and the comparison below saves setting it again.
    const double x = std::nearbyint(ruler_->getXfromTick(float(cursor)));
    const double w = playhead.size().width, rw = ruler_->frame().size.width;
    const bool visible = x > -kPlayheadVisibleMargin * w && x < rw + kPlayheadVisibleMargin * w;
    playhead.setVisible(visible);
    const double px = ruler_->frame().origin.x + x;
    if (visible && playhead.position().x != px) playhead.setPosition({px, 0});
}

// The editors keep their own follow state and are brought along here when they exist. The early
// return stops a repeated call from passing the same value on to them.
void TrackListView::setFollowPlayhead(bool on) {
    if (on == followPlayhead_) return;
    followPlayhead_ = on;
    if (midiEditor_) midiEditor_->setFollowPlayhead(on);
    if (automationEditor_) automationEditor_->setFollowPlayhead(on);
    node(Node::kBtnFollowPlayhead).setState(on ? 1 : 0);
}

// The notification is ignored during playback and in draw mode, whereas a tap on the button
// switches following in both.
void TrackListView::enableFollowPlayhead() {
    if (!actions_.playing() && !drawMode_) setFollowPlayhead(true);
}

void TrackListView::disableFollowPlayhead() {
    setFollowPlayhead(false);
}

void TrackListView::followPlayheadButtonTouched() {
    setFollowPlayhead(!followPlayhead_);
}

// Runs on each playback change and acts when playback has ended and the cursor is set to return to
// its start. That jump may leave the visible range, so the ruler is moved to the cursor.
void TrackListView::zoomToPlayheadOnStop() {
    if (followPlayhead_ && !actions_.playing() && Settings::sharedInstance().returnToStartOnStop())
        ruler_->zoomToPlayheadAnimated(true);
}

void TrackListView::centerPlayhead() {
    ruler_->zoomToPlayheadAnimated(true);
}

void TrackListView::timelineZoomAll() {
    afterOnMain(0, [this] { ruler_->zoomAllAnimated(false); });
}

void TrackListView::updateSnapTicks() {
    const Project& project = Project::sharedInstance();
    const uint16_t s = project.snapTicks();
    const uint8_t t = project.snapTuplet();
    ruler_->setSnapTicks(s);
    // Derives the finest grid division from the snap length. With 192 ticks per bar and a snap of
    // 48, log2(4) gives division 2; a snap longer than a bar would give a negative value and is
    // raised to 0. Snap 0 means off and is tested first, which also avoids dividing by zero.
    const uint8_t a =
        s == 0 ? kSnapOffDivision
               : uint8_t(std::max(0.0, std::trunc(std::log2(double(song_.ticksPerBar()) / double(s)))));
    // Without a tuplet the ruler shows one division more than the grid, up to the finest it has:
    // division 2 in the grid goes with 3 in the ruler.
    ruler_->setLastVisibleDivision(t == 1 ? std::min<uint8_t>(a + 1, SongRulerNode::kFinestDivision) : a);
    ruler_->setSnapTuplet(t);
    timelineGrid_->setLastVisibleDivision(a);
    timelineGrid_->setSnapTuplet(ruler_->snapTuplet());
    ruler_->calculateVisibleGrid();
}

// The ruler calls this as its delegate when its visible grid changes. Everything placed by ticks
// has to be placed anew then, including an open selection rectangle. The arguments are not needed,
// as the positions are read from the ruler.
void TrackListView::updateGrid(RulerGridData*, uint8_t) {
    updatePlayhead();
    updateMarkers();
    if (selectMode_ && selectionNode_->visible()) editToolGestures_->updateSelectionRect();
}

// Touches

platform::CGPoint TrackListView::inView(platform::CGPoint scenePoint) const {
    // Touches come in scene coordinates, while the areas below are relative to this view. Points
    // are converted here once and compared with those areas afterwards.
    const platform::CGPoint origin = rootGroup()->frame().origin;
    return {scenePoint.x - origin.x, scenePoint.y - origin.y};
}

platform::CGRect TrackListView::headerColumn() const {
    return {{0, 0}, {node(Node::kHeaderBg).size().width, rootGroup()->size().height - groupTop_->size().height}};
}

// Nodes in the top bar have frames relative to that bar. Adding its origin makes them comparable
// with points from inView.
platform::CGRect TrackListView::inTopBar(Node n) const {
    platform::CGRect f = node(n).frame();
    f.origin.x += groupTop_->frame().origin.x;
    f.origin.y += groupTop_->frame().origin.y;
    return f;
}

platform::CGRect TrackListView::rulerArea() const {
    platform::CGRect f = ruler_->frame();
    f.origin.x += groupTop_->frame().origin.x;
    f.origin.y += groupTop_->frame().origin.y;
    return f;
}

platform::CGRect TrackListView::inTrackButtons(Node n) const {
    platform::CGRect f = node(n).frame();
    f.origin.x += groupTrackBtns_->frame().origin.x;
    f.origin.y += groupTrackBtns_->frame().origin.y;
    return f;
}

// Counts fingers by where they went down, not by where they are now, so a finger that slides out
// of an area still counts there. The area is turned back into scene coordinates for the touch
// handler. The end handlers compare the count with 1, so they rely on the finger being lifted
// still being included.
uint8_t TrackListView::touchesStartedIn(const platform::CGRect& area) const {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGRect absolute{{area.origin.x + origin.x, area.origin.y + origin.y}, area.size};
    return pixwell_.touchHandler().getTouchCountWithStartPosInRect(absolute);
}

// The ruler lies in the top bar, which lies in the root group, so the three origins add up. With
// 10, 0 and 200 in x, the ruler's own zero is at 210 in the scene.
PWTouch TrackListView::touchInRuler(const PWTouch& touch) const {
    const platform::CGPoint root = rootGroup()->frame().origin, top = groupTop_->frame().origin,
                            ruler = ruler_->frame().origin;
    return PWTouch(touch, {root.x + top.x + ruler.x, root.y + top.y + ruler.y});
}

PWTouch TrackListView::touchInList(const PWTouch& touch) const {
    const platform::CGPoint root = rootGroup()->frame().origin, list = groupList_->frame().origin;
    return PWTouch(touch, {root.x + list.x, root.y + list.y});
}

void TrackListView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    timelineGestures_->reset();
    // A new finger during a track move ends the move and does nothing else.
    if (trackMove_->active()) {
        trackMove_->endTrackMoveMode();
        return;
    }
    const platform::CGPoint p = inView(touch.pos());
    const platform::CGRect column = headerColumn();
    if (platform::CGRectContainsPoint(column, p)) {
        if (touchesStartedIn(column) != 1) return; // a second finger pinches
        // A touch that stops a list still in motion is not passed on to a header, so halting a
        // scroll neither presses a button nor starts a track move.
        if (!groupList_->isMoving()) trackMove_->trackHeaderTouchBegan(touch);
        groupList_->touchBegan(p);
        return;
    }
    // Markers are asked before the ruler: their touch areas overlap it, and the ruler would
    // otherwise take the touch.
    if (markerTouchBegan(touch, p)) return;
    const platform::CGRect ruler = rulerArea();
    if (platform::CGRectContainsPoint(ruler, p) && touchesStartedIn(ruler) == 1 &&
        !Project::sharedInstance().loading()) {
        PWTouch local = touchInRuler(touch);
        ruler_->touchBegan(local);
        return;
    }
    timelineTouchBegan(touch, p);
}

platform::CGRect TrackListView::timelineArea() const {
    return node(Node::kTimelineBg).frame();
}

float TrackListView::tickAtX(double x) const {
    return ruler_->getTickFromX(float(x - groupTop_->frame().origin.x - ruler_->frame().origin.x));
}

// The order of the tests decides who gets the finger: drawing, then a region's handles, then the
// region or empty timeline. The list is prepared for scrolling just when neither select mode nor a
// touched region claims the drag. Further fingers start nothing here; they are handled as a pinch
// in timelineTouchMoved.
void TrackListView::timelineTouchBegan(const PWTouch& touch, platform::CGPoint p) {
    const platform::CGRect area = timelineArea();
    if (!platform::CGRectContainsPoint(area, p) || touchesStartedIn(area) > 1) return;
    if (drawMode_) {
        editToolGestures_->drawRegionAtPoint(p);
        return;
    }
    if (timelineGestures_->isRegionHandleTouchBegan(touch)) return;
    timelineGestures_->timelineTouchBegan(touch);
    if (selectMode_)
        editToolGestures_->selectionRectTouchBegan(p);
    else if (!timelineGestures_->touchedRegionView())
        groupList_->touchBegan(p);
}

void TrackListView::timelineTouchMoved(const PWTouch& touch, platform::CGPoint p, platform::CGPoint q) {
    const uint8_t n = touchesStartedIn(timelineArea());
    if (drawMode_) {
        if (n == 1) editToolGestures_->drawTouchMoved(p);
        return;
    }
    if (timelineGestures_->touchMoved(touch, p, n)) return;
    if (selectMode_) {
        if (n == 1) {
            editToolGestures_->selectionRectTouchMoved(p);
        } else if (n == 2) {
            // When a second finger joins, the selection rectangle is finished first, so that the
            // pinch does not go on stretching it.
            if (selectionNode_->visible()) editToolGestures_->selectionRectTouchEnded(touch);
            timelineGestures_->selectToolPinch(touch);
        }
        return;
    }
    if (n == 2) {
        timelineGestures_->twoFingerZoom(touch);
    } else if (n == 1) {
        // Both axes may act in one move. The horizontal slide reacts to small movements, while the
        // list waits for an ample vertical one, so a mostly horizontal slide does not shake the
        // rows.
        if (touch.movedX()) timelineGestures_->timelineSlideGestureDistance(float(p.x - q.x));
        if (touch.movedAmplyY()) groupList_->touchMovedFrom(q, p);
    }
}

void TrackListView::timelineTouchEnded(const PWTouch& touch, platform::CGPoint p) {
    const uint8_t n = touchesStartedIn(timelineArea());
    if (drawMode_ && editToolGestures_->drawing()) {
        editToolGestures_->drawTouchEnded();
    } else if (selectMode_) {
        editToolGestures_->selectionRectTouchEnded(touch);
    } else if (!timelineGestures_->touchEnded(touch, p, n) && n == 1) {
        if (touch.movedAmplyY()) groupList_->touchEnded(p);
        // A finger that hardly moved counts as a tap, unless this touch has already set the
        // locators.
        if (!touch.movedAmplyX() && !touch.movedAmplyY() && !timelineGestures_->touchSetMarkers())
            timelineGestures_->emptyTimelineTapped(p);
    }
    // Runs after every branch, so that no state of the timeline gesture is left for the next
    // touch.
    timelineGestures_->finishTouch();
}

// Doubles the marker's area around its centre to make it easier to hit. A marker of 20 by 30 at
// (100, 10) is touched from (90, -5) over 40 by 60.
platform::CGRect TrackListView::markerArea(Node marker) const {
    const platform::CGRect f = inTopBar(marker);
    return {{f.origin.x - f.size.width / 2, f.origin.y - f.size.height / 2}, {2 * f.size.width, 2 * f.size.height}};
}

bool TrackListView::markerTouchBegan(const PWTouch& touch, platform::CGPoint p) {
    const bool left = node(Node::kMarkerLeft).visible() && platform::CGRectContainsPoint(markerArea(Node::kMarkerLeft), p);
    const bool right =
        node(Node::kMarkerRight).visible() && platform::CGRectContainsPoint(markerArea(Node::kMarkerRight), p);
    if (!left && !right) return false;
    // When the markers lie so close that both areas are hit, the left one is taken, unless it is
    // at 0. There it cannot go further left, so the right one is taken and the two can be pulled
    // apart. No hold is started in this case.
    if (left && right) {
        (song_.markerLeft() != 0 ? markerTouchIdLeft_ : markerTouchIdRight_) = touch.touchId();
        return true;
    }
    (left ? markerTouchIdLeft_ : markerTouchIdRight_) = touch.touchId();
    holdTouchId_ = touch.touchId();
    holdTouchMovedAmply_ = false;
    // A started hold cannot be withdrawn from the queue, so it carries the number it was started
    // with. Raising tapHoldTimerId_ makes it void: touchEnded does so, and so does moving a single
    // locator. Ample movement of the finger also prevents it.
    const uint32_t generation = ++tapHoldTimerId_;
    afterOnTouchQueue(kMarkerHoldSeconds, [this, generation] {
        if (tapHoldTimerId_ == generation && !holdTouchMovedAmply_) setMarkerMoveMode(true);
    });
    return true;
}

// Switches between moving one locator and moving both together. The fade starts from the present
// alpha, so a change in the middle of a fade does not jump.
void TrackListView::setMarkerMoveMode(bool on) {
    if (on == markerMoveMode_) return;
    markerMoveMode_ = on;
    SelectionRectNode& frame = *markerMoveModeRect_;
    frame.removeAnimations();
    frame.addAnimation(PWAnimation::fade(kPanelFadeSeconds, frame.getAlpha(), on ? 1.0f : 0.0f));
    if (on) {
        // markerMoveMode_ is already set, so this call also puts the frame in place before it
        // becomes visible.
        updateMarkers();
        frame.setVisible(true);
        return;
    }
    afterOnMain(kPanelFadeSeconds, [this] {
        // The mode may have been switched on again during the fade. Without this second look the
        // frame would vanish while it is in use.
        if (!markerMoveMode_) markerMoveModeRect_->setVisible(false);
    });
}

// Negative ticks are raised to 0 before the conversion, as they would wrap to huge values in an
// unsigned type. The tuplet is passed as 1, so locators snap to the plain grid even if the project
// uses tuplets.
uint32_t TrackListView::snapLocator(int64_t tick) const {
    const QuantParams q = song_.getSnapQuantParamsForTicks(Project::sharedInstance().snapTicks(), 1);
    return MidiNote::quantizeTick(uint32_t(std::max<int64_t>(tick, 0)), q);
}

// Limits the finger's tick to between 0 and one beat before the right locator, then snaps it.
// Suppose the locators are at 96 and 384 and the tick snaps to 144: d is 48. Normally the left
// locator alone goes to 144; in move mode the right one goes along to 432, so the length of the
// range stays the same.
void TrackListView::markerLeftMovedTo(float x) {
    const int64_t left = song_.markerLeft(), right = song_.markerRight();
    const int64_t t = std::min(std::max<int64_t>(int64_t(ruler_->getTickFromX(x)), 0), right - song_.ticksPerBeat());
    const int64_t q = snapLocator(t);
    if (q == left) return;
    int64_t d = q - left;
    if (markerMoveMode_) {
        d = std::max(d, -left);
        song_.setMarkerLeft(uint32_t(left + d));
        song_.setMarkerRight(uint32_t(right + d));
    } else if (left + d >= 0) {
        song_.setMarkerLeft(uint32_t(left + d));
        // The finger is now dragging one locator, so a hold still waiting must not switch to
        // moving both.
        ++tapHoldTimerId_;
    }
    updateMarkers(); // the next touch meets them where they are; the notice reaches the view later
    ruler_->autoScrollForTick(uint32_t(q));
}

void TrackListView::markerRightMovedTo(float x) {
    const int64_t left = song_.markerLeft(), right = song_.markerRight();
    // The right locator may go beyond the song's end, up to the ruler's overlength. With a factor
    // of 10 and a length of 1000 ticks, the limit is 10000.
    const auto limit = int64_t(ruler_->overlengthFactor() * float(song_.length()));
    const int64_t t = std::min(std::max<int64_t>(int64_t(ruler_->getTickFromX(x)), left + song_.ticksPerBeat()), limit);
    const int64_t q = snapLocator(t);
    if (q == right) return;
    int64_t d = q - right;
    if (markerMoveMode_) {
        // Keeps the left locator from going below 0 when both move. With locators at 96 and 384
        // and a target of 240, d is -144 and is cut to -96, which gives 0 and 288.
        d = std::max(d, -left);
        song_.setMarkerLeft(uint32_t(left + d));
        song_.setMarkerRight(uint32_t(right + d));
    } else if (right + d > left) {
        song_.setMarkerRight(uint32_t(right + d));
        ++tapHoldTimerId_;
    }
    updateMarkers();
    ruler_->autoScrollForTick(uint32_t(q));
}

// The start point s decides which part gets the movement, not the present point p. A finger that
// leaves the ruler or the header column therefore goes on controlling what it began with.
void TrackListView::touchMoved(const PWTouch& touch) {
    const platform::CGPoint p = inView(touch.pos()), s = inView(touch.posStart()), q = inView(touch.posPrev());
    if (touch.touchId() == holdTouchId_ && (touch.movedAmplyX() || touch.movedAmplyY())) holdTouchMovedAmply_ = true;
    if (trackMove_->active()) {
        trackMove_->trackMovedToPoint(p);
        return;
    }
    const platform::CGRect column = headerColumn();
    if (platform::CGRectContainsPoint(column, s)) {
        const uint8_t n = touchesStartedIn(column);
        if (n == 2) {
            listPinched();
        } else if (n == 1 && touch.movedAmplyY()) {
            // Once the finger scrolls the list, a hold that would start a track move is called
            // off.
            trackMove_->cancelHold();
            groupList_->touchMovedFrom(q, p);
        }
        return;
    }
    // An id of 0 stands for no touch; touchEnded puts it back to that value.
    const bool leftMarker = touch.touchId() == markerTouchIdLeft_, rightMarker = touch.touchId() == markerTouchIdRight_;
    if (leftMarker || rightMarker) {
        if (gestureRefusedWhileRebuilding()) return; // the rebuild puts back the locators it found
        const float x = float(p.x - ruler_->frame().origin.x - groupTop_->frame().origin.x);
        if (leftMarker)
            markerLeftMovedTo(x);
        else
            markerRightMovedTo(x);
        return;
    }
    const platform::CGRect ruler = rulerArea();
    if (platform::CGRectContainsPoint(ruler, s) && touchesStartedIn(ruler) == 1 &&
        !Project::sharedInstance().loading()) {
        PWTouch local = touchInRuler(touch);
        ruler_->touchMoved(local);
        return;
    }
    if (platform::CGRectContainsPoint(timelineArea(), s)) timelineTouchMoved(touch, p, q);
}

void TrackListView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint p = inView(touch.pos()), s = inView(touch.posStart());
    // Voids a hold on a marker that has not fired yet, before anything else is decided.
    ++tapHoldTimerId_;
    bool keepPanel = false;
    if (trackMove_->active()) {
        trackMove_->endTrackMoveMode();
    } else if (platform::CGRectContainsPoint(headerColumn(), s)) {
        headerTouchEnded(touch, p, keepPanel);
    } else {
        topBarTouchEnded(p, s);
        const platform::CGRect ruler = rulerArea();
        if (touch.touchId() == markerTouchIdLeft_ || touch.touchId() == markerTouchIdRight_) {
            (touch.touchId() == markerTouchIdLeft_ ? markerTouchIdLeft_ : markerTouchIdRight_) = 0;
            setMarkerMoveMode(false);
        } else if (platform::CGRectContainsPoint(ruler, s)) {
            markerTouchIdLeft_ = markerTouchIdRight_ = 0;
            if (touchesStartedIn(ruler) == 1) {
                PWTouch local = touchInRuler(touch);
                ruler_->touchEnded(local);
            }
        } else if (platform::CGRectContainsPoint(timelineArea(), s)) {
            timelineTouchEnded(touch, p);
        }
    }
    finishTouch(touch, keepPanel);
}

// Sorts the end of a single touch into a scroll, a button of the bar, a header or a tap on the
// empty column. keepPanel tells finishTouch to leave the add-track panel open. With several
// fingers down, just the list's touched state is cleared.
void TrackListView::headerTouchEnded(const PWTouch& touch, platform::CGPoint p, bool& keepPanel) {
    if (touchesStartedIn(headerColumn()) == 1) {
        bool scrolled = false, button = false;
        if (touch.movedAmplyY() || groupList_->isMoving()) {
            groupList_->touchEnded(p);
            scrolled = true;
        } else {
            button = trackButtonTapped(p, inView(touch.posStart()), keepPanel);
        }
        bool held = false;
        {
            std::lock_guard guard(headersLock_);
            for (const auto& header : headers_) {
                if (!header->isTouchedBy(touch)) continue;
                held = true;
                // The button bar lies over the rows, so a header may have received the start of
                // this touch as well. It is told to forget the touch, or one tap would work a bar
                // button and a header button at once.
                if (button || scrolled) {
                    header->clearTouches();
                } else {
                    // The captured shared pointer keeps the header alive until the task has run,
                    // even if its row is dropped before. The touch is converted to list
                    // coordinates, in which the header's frame is given.
                    afterOnMain(0, [header, local = touchInList(touch)] { header->touchEnded(local); });
                }
                break;
            }
        }
        if (!held && !button && !scrolled) headerColumnTapped(p, touch.amplyMoveThreshold());
    }
    groupList_->setTouched(false);
}

// A button counts as tapped if the touch both started and ended in it. Answers true if the tap was
// used.
bool TrackListView::trackButtonTapped(platform::CGPoint p, platform::CGPoint s, bool& keepPanel) {
    const auto tapped = [&](const platform::CGRect& r) {
        return platform::CGRectContainsPoint(r, p) && platform::CGRectContainsPoint(r, s);
    };
    // The open panel is tested first. Its left half adds an audio track and its right half a MIDI
    // track: a panel from 50 to 250 is divided at 150. keepPanel leaves it open, so several tracks
    // can be added in a row.
    if (node(Node::kBtnAddTrack).state() == 1) {
        platform::CGRect half = inTrackButtons(Node::kAddTrackPanel);
        half.size.width /= 2;
        const bool audio = tapped(half);
        half.origin.x += half.size.width;
        if (audio || tapped(half)) {
            addTrackButtonTouchedAudio(audio, false);
            keepPanel = true;
            return true;
        }
    }
    if (tapped(inTrackButtons(Node::kBtnAddTrack))) {
        addTrackButtonTouched();
        // The tap has just toggled the panel. Without this, finishTouch would see it open and
        // close it again within the same touch.
        keepPanel = true;
        return true;
    }
    if (tapped(inTrackButtons(Node::kBtnDuplicateTrack))) {
        addTrackButtonTouchedAudio(false, true);
        return true;
    }
    if (tapped(inTrackButtons(Node::kBtnDeleteTrack))) {
        deleteTrackButtonTouched();
        return true;
    }
    return false;
}

// A remembered time of 0 means that no first tap is waiting. A second tap that comes in time uses
// up the first, even if it is too far away to count as a double tap, so a third tap starts a new
// pair.
void TrackListView::headerColumnTapped(platform::CGPoint p, float threshold) {
    PWThread& clock = pixwell_.textureManager().renderThread();
    if (lastTouchTime_ != 0 && clock.getElapsedSecondsSince(lastTouchTime_) < kDoubleTapSeconds) {
        lastTouchTime_ = 0;
        if (std::hypot(p.x - lastHeaderTapPoint_.x, p.y - lastHeaderTapPoint_.y) < threshold) trackListDoubleTapped();
        return;
    }
    lastTouchTime_ = clock.getMachTime();
    lastHeaderTapPoint_ = p;
}

void TrackListView::topBarTouchEnded(platform::CGPoint p, platform::CGPoint s) {
    const std::pair<Node, void (TrackListView::*)()> buttons[] = {
        {Node::kBtnFollowPlayhead, &TrackListView::followPlayheadButtonTouched},
        {Node::kBtnMute, &TrackListView::muteButtonTouched},
        {Node::kBtnSolo, &TrackListView::soloButtonTouched},
    };
    for (const auto& [button, action] : buttons) {
        const platform::CGRect r = inTopBar(button);
        if (platform::CGRectContainsPoint(r, p) && platform::CGRectContainsPoint(r, s)) {
            (this->*action)();
            return;
        }
    }
}

void TrackListView::finishTouch(const PWTouch& touch, bool keepPanel) {
    // A touch that ends elsewhere closes the add-track panel. addTrackButtonTouched toggles, hence
    // the look at the state first.
    if (!keepPanel && node(Node::kBtnAddTrack).state() == 1) addTrackButtonTouched();
    // Gestures change the song while the finger moves and ask for a save through this flag, so a
    // drag leads to one save and one undo step. The track number is passed for a moved track only.
    if (requireSaveOnTouchEnded_ && !gestureRefusedWhileRebuilding()) {
        const auto selected = song_.selectedTrack();
        actions_.save(currentUndoType_,
                      currentUndoType_ == kUndoTypeTrackMoved && selected ? selected->trackNumber() : 0);
    }
    // Cleared even if the save was refused, so that a later touch does not save on behalf of this
    // one.
    requireSaveOnTouchEnded_ = false;
    removeTouchId(touch.touchId());
    // Must follow the check above, which still belongs to the gesture that ends here.
    gesture_.begin();
    holdTouchId_ = 0;
    trackMove_->cancelHold();
    timelineGestures_->reset();
}

// Adds a track of the same kind as the selected one: audio for a SoundLane, otherwise MIDI, also
// when nothing is selected.
void TrackListView::trackListDoubleTapped() {
    addTrackButtonTouchedAudio(dynamic_cast<const SoundLane*>(song_.selectedTrack().get()) != nullptr, false);
}

// Track buttons

void TrackListView::addTrackButtonTouched() {
    PWNode& button = node(Node::kBtnAddTrack);
    const bool open = button.state() == 0;
    button.setState(open ? 1 : 0);
    PWNode& panel = node(Node::kAddTrackPanel);
    panel.addAnimation(PWAnimation::fade(kPanelFadeSeconds, panel.getAlpha(), open ? kTrackBtnAlpha : 0.0f));
}

void TrackListView::closeAddTrackPanel() {
    if (node(Node::kBtnAddTrack).state() == 1) addTrackButtonTouched();
}

// Gives null when a copy is asked for and no track is selected. A new MIDI track starts with a
// copy of the selected MIDI track's instrument, so the two can be changed independently; without
// such a track, a null instrument is passed on.
std::shared_ptr<TrackTemplate> TrackListView::addOrDuplicateTrack(bool& audio, bool duplicate) {
    const std::shared_ptr<TrackTemplate> selected = song_.selectedTrack();
    SongTrackList list(song_);
    if (duplicate) {
        if (!selected) return nullptr;
        bool iaaNotCopied = false;
        std::shared_ptr<TrackTemplate> track = list.duplicateTrack(selected, &iaaNotCopied);
        if (iaaNotCopied) {
            auto popup = std::make_shared<PopupView>();
            popup->setTitle("Inter-App Audio");
            popup->setText("An Inter-App Audio effect, instrument or audio generator was not copied because "
                           "Inter-App Audio apps can only be connected once.");
            popup->setIcon("popup_icon_warning");
            actions_.showPopup(std::move(popup));
        }
        return track;
    }
    if (audio) return list.addSoundLaneWithEffects(true);
    std::shared_ptr<Instrument> instr;
    const std::shared_ptr<MidiTrack> midi = song_.selectedMidiTrack();
    if (midi && midi->instr()) instr = InstrLibrary::sharedInstance().getCopyOfInstr(*midi->instr(), nullptr);
    return list.addMidiTrackWithInstr(std::move(instr), true);
}

bool TrackListView::refusedWhileRebuilding() {
    return EditRefusalWhileRebuilding(actions_.rebuilding, actions_.showPopup).refused();
}

// For drags, which ask again with each movement. gesture_ carries state from one question to the
// next, and finishTouch starts it anew. Buttons ask once per tap through refusedWhileRebuilding
// instead.
bool TrackListView::gestureRefusedWhileRebuilding() {
    return gesture_.refused(EditRefusalWhileRebuilding(actions_.rebuilding, actions_.showPopup));
}

void TrackListView::addTrackButtonTouchedAudio(bool audio, bool duplicate) {
    if (refusedWhileRebuilding()) return;
    // Read before the new track is made, since the place of the new track depends on what was
    // selected until then.
    const std::shared_ptr<TrackTemplate> selected = song_.selectedTrack();
    // For a copy the caller's value does not count; the kind follows the track being copied.
    if (duplicate) audio = dynamic_cast<const SoundLane*>(selected.get()) != nullptr;
    setAllowRendering(false);
    const std::shared_ptr<TrackTemplate> track = addOrDuplicateTrack(audio, duplicate);
    if (!track) {
        setAllowRendering(true);
        return;
    }
    if (selected) {
        // Puts the new track directly below the selected one. With track 2 selected and the new
        // one added as 6, the move is 2 - 6 + 1 = -3, which makes it track 3. If it already
        // follows the selected track, the result is 0 and nothing is moved.
        const auto move = int16_t(int32_t(selected->trackNumber()) - int32_t(track->trackNumber()) + 1);
        if (move < 0) SongTrackList(song_).moveTrackNumber(track->trackNumber(), move);
    }
    if (auto* midi = dynamic_cast<MidiTrack*>(track.get())) {
        const std::shared_ptr<Instrument> instr = midi->instr();
        if (instr && (instr->type() == Instrument::kSampler || instr->type() == Instrument::kInterApp)) {
            midi->setAttackDuration(instr->defaultAttack());
            midi->setReleaseDuration(instr->defaultRelease());
        }
    }
    TrackMediator::selectTrack(track);
    // Read after the move, so the save gets the final number. For a copy it passes the number
    // before it: a copy that ended up as track 3 is saved with 2.
    const uint16_t number = track->trackNumber();
    if (duplicate)
        actions_.save(kUndoTypeTrackDuplicated, uint16_t(number - 1));
    else
        actions_.save(audio ? kUndoTypeAudioTrackAdded : kUndoTypeMidiTrackAdded, number);
    setAllowRendering(true);
    // The scroll waits a moment because scrollToTrackNumber stays within the scroll range, and
    // layoutTrackList has to extend that range for the new row first.
    afterOnMain(kScrollAfterAddSeconds, [this] { scrollToSelectedTrack(); });
}

// A track with a region being recorded is not deleted. The task captures the track itself, so a
// change of selection before it runs does not make it delete another one.
void TrackListView::deleteTrackButtonTouched() {
    const std::shared_ptr<TrackTemplate> selected = song_.selectedTrack();
    if (!selected || selected->getRecordingRegion()) return;
    afterOnMain(0, [this, selected] {
        // Asked when the task runs and not at the tap, because a rebuild may begin in between.
        if (refusedWhileRebuilding()) return;
        // Number and kind are read before the deletion, while the track still has its place in the
        // song. They are needed for the save, which is made only if the deletion succeeded.
        const uint16_t number = selected->trackNumber();
        const bool midi = dynamic_cast<const MidiTrack*>(selected.get()) != nullptr;
        setAllowRendering(false);
        const bool deleted = TrackMediator::deleteTrack(selected);
        setAllowRendering(true);
        if (deleted) actions_.save(midi ? kUndoTypeMidiTrackDeleted : kUndoTypeAudioTrackDeleted, number);
    });
}

// One muted track is enough for the button to unmute all: with one of five muted, the first tap
// clears it and the next mutes all five. The save has undo type 0, so it is a plain one.
// soloButtonTouched works the same way.
void TrackListView::muteButtonTouched() {
    if (refusedWhileRebuilding()) return;
    song_.muteAllTracks(!song_.isAnyTrackMute());
    actions_.save(0, 0);
}

void TrackListView::soloButtonTouched() {
    if (refusedWhileRebuilding()) return;
    song_.soloAllTracks(!song_.isAnyTrackSolo());
    actions_.save(0, 0);
}

} // namespace tonaro
