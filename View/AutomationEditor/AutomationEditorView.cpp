/*
 * Runs the automation panel: a left column with type list, actions and buttons, and beside it a
 * ruler, the track's timeline, the automation lane and a value slider. The constructor builds the
 * nodes, lays them out through setFrame and then subscribes to notifications, which drive nearly
 * everything afterwards. The pair of type and target id is the central state: setAutomationType
 * changes it, and update redraws colours, texts, grid, playhead and value bar from it. The ruler
 * owns the visible tick range and passes it to its delegates, among them this view. Most refresh
 * methods do nothing while the panel is hidden, so showing it has to refresh explicitly.
 */
#include "View/AutomationEditor/AutomationEditorView.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/AutomationEditor/AutomationEditorLayout.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using namespace automation_editor_layout;

namespace {

constexpr uint32_t kAutomationPanelColor = 0xCAD7DA;
constexpr uint32_t kAutomationDarkColor = 0x2D3940;
constexpr uint32_t kAutomationLabelColor = 0x8D9293;
constexpr uint32_t kWriteLineColor = 0x990000;
constexpr uint32_t kReadLineColor = 0x037E42;
constexpr uint32_t kDisabledLineColor = 0x898989;
constexpr float kAutomationSlideSeconds = 0.2f;
// While the song plays, one call in three to updatePlayhead does the work: the counter goes 0, 1,
// 2, and the call that finds 2 resets it and continues.
constexpr uint8_t kAutomationPlayheadStride = 3;
// Share of the visible range the cursor may cross before the view pages on. With ticks 0 to 4000
// showing, that happens beyond tick 3400.
constexpr float kAutomationPageAt = 0.85f;
// One more than the last division index, 6. It is used when snapping is off and as the upper bound
// for very fine snaps.
constexpr uint8_t kAutomationNoSnapDivision = 7;
constexpr uint32_t kVolumeType = 1;
constexpr uint32_t kFirstSynthType = 100, kLastSynthType = 129;
// Types from here on keep their target when another track is selected; see updateTrack.
constexpr uint32_t kFirstEffectType = 10000;

// Gives a node its depth and alignment, adds it to the group and hands the pointer back with its
// concrete type, so the view can keep it as a member and call the subclass's own methods.
template <typename Node> std::shared_ptr<Node> adoptAutomationNode(PWNodeGroup* group, std::shared_ptr<Node> node,
                                                                   uint16_t z) {
    node->setZ(z);
    node->setAlignment(0);
    group->addNode(node);
    return node;
}

float automationFontSize(const std::shared_ptr<PWFont>& font) {
    return font ? font->size() : 0.0f;
}

} // namespace

// The functions look up the sequencer at each call, so they report its current state and not the
// state at construction.
AutomationEditorView::Services AutomationEditorView::Services::shared() {
    Services s;
    s.playing = [] { return Sequencer::sharedInstance().playing(); };
    s.precounting = [] { return Sequencer::sharedInstance().precounting(); };
    return s;
}

AutomationEditorView::AutomationEditorView() : AutomationEditorView(Pixwell::sharedInstance()) {}

AutomationEditorView::AutomationEditorView(Pixwell& pixwell) : AutomationEditorView(pixwell, Services::shared()) {}

// The order matters: setFrame lays out nodes that buildNodes creates, and the notification
// handlers use those nodes as well, so observing comes last. The starting frame lies one panel
// height below the origin.
AutomationEditorView::AutomationEditorView(Pixwell& pixwell, Services services)
    : ViewTemplate(pixwell), gc_(GuiConstants::sharedInstance()), services_(std::move(services)) {
    buildNodes();
    const double h = gc_.getSize(kEntryLeastHeight).height;
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    observeNotifications();
}

AutomationEditorView::~AutomationEditorView() {
    endDeferredTasks(); // waits for a deferred task in progress
    // The handlers capture this, so they are dropped before the nodes they use are destroyed.
    observers_.clear();
    rootGroup()->setVisible(false);
    // The ruler holds its delegates as raw pointers. They are taken out here, while the grid, the
    // timeline and this view still exist.
    ruler_->removeDelegate(this);
    ruler_->removeDelegate(timelineGrid_.get());
    ruler_->removeDelegate(timeline_.get());
}

// The lane node provides the automator, so this works only once buildLane has created that node.
Automator& AutomationEditorView::automator() const {
    return automationNode_->automator();
}

// Construction

void AutomationEditorView::buildNodes() {
    // Depth decides what covers what: background 1, timeline 2, selection 4, ruler and grid 8,
    // lane and playhead 9, left panel 10, close button 11, value slider 20 to 22. The ruler must
    // be built before the lane, whose timeline and delegate registration use it, and sorting waits
    // until the children have been added.
    createRootGroupAtZ(7);
    PWNodeGroup* root = rootGroup();
    root->setSize({0, gc_.getSize(kEntryLeastHeight).height});
    root->setRenderOffScreenNodes(true);
    root->setVisible(false);
    shadow_ = editor_panel::addNode(root, 0, "shadow_bottom", 0);
    bg_ = editor_panel::addBlank(root, 1, kAutomationPanelColor);
    bg_->setPosition({0, 0});
    buildLeftPanel();
    buildRuler();
    playhead_ = editor_panel::addNode(root, 9, "playhead", 1);
    btnClose_ = editor_panel::addNode(root, 11, "btn_close_0", 8);
    btnClose_->setSize(gc_.getSize(kEntryClose));
    buildLane();
    buildValueSlider();
    root->sortNodes();
}

void AutomationEditorView::buildLeftPanel() {
    groupLeft_ = rootGroup()->addGroupAtZ(10);
    groupLeft_->setRenderOffScreenNodes(true);
    leftShadow_ = editor_panel::addNode(groupLeft_, 0, "shadow_bottom", 4);
    // Turned by a quarter, so layoutLeftPanel passes the panel height as this node's width.
    leftShadow_->setRotationAngle(90);
    leftBg_ = editor_panel::addBlank(groupLeft_, 1, kAutomationDarkColor);
    leftTopBg_ = editor_panel::addNode(groupLeft_, 10, "menu_bg2", 6);
    leftTopBg_->setOpaque(true);
    typePulldownBg_ = editor_panel::addNode(groupLeft_, 12, "pulldown_fixed_0", 0);
    typeLabel_ = groupLeft_->addLabelAtZ(13, gc_.fontSmall());
    typeLabel_->setAlignment(0);
    typeLabel_->setTextAlignment(PWLabel::kLeft);
    typeLabel_->setColor(PWColor::colorWithHex(kAutomationLabelColor));
    typeLabel_->setMultiline(false);
    typeLabel_->setTrimming(true);
    buildActionList();
    // The first texture is the off state and the second the on state, which applyLaneColors picks
    // with setState. Position and size are set once here; layoutLeftPanel later reads them from
    // the Read button to find where the lists begin.
    const auto button = [&](const char* off, const char* on, uint32_t sizeEntry, uint32_t pointEntry) {
        PWNode* node = editor_panel::addNode(groupLeft_, 14, off, 0);
        if (on) node->addTextureNamed(on);
        node->setSize(gc_.getSize(sizeEntry));
        node->setPosition(gc_.getPoint(pointEntry));
        return node;
    };
    btnRead_ = button("btn_read2_0", "btn_read2_1", kEntryRead, kEntryRead);
    btnWrite_ = button("btn_write2_0", "btn_write2_1", kEntryWrite, kEntryWrite);
    btnTarget_ = button("btn_autotarget_0", nullptr, kEntryWrite, kEntryTarget);
    buildTypeList();
    groupLeft_->sortNodes();
}

void AutomationEditorView::buildActionList() {
    actionList_ = groupLeft_->addListAtZ(2);
    // Two rows share the text Move, so their icons alone tell the vertical and the horizontal one
    // apart.
    constexpr editor_panel::ActionRow kRows[] = {
        {"audioeditor_icon_select", "Select"},     {"automation_icon_draw", "Draw"},
        {"audioeditor_icon_erase", "Erase"},       {"automation_icon_reset", "Reset all"},
        {"automation_icon_reduction", "Reduce"},   {"automation_icon_movevert", "Move"},
        {"automation_icon_movehor", "Move"},
    };
    const editor_panel::ActionListLayout layout{float(gc_.getSize(kEntryActionRow).height),
                                                float(gc_.getSize(kEntryActionIcon).width),
                                                float(gc_.getPoint(kEntryActionIconAt).x),
                                                gc_.getSize(kEntryActionIconAt),
                                                float(gc_.getSize(kEntryActionText).width),
                                                float(gc_.getPoint(kEntryActionTextAt).x),
                                                gc_.fontMedium()};
    editor_panel::setUpActionList(*actionList_, pixwell_.textureManager(), layout, kRows);
}

void AutomationEditorView::buildTypeList() {
    PWTextureManager& textures = pixwell_.textureManager();
    // This group gets the same rectangle as the action list but a higher depth, so it covers the
    // actions when open. It starts closed, fully transparent and invisible.
    groupTypeList_ = groupLeft_->addGroupAtZ(5);
    groupTypeList_->setRenderOffScreenNodes(true);
    groupTypeList_->setAlpha(0);
    groupTypeList_->setVisible(false);
    typeListBg_ = editor_panel::addBlank(groupTypeList_, 1, kAutomationDarkColor);
    typeList_ = groupTypeList_->addListAtZ(2);
    typeList_->setAlignment(0);
    typeList_->setClampingEnabled(true);
    typeList_->setScrollable(true);
    typeList_->setRowHeight(float(gc_.getSize(kEntryTypeRow).height));
    typeList_->setDrawDisabledRowOnTop(false);
    typeList_->setRowBgVisible(false, nullptr, std::nullopt);
    typeList_->setSelectedRowBgVisible(true, textures.addTextureNamed("trovary_folder_1"), std::nullopt);
    typeList_->setDisabledRowBgVisible(true, textures.addTextureNamed("trovary_folder_2"), std::nullopt);
    typeList_->setRowDividerVisible(false, nullptr, std::nullopt);
    typeList_->setFoldersEnabled(true, float(gc_.getSize(kEntryFolderIndent).width));
    // Column 0 holds icons and column 1 names. The folder and sorting settings refer to these
    // indices, so the two addColumn calls further down must keep their order.
    typeList_->setFolderIconColumn(0, textures.addTextureNamed("trovary_icon_folder_0"),
                                   textures.addTextureNamed("trovary_icon_folder_1"));
    typeList_->setFolderNameColumnIndex(1);
    typeList_->setDefaultSortingColumn(1);
    const auto colour = [](PWListColumn& column) {
        column.setColor(PWColor::colorWithHex(kAutomationLabelColor));
        column.setColorSelected(PWColor::colorWithHex(0x00334B));
        column.setColorDisabled(PWColor::colorWithHex(0xAEB2B4));
    };
    auto icons = std::make_shared<PWListColumn>(&textures);
    icons->setType(PWListColumn::kIcon);
    icons->setWidth(float(gc_.getSize(kEntryTypeIcon).width));
    icons->setContentX(float(gc_.getPoint(kEntryTypeIcon).x));
    icons->setIconSize(gc_.getSize(kEntryDummyIcon));
    icons->setFolderContentShiftX(0);
    icons->setFolderIconSize(gc_.getSize(kEntryFolderIcon));
    colour(*icons);
    typeList_->addColumn(icons);
    auto names = std::make_shared<PWListColumn>(&textures);
    names->setType(PWListColumn::kText);
    names->setWidth(float(gc_.getSize(kEntryTypeText).width));
    names->setContentX(float(gc_.getPoint(kEntryTypeText).x));
    names->setAlignment(PWListColumn::kLeft);
    names->setTrimming(true);
    names->setFont(gc_.fontSmall());
    colour(*names);
    typeList_->addColumn(names);
    typeListScrollbarBg_ = editor_panel::addNode(groupTypeList_, 3, "scrollbar_bg", 2);
    typeListScrollbarBg_->setOpaque(true);
    typeListScrollbarHandle_ = editor_panel::addNode(groupTypeList_, 4, "scrollbar_handle", 2);
    typeListScrollbarHandle_->setSize(gc_.getSize(kEntryScrollHandle));
    dummyIcon_ = PWTexture::initEmptyWithSize(gc_.getSize(kEntryDummyIcon), &textures.renderThread());
    groupTypeList_->sortNodes();
}

void AutomationEditorView::buildRuler() {
    Song& song = Project::sharedInstance().song();
    groupRuler_ = rootGroup()->addGroupAtZ(8);
    rulerBg_ = editor_panel::addNode(groupRuler_, 1, "ruler_bg", 0);
    rulerBg_->setOpaque(true);
    ruler_ = adoptAutomationNode(groupRuler_, std::make_shared<SongRulerNode>(&pixwell_.textureManager(), song), 2);
    const float scale = pixwell_.screenScale();
    ruler_->setStrideFactorLabels(1.5f);
    ruler_->setStrideFactorLines(0.5f);
    ruler_->setMaxZoomTicks(48);
    // Both speeds are divided by the screen scale, so a scale of 2 halves them.
    ruler_->setZoomSpeed(0.9f / scale);
    ruler_->setScrollSpeed(0.7f / scale);
    const PWColor panel = PWColor::colorWithHex(kAutomationPanelColor);
    ruler_->setLabelFont(gc_.fontSmall(), panel, gc_.getPoint(kEntryRulerLabels));
    // Both tables are indexed by division: a higher index gives a fainter and shorter line. They
    // need seven entries to match the loop from 0 to 6.
    const float alphas[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
    const float heights[] = {1.0f, 0.52f, 0.46f, 0.30f, 0.20f, 0.10f, 0.05f};
    for (uint8_t d = 0; d <= 6; ++d)
        ruler_->setDivision(d, PWColor::colorWithHex(kAutomationPanelColor, alphas[d]), 0, heights[d]);
    // A provisional range of one bar, so the ruler has a usable width in ticks before autozoom
    // picks the real one.
    ruler_->setStartTick(0, song.ticksPerBar(), false);
    groupRuler_->sortNodes();
}

void AutomationEditorView::buildLane() {
    PWNodeGroup* root = rootGroup();
    PWTextureManager& textures = pixwell_.textureManager();
    selectionNode_ = adoptAutomationNode(root, std::make_shared<SelectionRectNode>(&textures), 4);
    selectionNode_->setLineWidth(float(gc_.getSize(kEntrySelectionLine).width));
    selectionNode_->setLineColor(PWColor::colorWithHex(0x116287, 0.5f));
    selectionNode_->setFillColor(PWColor::colorWithHex(0xB3D4E1, 0.5f));
    selectionNode_->setVisible(false);
    timelineGrid_ = adoptAutomationNode(root, std::make_shared<SongRulerGridNode>(&textures), 8);
    const float gridAlphas[] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.2f, 0.1f};
    for (uint8_t d = 0; d < 7; ++d) timelineGrid_->setDivision(d, PWColor::colorWithHex(0, gridAlphas[d]));
    // The timeline is given the ruler here and is registered as its delegate below. It serves as a
    // backdrop for the lane, with editing switched off.
    timeline_ = std::make_unique<TrackTimelineView>(pixwell_, root, 2, ruler_.get());
    timeline_->setRegionHeightFactor(1.0f);
    timeline_->setEditable(false);
    timeline_->setAllowLowWaveformQuality(false);
    automationNode_ = adoptAutomationNode(root, std::make_shared<AutomationNode>(&textures), 9);
    automationNode_->setLineWidth(float(gc_.getSize(kEntryLaneLine).width));
    automationNode_->setLineColor(PWColor::white());
    automationNode_->setAreaAlpha(0.2f);
    automationNode_->setPointColor(PWColor::white());
    automationNode_->setPointSelColor(PWColor::white());
    automationNode_->setPointTexture(textures.addTextureNamed("automation_datapoint_0"));
    automationNode_->setPointSelTexture(textures.addTextureNamed("automation_datapoint_1"));
    automationNode_->setPointSize(gc_.getSize(kEntryLanePoint));
    automationNode_->setCrosshairWidth(4 * pixwell_.screenScale());
    automationNode_->setCrosshairColor(PWColor::colorWithHex(0, 0.18f));
    // Registration comes last, when grid, timeline and lane exist, because updateGrid on this view
    // already uses the lane node. The destructor undoes each of these three calls.
    ruler_->addDelegate(this);
    ruler_->addDelegate(timelineGrid_.get());
    ruler_->addDelegate(timeline_.get());
}

void AutomationEditorView::buildValueSlider() {
    PWNodeGroup* root = rootGroup();
    // Index 0 is the bottom cap, 1 the stretchable middle and 2 the top cap, which reuses the
    // bottom image turned by 180 degrees. The layout and value bar code rely on these indices.
    valueSliderBg_[0] = editor_panel::addNode(root, 20, "automation_sliderbg_bottom", 2);
    valueSliderBg_[1] = editor_panel::addNode(root, 20, "automation_sliderbg_middle", 2);
    valueSliderBg_[2] = editor_panel::addNode(root, 20, "automation_sliderbg_bottom", 4);
    valueSliderBg_[2]->setRotationAngle(180);
    valueSliderHandle_ = editor_panel::addNode(root, 21, "effect_slider_handle", 4);
    valueSliderLabel_ = root->addLabelAtZ(22, gc_.fontMedium());
    valueSliderLabel_->setAlignment(5);
    valueSliderLabel_->setTextAlignment(PWLabel::kRight);
    valueSliderLabel_->setColor(PWColor::colorWithHex(0x495558, 0.7f));
}

void AutomationEditorView::observeNotifications() {
    // The returned observers are stored because the destructor ends the subscriptions by clearing
    // them. Handlers are delivered on the main thread, where they may touch the nodes.
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("showAutomationEditor", [this](const platform::Notification& n) {
        show(uint32_t(n.userInfo.intValue("type")), int32_t(n.userInfo.intValue("target")));
    });
    on("hideAutomationEditor", [this](const platform::Notification&) { hide(); });
    on("trackSelected", [this](const platform::Notification&) { updateTrack(); });
    on("playheadChanged", [this](const platform::Notification&) { updatePlayhead(); });
    on("automationChanged", [this](const platform::Notification&) { update(); });
    on("trackContentChanged", [this](const platform::Notification&) { update(); });
    on("centerPlayhead", [this](const platform::Notification&) { centerPlayhead(); });
    on("snapGridChanged", [this](const platform::Notification&) { updateSnapTicks(); });
    on("automationRecorded", [this](const platform::Notification&) { updateTypeList(); });
}

void AutomationEditorView::didReceiveMemoryWarning() {
    ruler_->didReceiveMemoryWarning();
    timelineGrid_->didReceiveMemoryWarning();
    timeline_->didReceiveMemoryWarning();
}

void AutomationEditorView::setAllowRendering(bool allow) const {
    pixwell_.textureManager().renderThread().setAllowRendering(allow);
}

bool AutomationEditorView::arePointsSelected() const {
    return automator().arePointsSelectedForType(type(), targetId());
}

// Layout

void AutomationEditorView::setFrame(const CGRect& frame) {
    // An unchanged frame returns before rendering is paused, so the pause and the resume at the
    // end stay paired. In between, the render thread should not draw a half-finished layout.
    // layoutTimeline has to run before layoutValueSlider, which reads the grid height, and update
    // comes last because it positions things from the new sizes.
    const CGRect current = rootGroup()->frame();
    if (current.origin.x == frame.origin.x && current.origin.y == frame.origin.y &&
        current.size.width == frame.size.width && current.size.height == frame.size.height)
        return;
    setAllowRendering(false);
    ViewTemplate::setFrame(frame);
    const double W = frame.size.width, T = frame.size.height;
    rootGroup()->setSize({W, T});
    bg_->setSize({W, T});
    shadow_->setPosition({0, T - 1});
    shadow_->setSize({W, gc_.getSize(kEntryShadow).height});
    btnClose_->setPosition({W, T});
    layoutLeftPanel(W, T);
    layoutTimeline(W, T);
    layoutValueSlider(W);
    update();
    setAllowRendering(true);
}

void AutomationEditorView::layoutLeftPanel(double, double T) {
    // The column is divided from the top into a header of height H, the list area and a button
    // strip; y grows upwards. With T = 300, H = 40 and a Read button 25 high at y = 5, the strip
    // takes 30 and the lists get 230. The maximum with zero keeps a very low panel from producing
    // a negative height.
    const double L = gc_.getSize(kEntryLeftPanel).width, H = gc_.getSize(kEntryHeader).height;
    const double shadowH = gc_.getSize(kEntryShadow).height;
    groupLeft_->setSize({L, T});
    groupLeft_->setPosition({0, 0});
    leftShadow_->setSize({T, shadowH});
    leftShadow_->setPosition({L + shadowH / 2, T / 2});
    leftTopBg_->setSize({L, H});
    leftTopBg_->setPosition({0, T});
    const CGPoint header = {0, T - H};
    const CGPoint pulldownAt = gc_.getPoint(kEntryPulldown);
    typePulldownBg_->setSize(gc_.getSize(kEntryPulldown));
    typePulldownBg_->setPosition({header.x + pulldownAt.x, header.y + pulldownAt.y + 0});
    const CGPoint labelAt = gc_.getPoint(kEntryTypeLabel);
    typeLabel_->setSize(gc_.getSize(kEntryTypeLabel));
    typeLabel_->setPosition({typePulldownBg_->position().x + labelAt.x, typePulldownBg_->position().y + labelAt.y});
    leftBg_->setSize({L, T - H});
    leftBg_->setPosition({0, 0});
    const double buttonsH = btnRead_->size().height + btnRead_->position().y;
    actionList_->setSize({gc_.getSize(kEntryActionRow).width, std::max(0.0, T - H - buttonsH)});
    actionList_->setPosition({0, buttonsH});
    groupTypeList_->setPosition(actionList_->position());
    groupTypeList_->setSize(actionList_->size());
    const CGSize group = groupTypeList_->size();
    const double trackW = gc_.getSize(kEntryScrollTrack).width;
    typeList_->setSize({group.width - trackW, group.height});
    // Keeps the current vertical position, which is the scroll offset, so a resize does not jump
    // back to the start of the list.
    typeList_->setPosition({0, typeList_->position().y});
    typeList_->setClampingRect({{0, 0}, {group.width - trackW, group.height}});
    typeListBg_->setSize(group);
    typeListBg_->setPosition({0, 0});
    typeListScrollbarBg_->setSize({trackW, group.height});
    typeListScrollbarBg_->setPosition({group.width, 0});
    // Needs the new list, track and group sizes, so it runs after they are set.
    updateScrollbars();
}

void AutomationEditorView::layoutTimeline(double W, double T) {
    const double L = gc_.getSize(kEntryLeftPanel).width, H = gc_.getSize(kEntryHeader).height;
    groupRuler_->setSize({W - L, H});
    groupRuler_->setPosition({L, T - H});
    rulerBg_->setSize({W - L, H});
    rulerBg_->setPosition({0, 0});
    ruler_->setSize({W - L, H});
    ruler_->setPosition({0, 0});
    const CGRect grid = {{L, 0}, {W - L, std::max(0.0, T - H)}};
    timelineGrid_->setSize(grid.size);
    timelineGrid_->setPosition(grid.origin);
    timeline_->setFrame(grid);
    const double pointH = automationNode_->pointSize().height;
    // The lane is inset by one point height at the bottom and the top, which leaves room for
    // points at the lowest and highest value. The crosshair gets the same amount as extra height
    // to make up for the inset.
    automationNode_->setPosition({grid.origin.x, grid.origin.y + pointH});
    automationNode_->setSize({grid.size.width, std::max(0.0, grid.size.height - 2 * pointH)});
    automationNode_->setCrosshairOverheight(float(pointH));
    playhead_->setSize({gc_.getSize(kEntryPlayhead).width, T});
}

void AutomationEditorView::layoutValueSlider(double W) {
    const double S = gc_.getSize(kEntrySlider).width;
    const double gridH = timelineGrid_->size().height;
    PWNode* bottom = valueSliderBg_[0];
    PWNode* middle = valueSliderBg_[1];
    PWNode* top = valueSliderBg_[2];
    // The cap height follows from the slider width and the image's aspect ratio, and the middle
    // fills what the two caps leave. The handle and label are only sized here; updateValueBar
    // places them.
    const double capH = S / bottom->getAspectRatio();
    bottom->setSize({S, capH});
    bottom->setPosition({W, 0});
    middle->setPosition({W, capH});
    middle->setSize({S, std::max(0.0, gridH - 2 * capH)});
    top->setSize({S, S / top->getAspectRatio()});
    // The rotated cap is positioned by its centre, hence the half width and half height. Rounding
    // down puts it on whole coordinates.
    top->setPosition({std::floor(W - top->size().width / 2), std::floor(gridH - capH / 2)});
    valueSliderHandle_->setSize(gc_.getSize(kEntrySliderHandle));
    valueSliderLabel_->setSize({3 * valueSliderHandle_->size().width, automationFontSize(gc_.fontMedium())});
}

void AutomationEditorView::resizeToHeight(float height) {
    const double low = gc_.getSize(kEntryLeastHeight).height;
    const double high = pixwell_.screenSize().height - gc_.getSize(kEntryMenuBar).height;
    const CGRect f = rootGroup()->frame();
    // std::clamp is undefined when its lower bound exceeds the upper one. With a least height of
    // 200 on a screen that leaves 180, both bounds become 200 and the least height wins.
    setFrame({f.origin, {f.size.width, std::clamp(double(height), low, std::max(low, high))}});
}

// Showing and hiding

void AutomationEditorView::show(uint32_t t, int32_t g) {
    if (visible()) {
        // Asking again for the pair already shown closes the panel. The comparison uses the type
        // as passed, before a 0 is replaced by the target's default.
        if (t == type() && g == targetId()) {
            setVisible(false);
            return;
        }
    } else {
        platform::post("closeBottomView");
        setVisible(true);
    }
    if (t == 0) {
        // Type 0 asks for the target's default. If there is none, the panel stays open with its
        // current pair.
        t = getDefaultTypeForTarget(g);
        if (t == 0) return;
        setAutomationType(t, g);
        updateTypeList();
    } else {
        setAutomationType(t, g);
        updateTypeList();
        // Types outside 100 to 129 go straight to the lane. Those inside the range, and defaults
        // found above, also open the type list.
        if (t < kFirstSynthType || t > kLastSynthType) return;
    }
    // Touching the pull-down toggles the list, so without this test an open list would close.
    if (!typeListShown()) typePulldownTouched();
}

void AutomationEditorView::setVisible(bool on) {
    if (on == visible()) return;
    // The base class records the new state first. updateTrack and updatePlayhead below return
    // early on a hidden view and would otherwise do nothing when the panel opens. When it closes,
    // setTrack calls update, which for the same reason skips the redraw.
    ViewTemplate::setVisible(on);
    PWNodeGroup* root = rootGroup();
    if (on) {
        root->setVisible(false); // shown once the slide is queued
        moveHorMode_.store(false);
        moveVertMode_.store(false);
        automationNode_->setDrawCrosshair(false);
        updateTrack();
        updatePlayhead();
        editor_panel::slide(*root, true, kAutomationSlideSeconds);
    } else {
        root->setVisible(true); // stays on screen while it slides out
        if (typeListShown()) typePulldownTouched();
        setTrack(nullptr);
        setDrawMode(false);
        setSelectMode(false);
        editor_panel::slide(*root, false, kAutomationSlideSeconds);
    }
    platform::post("automationEditorSelectionChanged");
}

void AutomationEditorView::setAutomationType(uint32_t t, int32_t g) {
    // The new pair is stored and given to the lane before the notification goes out, so listeners
    // that ask this view see the new values. Zoom and redraw follow even if the pair is unchanged,
    // which brings the range back to the automation after the user has scrolled.
    if (t != type() || g != targetId()) {
        type_.store(t);
        targetId_.store(g);
        automationNode_->setType(t);
        automationNode_->setTargetId(g);
        automator().selectAll(false, t, g);
        platform::post("automationEditorSelectionChanged");
    }
    autozoom();
    update();
}

void AutomationEditorView::setTrack(std::shared_ptr<TrackTemplate> track) {
    // Compares pointers, so setting the same track again costs nothing. Null is accepted and is
    // what setVisible passes when the panel closes.
    if (track == timeline_->track()) return;
    timeline_->setTrack(std::move(track));
    update();
}

void AutomationEditorView::updateTrack() {
    if (!visible() || Project::sharedInstance().loading()) return;
    setTrack(Project::sharedInstance().song().selectedTrack());
    // Decides whether the pair follows the selected track. Without a type, volume is used. Types
    // from 10000 up and targets below 1 are not tied to the track and stay as they are. Otherwise
    // the target becomes the track number times 100, so moving from track 3 to track 4 turns 300
    // into 400 and keeps the type. With no track selected, the pair is left alone.
    uint32_t t = type();
    if (t == 0) t = kVolumeType;
    else if (t >= kFirstEffectType || targetId() < 1) {
        updateTypeList();
        update();
        return;
    }
    const std::shared_ptr<TrackTemplate>& track = timeline_->track();
    if (track) setAutomationType(t, int32_t(track->trackNumber()) * 100);
    updateTypeList();
    update();
}

// Redraw

void AutomationEditorView::applyLaneColors() {
    const uint32_t t = type();
    const int32_t g = targetId();
    const int32_t mode = automator().getModeForTarget(g);
    // Read is lit in any mode but off, so in write mode both buttons are lit.
    btnRead_->setState(mode != Automator::kModeOff ? 1 : 0);
    btnWrite_->setState(mode == Automator::kModeWrite ? 1 : 0);
    // A disabled type is grey whatever its mode, so this test precedes the colours by mode. The
    // early return keeps them from overwriting the grey.
    if (!automator().getEnabledForType(t, g)) {
        automationNode_->setLineColor(PWColor::colorWithHex(kDisabledLineColor));
        automationNode_->setPointColor(PWColor::colorWithHex(kDisabledLineColor));
        return;
    }
    automationNode_->setPointColor(PWColor::white());
    automationNode_->setLineColor(mode == Automator::kModeWrite  ? PWColor::colorWithHex(kWriteLineColor)
                                  : mode == Automator::kModeRead ? PWColor::colorWithHex(kReadLineColor)
                                                                 : PWColor::white());
}

void AutomationEditorView::update() {
    // Nothing is queued for later: a change that arrives while the panel is hidden or the project
    // is loading is picked up when updateTrack runs on the next opening, or by a later
    // notification.
    if (!visible() || Project::sharedInstance().loading()) return;
    const bool chosen = type() != 0;
    if (chosen) {
        applyLaneColors();
        typeLabel_->setText(getNameOfAutomationType(type(), targetId(), true));
    } else {
        automationNode_->setLineColor(PWColor::white());
        btnRead_->setState(0);
        btnWrite_->setState(0);
        btnTarget_->setState(0);
        typeLabel_->setText(platform::L("Select parameter"));
    }
    for (PWNode* part : valueSliderBg_) part->setVisible(chosen);
    valueSliderHandle_->setVisible(chosen);
    valueSliderLabel_->setVisible(chosen);
    showActionRow(kMoveHor, moveHorMode_.load());
    showActionRow(kMoveVert, moveVertMode_.load());
    // The arguments are unused by this view's updateGrid, so null is fine here. The call places
    // the playhead and copies the ruler's range to the lane.
    updateGrid(nullptr, 1);
    timeline_->updateGrid(nullptr, 1);
    automationNode_->updateValueScale();
    automationNode_->setFrameChanged(true);
}

void AutomationEditorView::showActionRow(int32_t row, bool selected) {
    // A row that is not in the list is skipped without error.
    if (const auto entry = actionList_->getRowWithId(PWListRow::Id{int64_t(row)})) entry->setSelected(selected);
    actionList_->setFrameChanged(true);
}

void AutomationEditorView::updateGrid(RulerGridData*, uint8_t) {
    // updatePlayhead may return early, being hidden or between two strides, but the lane still
    // receives the new tick range and scrolls along with the ruler.
    updatePlayhead();
    automationNode_->setStartTick(ruler_->startTick(), ruler_->endTick());
}

// Playhead and value bar

void AutomationEditorView::updatePlayhead() {
    if (!visible()) return;
    const bool playing = services_.playing();
    if (playing) {
        if (playheadCounter_.load() < kAutomationPlayheadStride - 1) {
            playheadCounter_.fetch_add(1);
            return;
        }
    }
    // Calls made while stopped also reset the counter, so moving the cursor by hand shows at once.
    playheadCounter_.store(0);
    if (services_.precounting()) return;
    Song& song = Project::sharedInstance().song();
    const int32_t cursor = song.cursor();
    // Paging is held back while the user draws, moves something by touch or drags a selection,
    // since the lane would slide away under the finger. It also applies when the cursor is left of
    // the view, for instance after a jump backwards.
    if (followPlayhead_.load() && playing && !drawMode_.load() && !touchMoves_.load() &&
        !selectionNode_->visible()) {
        const float s = ruler_->startTick(), e = ruler_->endTick();
        if (s > float(cursor) || s + kAutomationPageAt * (e - s) < float(cursor)) ruler_->zoomToPlayheadAnimated(true);
    }
    const float x = std::rint(ruler_->getXfromTick(float(cursor)));
    const float half = float(playhead_->size().width) / 2;
    // The playhead counts as shown while part of its width is inside the ruler, so it slides out
    // at the edges instead of vanishing early.
    const bool shown = -half < x && x < float(ruler_->size().width) + half;
    playhead_->setVisible(shown);
    // The x value is relative to the ruler, while the playhead is a child of the root, so the
    // ruler group's offset is added.
    if (shown) playhead_->setPosition({groupRuler_->position().x + x, 0});
    updateValueBar();
    // Points can change while writing is on, so the lane is redrawn with each playhead step.
    if (automator().getWriteForType(type(), targetId())) automationNode_->setFrameChanged(true);
}

void AutomationEditorView::updateValueBar() {
    const uint32_t t = type();
    const int32_t g = targetId();
    float v;
    // Picks the value to show, in order of precedence: the one under the crosshair while it is
    // drawn, then the automation at the cursor, then the static value. Automation counts only if
    // it has points, is enabled and being read, and is not being overwritten.
    if (automationNode_->drawCrosshair()) {
        v = automationNode_->crosshairValue();
    } else if (automator().getAutomationCountForType(t, g) > 0 && !automator().getOverwriteForType(t, g) &&
               automator().getReadForType(t, g) && automator().getEnabledForType(t, g)) {
        // A negative cursor is raised to 0 before the cast; as an unsigned number, -1 would become
        // 4294967295.
        v = automator().getValueForCursor(uint32_t(std::max(Project::sharedInstance().song().cursor(), 0)), t, g);
    } else {
        v = getStaticValueForType(t, g);
    }
    const float y = automationNode_->getYfromValue(v);
    PWNode* bottom = valueSliderBg_[0];
    PWNode* middle = valueSliderBg_[1];
    const CGRect middleFrame = middle->frame();
    valueSliderHandle_->setPosition({middleFrame.origin.x + bottom->size().width / 2, middleFrame.origin.y + y});
    const float font = automationFontSize(gc_.fontMedium());
    // The label is right-aligned and ends 0.3 font sizes left of the slider, which is 6 units for
    // a font size of 20.
    valueSliderLabel_->setPosition(
        {std::rint(bottom->frame().origin.x - 0.3 * font), automationNode_->position().y + y});
    valueSliderLabel_->setText(valueText(v));
}

// Grid, scroll bars and zoom

void AutomationEditorView::updateSnapTicks() {
    const Project& project = Project::sharedInstance();
    const uint16_t snap = project.snapTicks();
    const uint8_t tuplet = project.snapTuplet();
    ruler_->setSnapTicks(snap);
    uint8_t d = kAutomationNoSnapDivision;
    if (snap > 0) {
        // Counts how often a bar is halved to reach the snap length. If a bar had 192 ticks, a
        // snap of 48 would give log2(4) = 2. Fractions are cut off, a snap longer than a bar gives
        // 0, and very fine snaps stop at 7.
        const double q = std::log2(double(project.song().ticksPerBar()) / snap);
        d = q < 0 ? 0 : uint8_t(std::min(q, double(kAutomationNoSnapDivision)));
    }
    // Without a tuplet the ruler shows one division finer than the grid behind the lane, up to 6:
    // a d of 2 becomes 3, and 7 becomes 6. With a tuplet both use d.
    ruler_->setLastVisibleDivision(tuplet != 1 ? d : (d < 5 ? uint8_t(d + 1) : uint8_t(6)));
    ruler_->setSnapTuplet(tuplet);
    timelineGrid_->setLastVisibleDivision(d);
    // Read back from the ruler, which must therefore receive its tuplet first. The recalculation
    // comes last so that it sees the complete set of values.
    timelineGrid_->setSnapTuplet(ruler_->snapTuplet());
    ruler_->calculateVisibleGrid();
}

bool AutomationEditorView::isScrolling() const {
    return typeList_->scrolled();
}

void AutomationEditorView::updateScrollbars() {
    const float rows = typeList_->rowHeight() * float(typeList_->getVisibleRowCount());
    const bool shown = typeList_->size().height < rows;
    // The handle is hidden when the rows fit into the list.
    typeListScrollbarHandle_->setVisible(shown);
    if (shown) {
        const double low = typeList_->scrollMinPos().y, high = typeList_->scrollMaxPos().y;
        // The scroll position as a share of its range, or 0 if there is no range to divide by. At
        // 0 the handle sits at the top of the track: with a track of 200 and a handle of 40 its y
        // is 160, and at 0.25 it is 120. Clamping keeps it on the track if the list is beyond its
        // limits.
        const double t = high != low ? (typeList_->position().y - low) / (high - low) : 0;
        const double trackH = typeListScrollbarBg_->size().height;
        const double handleH = typeListScrollbarHandle_->size().height;
        const double x = std::ceil(groupTypeList_->size().width + gc_.getPoint(kEntryScrollHandle).x);
        typeListScrollbarHandle_->setPosition({x, (trackH - handleH) * (1 - std::clamp(t, 0.0, 1.0))});
    }
    // Clears the flag that isScrolling reports, now that the handle matches the position.
    typeList_->setScrolled(false);
}

void AutomationEditorView::centerPlayhead() {
    ruler_->zoomToPlayheadAnimated(true);
}

void AutomationEditorView::autozoom() {
    const Song& song = Project::sharedInstance().song();
    const auto [first, length] = automator().getPosRangeForType(type(), targetId());
    const int64_t songLength = song.length();
    // Without automation there is nothing to frame, so the whole song is shown.
    if (length == 0) {
        ruler_->setStartTick(0, float(songLength), false);
        return;
    }
    const int64_t bar = song.ticksPerBar(), beat = song.ticksPerBeat();
    const int64_t last = int64_t(first) + length;
    // Rounds the end up to a bar line and adds a bar if less than a beat would remain after the
    // last point. With 192 ticks per bar, 48 per beat and automation from 200 to 370, the end is
    // first 384, then 576, and the start rounds down to 192.
    int64_t end = (last + bar - 1) / bar * bar;
    if (end < last + beat) end += bar;
    int64_t start = int64_t(first) / bar * bar;
    // A start beyond the song falls back to 0, and an end beyond it is cut to the song length. In
    // the example above, a song of 480 ticks would show 192 to 480.
    if (end < start || songLength < start) start = 0;
    if (start >= end || songLength < end) end = songLength;
    ruler_->setStartTick(float(start), float(end), false);
}

} // namespace tonaro
