/*
 * Builds the MIDI editor panel as a tree of nodes under one root group, lays it out, slides it in
 * and out, and hands it the region to edit. Construction creates the nodes before the first
 * setFrame, since layout touches nodes from every part of the tree. setRegion passes one region to
 * the note area, the velocity lane and the event lane, and update then copies track colour, names
 * and mode fields into what is shown. Mode setters store targets; preRender moves the parameter
 * area towards its target and repeats the layout through setFrame.
 */
#include "View/MidiEditor/MidiEditorView.h"

#include <algorithm>
#include <cmath>

#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorLayout.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using namespace midi_editor_layout;

namespace {

constexpr uint32_t kPanelColor = 0xCAD7DA;
constexpr uint32_t kDarkColor = 0x2D3940;
constexpr uint32_t kKeyboardLabelColor = 0x677176;
constexpr uint32_t kParamTextColor = 0xAEB2B4;
constexpr uint32_t kParamSelectedTextColor = 0x00334B;
constexpr float kSlideSeconds = 0.2f;
constexpr float kShowExponent = 0.1f;
constexpr float kHideExponent = 0.9f;
// The share of the remaining distance that one preRender call covers, so the speed follows the
// number of calls and not the clock.
constexpr float kParamAreaEase = 0.2f;
constexpr float kParamAreaSnap = 0.01f;

struct ToolButtonLook {
    const char* off;
    const char* on;
    const char* caption;
};
// Top to bottom: lock, velocity, move vertical, move horizontal, length, sound.
constexpr ToolButtonLook kToolButtonLooks[6] = {
    {"btn_lock_0", "btn_lock_1", "LOCK"},       {"btn_velocity_0", "btn_velocity_1", "VEL"},
    {"btn_movevert_0", "btn_movevert_1", "MOVE"}, {"btn_movehor_0", "btn_movehor_1", "MOVE"},
    {"btn_length_0", "btn_length_1", "LENGTH"},  {"btn_speaker_0", "btn_speaker_1", "SOUND"},
};
// These values index both kToolButtonLooks and toolButtons_, so their order must match the table
// above.
enum ToolButtonIndex : size_t { kBtnLock, kBtnVelocity, kBtnMoveY, kBtnMoveX, kBtnLength, kBtnSound };

// A null texture gives a blank node, which addBlank then colours. Automatic sizing is switched off
// because the layout functions set the sizes.
PWNode* addEditorNode(PWNodeGroup* group, uint16_t z, const char* texture, uint8_t alignment) {
    PWNode* node = texture ? group->addNodeAtZ(z, std::string(texture)) : group->addNodeWithBlankTextureAtZ(z);
    node->setAutoSetSize(false);
    node->setAlignment(alignment);
    return node;
}

PWNode* addBlank(PWNodeGroup* group, uint16_t z, uint8_t alignment, const PWColor& color) {
    PWNode* node = addEditorNode(group, z, nullptr, alignment);
    node->setColor(color);
    return node;
}

// Resets the alignment to 0, overriding what the node's constructor chose. A caller that needs
// another one, as the selection rectangles do, has to set it on the returned node.
template <typename Node> std::shared_ptr<Node> adoptEditorNode(PWNodeGroup* group, std::shared_ptr<Node> node,
                                                               uint16_t z) {
    node->setZ(z);
    node->setAlignment(0);
    group->addNode(node);
    return node;
}

// A missing font gives height 0 instead of a null access, so labels can still be laid out.
float fontSizeOf(const std::shared_ptr<PWFont>& font) {
    return font ? font->size() : 0.0f;
}

/** The frames of the visible children, those of nested groups' children moved by the group's
    origin: the shadow, the close button and the resize handle reach above the panel. */
void includeChildFrames(PWPictureCache::Bounds& bounds, const PWNodeGroup::Children& children, double dx,
                        double dy) {
    for (const auto& child : children) {
        // A hidden group is skipped together with its children.
        if (!child->isVisible()) continue;
        const CGRect& f = child->storedFrame();
        bounds.include(CGRect{{dx + f.origin.x, dy + f.origin.y}, f.size});
        // A group at (100, 200) holding a child at (5, -10) adds a frame at (105, 190). The
        // group's own frame has been included as well, so the bounds never shrink to its children.
        if (const auto* group = dynamic_cast<const PWNodeGroup*>(child.get()))
            includeChildFrames(bounds, group->nodes(), dx + f.origin.x, dy + f.origin.y);
    }
}

// Starts from offset 0, so the bounds are relative to the panel's origin and stay the same while
// the panel slides.
PWPictureCache::Bounds panelPictureBounds(const PWNodeGroup::Children& children) {
    PWPictureCache::Bounds bounds;
    includeChildFrames(bounds, children, 0, 0);
    return bounds;
}

} // namespace

// The lambdas capture nothing and look up the sequencer when they are called, so they report its
// state at that moment. A caller of the three-argument constructor can pass other functions
// instead.
MidiEditorView::Services MidiEditorView::Services::shared() {
    Services s;
    s.playing = [] { return Sequencer::sharedInstance().playing(); };
    s.recording = [] { return Sequencer::sharedInstance().recording(); };
    s.precounting = [] { return Sequencer::sharedInstance().precounting(); };
    s.sendEvent = [](MidiTrack* track, const std::shared_ptr<MidiEvent>& event) {
        TrackMediator::triggerMidiTrack(track, event, kPreviewSource);
    };
    s.sendKeyUp = [](MidiTrack* track, uint8_t key, double seconds) {
        TrackMediator::triggerMidiTrack(track, key, kPreviewSource, seconds);
    };
    return s;
}

MidiEditorView::MidiEditorView() : MidiEditorView(Pixwell::sharedInstance()) {}

MidiEditorView::MidiEditorView(Pixwell& pixwell) : MidiEditorView(pixwell, Services::shared(), nullptr) {}

MidiEditorView::MidiEditorView(Pixwell& pixwell, Services services, PopupController* popups)
    : ViewTemplate(pixwell), gc_(GuiConstants::sharedInstance()), services_(std::move(services)),
      popups_(popups) {
    buildNodes();
    const double h = gc_.getSize(kEntryMaxHeight).height;
    // Starts one panel height below the resting place at y 0, which is where the showing slide
    // begins. The nodes must have been built by now.
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    // Comes last because the handlers reach into nodes and layout that the lines above set up.
    observeNotifications();
}

MidiEditorView::~MidiEditorView() {
    // No delayed touch step runs from here on, nor is one running.
    endDeferredTasks();
    // The handlers capture this, so the observers are dropped before the members they use are
    // destroyed.
    observers_.clear();
    // The panel lives as long as its owner: when that goes, the panel goes at once, even mid-slide.
    rootGroup()->setVisible(false);
    if (ruler_) {
        // The ruler holds plain pointers to this view and to the grid. Both are taken out so that
        // it cannot call either of them after they are gone.
        ruler_->removeDelegate(this);
        ruler_->removeDelegate(timelineGrid_.get());
    }
}

// Construction

void MidiEditorView::buildNodes() {
    createRootGroupAtZ(5);
    PWNodeGroup* root = rootGroup();
    // The width stays 0 until the first setFrame supplies the screen's width.
    root->setSize({0, gc_.getSize(kEntryMaxHeight).height});
    root->setRenderOffScreenNodes(true);
    root->setVisible(false);
    shadow_ = addEditorNode(root, 0, "shadow_bottom", 0);
    bg_ = addBlank(root, 1, 0, PWColor::colorWithHex(kPanelColor));
    bg_->setPosition({0, 0});
    buildLeftColumn();
    // Must run before buildEditorNodes, which registers this view and the time grid with the
    // ruler.
    buildRuler();
    playhead_ = addEditorNode(root, 9, "playhead", 1);
    btnClose_ = addEditorNode(root, 11, "btn_close_0", 8);
    btnClose_->setSize(gc_.getSize(kEntryClose));
    buildEditorNodes();
    // The children were added in building order, not by z (10, then 8, then 9), so sorting has to
    // wait until the last one is in.
    root->sortNodes();
    // At rest a frame draws the panel from one texture.
    root->keepPicture(panelPictureBounds);
}

void MidiEditorView::buildLeftColumn() {
    groupLeft_ = rootGroup()->addGroupAtZ(10);
    groupLeft_->setRenderOffScreenNodes(true);
    leftShadow_ = addEditorNode(groupLeft_, 0, "shadow_bottom", 4);
    // Turned upright to stand along the column's right side; layoutLeftColumn therefore gives the
    // panel's height as its width.
    leftShadow_->setRotationAngle(90);
    leftBg_ = addBlank(groupLeft_, 1, 0, PWColor::colorWithHex(kDarkColor));
    leftTopBg_ = addEditorNode(groupLeft_, 3, "menu_bg2", 6);
    regionNameLabel_ = groupLeft_->addLabelAtZ(5, gc_.fontSmall());
    regionNameLabel_->setAlignment(2);
    regionNameLabel_->setTextAlignment(PWLabel::kRight);
    regionNameLabel_->setColor(PWColor::white());
    regionNameLabel_->setTrimming(true);
    resizeHandle_ = addEditorNode(groupLeft_, 4, "resize_handle", 7);

    pianoroll_ = adoptEditorNode(groupLeft_, std::make_shared<PianorollNode>(&pixwell_.textureManager()), 2);
    pianoroll_->setLabelFont(gc_.fontBig());
    pianoroll_->setLabelPos(gc_.getPoint(kEntryKeyboardLabel));
    pianoroll_->setLabelColor(PWColor::colorWithHex(kKeyboardLabelColor));
    pianoroll_->setBgColor(PWColor::colorWithHex(kKeyboardLabelColor));
    pianoroll_->setWhiteKeyOffColor(PWColor::colorWithHex(0xBBC2C6));
    pianoroll_->setWhiteKeyOnColor(PWColor::colorWithHex(0xDAE2EA));
    pianoroll_->setBlackKeyOffColor(PWColor::colorWithHex(0x677176));
    pianoroll_->setBlackKeyOnColor(PWColor::colorWithHex(0x2B2F32));
    pianoroll_->setWhiteKeyBorderFactor(0.15f);
    pianoroll_->setBlackKeyHeightFactor(1.0f);
    pianoroll_->setBlackKeyWidthFactor(0.6f);

    // From here z 10 to 14 stack the parameter list: its ground, the list group at 11, a cover
    // that hides rows reaching above the parameter area, then the pulldown picture and its
    // caption.
    paramListBg_ = addBlank(groupLeft_, 10, 0, PWColor::colorWithHex(kDarkColor));
    paramListCover_ = addBlank(groupLeft_, 12, 0, PWColor::colorWithHex(kDarkColor));
    paramPulldownBg_ = addEditorNode(groupLeft_, 13, "pulldown_fixed_0", 6);
    paramLabel_ = groupLeft_->addLabelAtZ(14, gc_.fontSmall());
    paramLabel_->setAlignment(0);
    paramLabel_->setTextAlignment(PWLabel::kLeft);
    paramLabel_->setColor(PWColor::colorWithHex(kParamTextColor));
    paramLabel_->setMultiline(false);
    paramLabel_->setTrimming(true);
    paramLabel_->setSize({gc_.getSize(kEntryRegionName).width, fontSizeOf(gc_.fontSmall())});
    buildParamList();
    buildToolButtons();
    groupLeft_->sortNodes();
}

void MidiEditorView::buildParamList() {
    PWTextureManager& textures = pixwell_.textureManager();
    groupParamList_ = groupLeft_->addGroupAtZ(11);
    groupParamList_->setRenderOffScreenNodes(true);
    // Starts transparent, because the list comes into view through the fade from 0 to 1 in
    // setParamMode.
    groupParamList_->setAlpha(0);
    paramList_ = groupParamList_->addListAtZ(2);
    paramList_->setAlignment(0);
    paramList_->setClampingEnabled(true);
    paramList_->setScrollable(true);
    paramList_->setRowHeight(float(gc_.getSize(kEntryParamRow).height));
    paramList_->setDrawDisabledRowOnTop(false);
    paramList_->setRowBgVisible(false, nullptr, std::nullopt);
    paramList_->setSelectedRowBgVisible(true, textures.addTextureNamed("trovary_folder_1"), std::nullopt);
    paramList_->setDisabledRowBgVisible(true, textures.addTextureNamed("trovary_folder_2"), std::nullopt);
    paramList_->setRowDividerVisible(false, nullptr, std::nullopt);
    // The list has a single text column, so column 0 is the one to sort by.
    paramList_->setDefaultSortingColumn(0);
    auto column = std::make_shared<PWListColumn>(&textures);
    column->setType(PWListColumn::kText);
    column->setWidth(float(gc_.getSize(kEntryParamColumn).width));
    column->setContentX(float(gc_.getPoint(kEntryParamColumn).x));
    column->setAlignment(PWListColumn::kLeft);
    column->setTrimming(true);
    column->setFont(gc_.fontSmall());
    column->setColor(PWColor::colorWithHex(kParamTextColor));
    column->setColorSelected(PWColor::colorWithHex(kParamSelectedTextColor));
    column->setColorDisabled(PWColor::colorWithHex(kParamTextColor));
    paramList_->addColumn(column);
    paramListScrollbarBg_ = addEditorNode(groupParamList_, 3, "scrollbar_bg", 2);
    paramListScrollbarHandle_ = addEditorNode(groupParamList_, 4, "scrollbar_handle", 2);
    paramListScrollbarHandle_->setSize(gc_.getSize(kEntryScrollHandle));
    groupParamList_->sortNodes();
}

void MidiEditorView::buildToolButtons() {
    groupBtns_ = groupLeft_->addGroupAtZ(5);
    groupBtns_->setAlignment(0);
    for (size_t i = 0; i < toolButtons_.size(); ++i) {
        PWButton* button = groupBtns_->addButtonAtZ(1, gc_.btnStyleEditorTool(), kToolButtonLooks[i].off);
        // The off picture is added first and the on picture second, in line with the states 0 and
        // 1 that update sets.
        button->addTextureNamed(kToolButtonLooks[i].on);
        button->setAlignment(0);
        button->setText(platform::L(kToolButtonLooks[i].caption));
        toolButtons_[i] = button;
    }
}

void MidiEditorView::buildRuler() {
    PWNodeGroup* root = rootGroup();
    Song& song = Project::sharedInstance().song();
    groupRuler_ = root->addGroupAtZ(8);
    rulerBg_ = addEditorNode(groupRuler_, 1, "ruler_bg", 0);
    ruler_ = adoptEditorNode(groupRuler_, std::make_shared<SongRulerNode>(&pixwell_.textureManager(), song), 2);
    // Zoom and scroll speeds are divided by the screen scale; at scale 2 they become 0.45 and
    // 0.35.
    const float scale = pixwell_.screenScale();
    ruler_->setStrideFactorLabels(1.5f);
    ruler_->setStrideFactorLines(0.5f);
    ruler_->setMaxZoomTicks(48);
    ruler_->setZoomSpeed(0.9f / scale);
    ruler_->setScrollSpeed(0.7f / scale);
    ruler_->setLabelFont(gc_.fontSmall(), PWColor::white(), gc_.getPoint(kEntryRulerLabels));
    ruler_->setDivision(0, PWColor::white(), 0, 1);
    const float alphas[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f};
    const float heights[] = {0.52f, 0.46f, 0.30f, 0.20f, 0.10f, 0.05f};
    // Division 0 was set above, so the arrays are read at d - 1: division 1 takes alpha 0.9 and
    // height 0.52, division 6 takes 0.4 and 0.05. A further division needs an entry in both
    // arrays.
    for (uint8_t d = 1; d <= 6; ++d) ruler_->setDivision(d, PWColor::white(alphas[d - 1]), 0, heights[d - 1]);
    // Gives the ruler a range of one bar from tick 0, so that it has a usable scale before a
    // region is chosen.
    ruler_->setStartTick(0, song.ticksPerBar(), false);
    groupRuler_->sortNodes();
}

void MidiEditorView::buildEditorNodes() {
    PWNodeGroup* root = rootGroup();
    PWTextureManager& textures = pixwell_.textureManager();
    // This is the shared colouring, which the velocity lane also uses by default, so the settings
    // below reach every node that draws with it.
    MidiNoteColoring& coloring = MidiNoteColoring::sharedInstance();
    coloring.setBorderLineColor(PWColor::colorWithHex(0x000000, 0.5f), PWColor::white(1.0f));
    coloring.setNoteFillColor(PWColor::white(), 0);
    coloring.setNoteFillColorMultiplicator(PWColor::colorWithHex(0xFFFFFF), PWColor::colorWithHex(0x666666));
    coloring.setVelocityHueFrom(0.6f, 1.065f, 0.9f, 0.9f, 0.6f, 0.6f);
    std::vector<PWColor> keyColors;
    for (uint32_t hex : {0xFF0000u, 0x00FF00u, 0xFFD564u, 0x99C1FFu, 0xFF7D7Du, 0xFFFF00u, 0x0000FFu, 0xFFA500u,
                         0x8CFF8Cu, 0xFF00FFu, 0x9F6700u, 0xFFA3FFu})
        keyColors.push_back(PWColor::colorWithHex(hex));
    coloring.setKeyColors(keyColors);

    regionBg_ = addBlank(root, 2, 0, PWColor::colorWithHex(kPanelColor));
    regionNode_ = adoptEditorNode(root, std::make_shared<MidiEditorRegionNode>(&textures), 3);
    // Only switches clipping on. The edges are still 0 here and come from layoutRightSide, which
    // runs with the first setFrame.
    regionNode_->setClippingEnabled(true);
    regionNode_->setDrawOffRegionNotes(false);
    regionNode_->setNoteTexture(textures.addTextureNamed("event_bg_0"));
    regionNode_->setNoteHeightFactor(0.9f);
    regionNode_->setOctaveStripeColor(PWColor::colorWithHex(0, 0.3f));
    regionNode_->setBlackStripeColor(PWColor::colorWithHex(0, 0.1f));
    regionNode_->setLengthHandleTexture(textures.addTextureNamed("note_handle"));
    regionNode_->setLengthHandleMaxHeight(float(gc_.getSize(kEntryHandleHeight).height));
    regionNode_->setCrosshairColor(PWColor::colorWithHex(0, 0.18f));

    const float lineWidth = float(gc_.getSize(kEntrySelectionLine).width);
    // Both rectangles start hidden and differ in z and alignment alone; the indicator also gets a
    // fixed size below.
    const auto selectionRect = [&](uint16_t z, uint8_t alignment) {
        auto node = adoptEditorNode(root, std::make_shared<SelectionRectNode>(&textures), z);
        node->setAlignment(alignment);
        node->setLineWidth(lineWidth);
        node->setLineColor(PWColor::colorWithHex(0x116287, 0.5f));
        node->setFillColor(PWColor::colorWithHex(0xB3D4E1, 0.5f));
        node->setVisible(false);
        return node;
    };
    selectionBox_ = selectionRect(11, 0);
    selectionIndicator_ = selectionRect(10, 4);
    selectionIndicator_->setSize(gc_.getSize(kEntrySelectionIndicator));

    // At z 5 this ground lies over the note area at 3 and under the lanes at 6, so notes reaching
    // below the divider are hidden without covering the bars.
    eventAreaBg_ = addBlank(root, 5, 0, PWColor::colorWithHex(kPanelColor));
    eventAreaCoverTop_ = addBlank(root, 9, 6, PWColor::white(0.2f));
    eventAreaCoverBottom_ = addBlank(root, 9, 0, PWColor::white(0.2f));
    velocityNode_ = adoptEditorNode(root, std::make_shared<MidiEditorVelocityNode>(&textures), 6);
    velocityNode_->setClippingEnabled(true);
    velocityNode_->setDrawOffRegionNotes(false);
    velocityNode_->setLineWidth(float(gc_.getSize(kEntryVelocityLine).width));
    // Shares z 6 and the same area with the velocity lane. The two are alternatives: this one
    // starts hidden, and setParameter shows one while hiding the other.
    eventNode_ = adoptEditorNode(root, std::make_shared<MidiEditorEventNode>(&textures), 6);
    eventNode_->setLineWidth(float(gc_.getSize(kEntryEventLine).width));
    eventNode_->setLineColor(PWColor::white());
    eventNode_->setAreaAlpha(0.2f);
    eventNode_->setPointColor(PWColor::white());
    eventNode_->setPointSelColor(PWColor::white());
    eventNode_->setPointTexture(textures.addTextureNamed("automation_datapoint_0"));
    eventNode_->setPointSelTexture(textures.addTextureNamed("automation_datapoint_1"));
    eventNode_->setPointSize(gc_.getSize(kEntryEventPoint));
    eventNode_->setCrosshairWidth(4 * pixwell_.screenScale());
    eventNode_->setCrosshairColor(PWColor::colorWithHex(0, 0.18f));
    eventNode_->setVisible(false);
    areaDivider_ = addBlank(root, 7, 0, PWColor::colorWithHex(kDarkColor));

    timelineGrid_ = adoptEditorNode(root, std::make_shared<SongRulerGridNode>(&textures), 8);
    const float gridAlphas[] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.2f, 0.1f};
    // The seven entries belong to divisions 0 to 6, the same ones the ruler was given, so each
    // grid line has a matching ruler mark.
    for (uint8_t d = 0; d < 7; ++d) timelineGrid_->setDivision(d, PWColor::colorWithHex(0, gridAlphas[d]));
    // Registered as plain pointers; the destructor has to remove both again.
    ruler_->addDelegate(this);
    ruler_->addDelegate(timelineGrid_.get());

    eventValueLabel_ = root->addLabelAtZ(7, gc_.fontMedium());
    eventValueLabel_->setAlignment(3);
    eventValueLabel_->setTextAlignment(PWLabel::kLeft);
    eventValueLabel_->setColor(PWColor::colorWithHex(0, 0.5f));
    eventValueLabel_->setVisible(false);
}

void MidiEditorView::observeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        // The tokens are kept in observers_, and clearing that list in the destructor ends the
        // observation.
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("playheadChanged", [this](const platform::Notification&) { updatePlayhead(); });
    on("trackContentChanged", [this](const platform::Notification&) { update(); });
    on("trackColorChanged", [this](const platform::Notification&) { update(); });
    on("centerPlayhead", [this](const platform::Notification&) { centerPlayhead(); });
    on("snapGridChanged", [this](const platform::Notification&) { updateSnapTicks(); });
    on("endDrawMode", [this](const platform::Notification&) { endDrawMode(); });
    // The one handler here that needs the notification itself, since it has to find out which key
    // is meant.
    on("drawKeyboardKey", [this](const platform::Notification& n) { drawKeyNotification(n); });
    on("releaseAllButTouchedKeys", [this](const platform::Notification&) { pianoroll_->setAllKeysUp(); });
}

void MidiEditorView::didReceiveMemoryWarning() {
    // The cached panel picture goes first; the next calls let the nodes give up their own memory.
    rootGroup()->releasePicture();
    ruler_->didReceiveMemoryWarning();
    timelineGrid_->didReceiveMemoryWarning();
    regionNode_->didReceiveMemoryWarning();
}

// Acts on the texture manager's render thread, not on this panel alone, so the time between
// switching off and on should stay short.
void MidiEditorView::setAllowRendering(bool allow) const {
    pixwell_.textureManager().renderThread().setAllowRendering(allow);
}

// Layout

void MidiEditorView::setFrame(const CGRect& frame) {
    // Holds rendering back so that no frame shows some nodes moved and others not. Each path out
    // of this function must reach the call at the end, or rendering would stay off.
    setAllowRendering(false);
    ViewTemplate::setFrame(frame);
    const double W = frame.size.width, H = frame.size.height;
    // P is the height of the parameter area as a fraction of what lies below the ruler: with H
    // 640, ruler height 40 and fraction 0.25 it is 150. Both layout functions receive the same P,
    // so left and right sides meet at one line even while it moves.
    const double P = (H - gc_.getSize(kEntryRulerHeight).height) * double(paramAreaHeight_.load());
    rootGroup()->setSize({W, H});
    bg_->setSize({W, H});
    const double shadowH = gc_.getSize(kEntryShadow).height;
    shadow_->setSize({W, shadowH});
    // Overlaps the panel by one pixel, so no gap can open between the panel's top edge and its
    // shadow.
    shadow_->setPosition({0, H - 1});
    btnClose_->setPosition({W, H});
    layoutLeftColumn(H, P);
    layoutRightSide(W, H, P);
    updateScrollbars();
    updateGrid(nullptr, 0);
    updateEventValueLabel();
    setAllowRendering(true);
}

void MidiEditorView::layoutLeftColumn(double H, double P) {
    const double L = gc_.getSize(kEntryLeftColumn).width, R = gc_.getSize(kEntryRulerHeight).height;
    const float area = paramAreaHeight_.load();
    // The mode switches at once while area glides after it, so during the movement open already
    // tells the direction and area how far it has come.
    const bool open = paramMode_.load();
    const double shadowH = gc_.getSize(kEntryShadow).height;
    groupLeft_->setSize({L, H});
    groupLeft_->setPosition({0, 0});
    leftShadow_->setSize({H, shadowH});
    // The strip is shadowH wide once turned, so half of that to the right of L puts its edge
    // against the column.
    leftShadow_->setPosition({L + shadowH / 2, H / 2});
    leftTopBg_->setSize({L, R});
    leftTopBg_->setPosition({0, H});
    const CGPoint nameShift = gc_.getPoint(kEntryRegionName);
    // The label hangs from its right edge. With L 200 and a shift of -10 it is 180 wide and ends
    // at 190, which leaves a margin of 10 on both sides.
    regionNameLabel_->setSize({L + 2 * nameShift.x, fontSizeOf(gc_.fontSmall())});
    regionNameLabel_->setPosition({L + nameShift.x, H - R + nameShift.y});
    resizeHandle_->setSize(gc_.getSize(kEntryResizeHandle));
    resizeHandle_->setPosition({L / 2, H + gc_.getPoint(kEntryResizeHandle).y});
    leftBg_->setSize({L, H - R});
    leftBg_->setPosition({0, 0});
    const double keyboardW = gc_.getSize(kEntryKeyboard).width;
    pianoroll_->setSize({keyboardW, H - R - P});
    // Sits against the column's right edge and starts at P, so it gives way from below when the
    // parameter area grows.
    pianoroll_->setPosition({L - keyboardW, P});
    paramListBg_->setSize({L, P});
    paramListBg_->setPosition({0, 0});
    // While opening, the cover grows with the area and fills the whole height above P once area
    // equals kParamAreaOpen. On closing it drops to 0 at once, which uncovers the keyboard and the
    // buttons from the first step.
    paramListCover_->setSize({L, open ? (H - R - P) * area / kParamAreaOpen : 0});
    paramListCover_->setPosition({0, P});
    const CGSize pulldown = gc_.getSize(kEntryPulldown);
    const CGPoint pulldownAt = gc_.getPoint(kEntryPulldown);
    // Raises the pulldown further above P as the area opens; the caption below uses the same lift
    // so that the two move as one.
    const double lift = open ? 2 * pulldown.height * area : 0;
    paramPulldownBg_->setSize(pulldown);
    paramPulldownBg_->setPosition({pulldownAt.x, pulldownAt.y + P + lift});
    const CGPoint labelAt = gc_.getPoint(kEntryParamLabel);
    paramLabel_->setSize(gc_.getSize(kEntryParamLabel));
    paramLabel_->setPosition({pulldownAt.x + labelAt.x, pulldownAt.y + P + lift - pulldown.height + labelAt.y});

    const CGSize btn = gc_.getSize(kEntryToolButton);
    groupBtns_->setSize({btn.width, 6 * btn.height});
    // Squeezes the buttons vertically as the area grows and leaves their width alone. The factor
    // is 1 when area equals 1 - kParamAreaOpen.
    groupBtns_->setScale({1, (1 - area) / kParamAreaOpen});
    groupBtns_->setPosition({0, P});
    // Bottom to top: sound, length, move horizontal, move vertical, velocity, lock.
    const size_t fromBottom[] = {kBtnSound, kBtnLength, kBtnMoveX, kBtnMoveY, kBtnVelocity, kBtnLock};
    // Sizes and positions are given unscaled, because the group's scale applies to all six: the
    // sound button is at 0, length at one button height, lock at five.
    for (size_t i = 0; i < 6; ++i) {
        toolButtons_[fromBottom[i]]->setSize(btn);
        toolButtons_[fromBottom[i]]->setPosition({0, double(i) * btn.height});
    }

    groupParamList_->setSize({L, P});
    groupParamList_->setPosition({0, 0});
    const double trackW = gc_.getSize(kEntryScrollTrack).width;
    paramList_->setSize({L - trackW, P});
    // Keeps the current y, which holds the scroll position; setting it to 0 would throw the list
    // back with every preRender.
    paramList_->setPosition({0, paramList_->position().y});
    paramList_->setClampingRect({{0, 0}, {L - trackW, P}});
    paramListScrollbarBg_->setSize({trackW, P});
    paramListScrollbarBg_->setPosition({L, 0});
}

void MidiEditorView::layoutRightSide(double W, double H, double P) {
    const double L = gc_.getSize(kEntryLeftColumn).width, R = gc_.getSize(kEntryRulerHeight).height;
    const double C = gc_.getSize(kEntryCover).height;
    groupRuler_->setSize({W - L, R});
    // The group carries the offset (L, H - R), so the ruler and its background are placed at 0
    // inside it, while direct children of the root need L themselves.
    groupRuler_->setPosition({L, H - R});
    rulerBg_->setSize({W - L, R});
    rulerBg_->setPosition({0, 0});
    ruler_->setPosition({0, 0});
    ruler_->setSize({W - L, R});
    // The grid takes the full height below the ruler, so its lines run through the note area and
    // the parameter area without a break.
    const double gridW = W - L, gridH = H - R;
    timelineGrid_->setSize({gridW, gridH});
    timelineGrid_->setPosition({L, 0});
    regionBg_->setSize({gridW, gridH - P});
    regionBg_->setPosition({L, P});
    eventAreaBg_->setSize({gridW, P});
    eventAreaBg_->setPosition({L, 0});
    eventAreaCoverTop_->setSize({gridW, C});
    eventAreaCoverTop_->setPosition({L, P});
    eventAreaCoverBottom_->setSize({gridW, C});
    eventAreaCoverBottom_->setPosition({L, 0});
    areaDivider_->setSize({gridW, gc_.getSize(kEntryDivider).height});
    areaDivider_->setPosition({L, P});
    // During opening or closing P can be less than two covers: P 15 with C 10 would give -5, and
    // is held at 0.
    eventNode_->setSize({gridW, std::max(0.0, P - 2 * C)});
    eventNode_->setPosition({L, C});
    eventNode_->setCrosshairOverheightBottom(float(C));
    // The lane's top is at P - C, so this overheight brings the crosshair to exactly gridH, the
    // ruler's lower edge. The bottom one covers the remaining C down to the panel's edge.
    eventNode_->setCrosshairOverheightTop(float(gridH - P + C));
    // Both nodes are as wide as the region is long and can reach far past the window, so they need
    // its edges: the left column's right side and the panel's right side. The event lane is sized
    // to the window and needs none.
    for (MidiEditorRegionSpanNode* node : {static_cast<MidiEditorRegionSpanNode*>(regionNode_.get()),
                                           static_cast<MidiEditorRegionSpanNode*>(velocityNode_.get())}) {
        node->setClippingLeftX(float(L));
        node->setClippingRightX(float(W));
    }
    playhead_->setSize({gc_.getSize(kEntryPlayhead).width, H});
}

void MidiEditorView::resizeToHeight(float height) {
    // The entry kEntryMaxHeight serves as the lower limit here, and it is also the height the
    // panel starts with.
    const double low = gc_.getSize(kEntryMaxHeight).height;
    const double high = pixwell_.screenSize().height - gc_.getSize(kEntryMenuBar).height;
    const CGRect f = rootGroup()->frame();
    // std::clamp requires its lower bound not to exceed the upper one. On a screen too low for
    // that, std::max makes both equal and the panel keeps the height low.
    setFrame({f.origin, {f.size.width, std::clamp(double(height), low, std::max(low, high))}});
}

// Showing and hiding

void MidiEditorView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ViewTemplate::setVisible(visible);
    PWNodeGroup* root = rootGroup();
    const double h = root->size().height;
    if (visible) {
        root->setVisible(false); // shown once the slide is queued
        update();
        updatePlayhead();
        eventNode_->setDrawCrosshair(false);
        updateEventValueLabel();
        if (paramMode_.load()) rebuildParamList();
        // Ends a hiding slide that may still be running before the new one is added. The root is
        // made visible only after that, since the old slide carries a request to hide.
        root->finishAnimations();
        PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, -h}, {0, 0});
        slide.setExponent(kShowExponent);
        root->addAnimation(slide);
        root->setVisible(true);
    } else {
        root->setVisible(true); // stays on screen while it slides out
        // Lets go of the region as soon as hiding begins, which also clears its selection. The
        // remembered track, index and position survive, because setRegion does not store a null
        // region, so the next opening can still compare with them.
        setRegion(nullptr, false);
        platform::post("resetToolbarDrawAndSelectModes");
        root->finishAnimations();
        PWAnimation slide = PWAnimation::move(kSlideSeconds, {0, 0}, {0, -h});
        slide.setExponent(kHideExponent);
        // Replaces a direct setVisible(false), which would cut the slide off.
        slide.setHideWhenFinished(true);
        root->addAnimation(slide);
    }
}

// Choosing the region

std::shared_ptr<MidiRegion> MidiEditorView::region() const {
    // The note area holds the reference that counts as the view's current region; setRegion keeps
    // the other two lanes equal to it.
    return regionNode_->region();
}

std::shared_ptr<MidiTrack> MidiEditorView::regionTrack() const {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return nullptr;
    // Null as well when the region's track is not a MIDI track, so callers have to check the
    // result even when a region is shown.
    return std::dynamic_pointer_cast<MidiTrack>(Project::sharedInstance().song().getTrackOfRegion(shown.get()));
}

// Decides for each axis whether choosing this region should change the zoom. A region is
// recognised by track number and index, so nothing has to keep the earlier one alive. Vertical
// zoom needs a different region, while horizontal zoom also follows one that moved. Example: track
// 3, index 1, position 0 is remembered; the same region now at 1920 gives horizontal true and
// vertical false.
MidiEditorView::ZoomDecision MidiEditorView::decideZoom(const MidiRegion* newRegion, bool autozoom) const {
    const bool wanted = newRegion && autozoom;
    const int32_t number = previousRegionTrackNumber_, index = previousRegionIndex_;
    // Nothing is remembered yet, so the caller's wish decides for both axes.
    if (index < 0 || number < 1) return {wanted, wanted};
    Song& song = Project::sharedInstance().song();
    std::lock_guard tracksGuard(song.tracksLock());
    bool differs = true;
    if (const auto track = song.getTrackOfRegion(newRegion); track && track->trackNumber() == number) {
        // Taken inside the tracks lock. Code that needs both must keep this order, or two threads
        // could wait for each other.
        std::lock_guard regionsGuard(track->regionsLock());
        const auto& regions = track->regions();
        const auto at = std::find_if(regions.begin(), regions.end(),
                                     [&](const auto& r) { return r.get() == newRegion; });
        // The end test comes first, so a region its track does not list counts as different and
        // the distance is not relied on.
        differs = at == regions.end() || int32_t(at - regions.begin()) != index;
    }
    const bool moved = newRegion && int64_t(newRegion->pos()) != previousRegionPos_.load();
    return {wanted && (differs || moved), wanted && differs};
}

void MidiEditorView::setRegion(std::shared_ptr<MidiRegion> newRegion, bool autozoom) {
    // Has to come before rememberRegion below, which overwrites the values it compares with.
    const ZoomDecision zoom = decideZoom(newRegion.get(), autozoom);
    const std::shared_ptr<MidiRegion> old = region();
    if (newRegion != old) {
        if (old) {
            // Clears the selection of the region being left, so that it does not come back with
            // notes or events still marked.
            old->selectAllNotes(false);
            old->selectAllEvents(false, kAllEventTypes, kAllKeys);
        }
        // The three lanes are switched before update runs, because update asks the note area for
        // the region.
        regionNode_->setRegion(newRegion);
        velocityNode_->setRegion(newRegion);
        eventNode_->setRegion(newRegion);
        update();
        if (paramMode_.load()) rebuildParamList();
        if (newRegion) rememberRegion();
    }
    // Outside the block above, so choosing the same region again can still zoom if it has moved
    // since.
    if (zoom.horizontal || zoom.vertical) autoZoom(zoom.horizontal, zoom.vertical);
}

// Refresh

void MidiEditorView::update() {
    // Refreshing is skipped while hidden, which is why setVisible calls this itself when the panel
    // is shown.
    if (!visible() || Project::sharedInstance().loading()) return;
    const std::shared_ptr<MidiRegion> shown = region();
    // With no region or no MIDI track the previous colours stay; the texts and buttons below are
    // refreshed regardless.
    if (const std::shared_ptr<MidiTrack> track = regionTrack()) {
        // A copy, so that the reduced alpha tints the background and leaves the line colour set
        // below at the track's own alpha.
        PWColor background = track->color();
        background.setAlpha(0.4f);
        regionNode_->setBgColor(background);
        eventNode_->setLineColor(track->color());
        MidiNoteColoring::sharedInstance().setNoteFillColor(track->color(), 0.25f);
    }
    regionNameLabel_->setText(shown && shown->name() ? *shown->name() : std::string());
    const int32_t kind = parameter_.load();
    std::string name = getNameForParam(kind, parameterCC_.load()).value_or("");
    // The star marks a parameter for which the region already holds events.
    if (hasEventsOfParam(shown.get(), kind, parameterCC_.load())) name += " *";
    paramLabel_->setText(name);
    // Velocity, both moves and length share this one value, so at most one of the four is lit.
    // Lock and sound have flags of their own and can be on beside it.
    const int32_t active = helper_.load();
    toolButtons_[kBtnLock]->setState(viewLocked_.load() ? 1 : 0);
    toolButtons_[kBtnVelocity]->setState(active == kHelperVelocity ? 1 : 0);
    toolButtons_[kBtnMoveY]->setState(active == kMoveY ? 1 : 0);
    toolButtons_[kBtnMoveX]->setState(active == kMoveX ? 1 : 0);
    toolButtons_[kBtnLength]->setState(active == kLength ? 1 : 0);
    toolButtons_[kBtnSound]->setState(previewEnabled_.load() ? 1 : 0);
    updateGrid(nullptr, 0);
    updateEventValueLabel();
    regionNode_->setFrameChanged(true);
    // Colours are copied into the vertices when the bars are built, so a new track colour shows up
    // only after a rebuild.
    velocityNode_->setFrameChanged(true);
}

// Modes

void MidiEditorView::setDrawMode(bool on) {
    // The exchange returns the former value in one step, so when two threads set the same new
    // mode, just one of them posts the change.
    if (drawMode_.exchange(on) == on) return;
    platform::post("midiEditorModeChanged");
}

void MidiEditorView::setParamMode(bool on) {
    if (paramMode_.exchange(on) == on) return;
    // Sets the target alone; the area itself is moved by the following preRender calls.
    paramAreaHeightDest_.store(on ? kParamAreaOpen : kParamAreaClosed);
    paramListBg_->setColor(PWColor::colorWithHex(kDarkColor));
    eventNode_->setDrawCrosshair(false);
    // Opening the parameter list drops the active helper, and closing it does not bring the helper
    // back.
    if (on) helper_.store(kNoHelper);
    groupParamList_->finishAnimations();
    // The fade direction depends on whether the list is showing, not on the new mode. Running
    // fades are finished first, so the test does not meet a list halfway through one.
    if (groupParamList_->isVisible()) {
        updateEventValueLabel();
        groupParamList_->addAnimation(PWAnimation::fade(kSlideSeconds, 1, 0));
    } else {
        // Filled before it is made visible, so the fade does not begin with outdated rows.
        rebuildParamList();
        groupParamList_->setVisible(true);
        groupParamList_->addAnimation(PWAnimation::fade(kSlideSeconds, 0, 1));
    }
    platform::post("midiEditorModeChanged");
}

void MidiEditorView::setParameter(int32_t kind, uint8_t cc) {
    if (kind == parameter_.load() && cc == parameterCC_.load()) return;
    switch (kind) {
    case kPitchBend:
    case kAftertouch:
    case kProgramChange:
    case kController:
        parameter_.store(kind);
        parameterCC_.store(cc);
        // The event lane gets its type before it is shown, so it does not appear with the previous
        // parameter.
        eventNode_->setType(kind, cc);
        eventNode_->setVisible(true);
        velocityNode_->setVisible(false);
        break;
    case kVelocity:
        // The controller number is left as it was, since velocity has none.
        parameter_.store(kVelocity);
        eventNode_->setVisible(false);
        velocityNode_->setVisible(true);
        break;
    default:
        break;
    }
    if (const auto shown = region())
        shown->selectAllEvents(false, kAllEventTypes, kAllKeys);
    updateEventValueLabel();
    platform::post("midiEditorModeChanged");
}

void MidiEditorView::preRender() {
    const float dest = paramAreaHeightDest_.load();
    float height = paramAreaHeight_.load();
    // From 0.1 towards 0.5 the first calls give 0.18 and 0.244. The steps keep shrinking, so the
    // snap below ends the approach, here on the 17th call.
    height += (dest - height) * kParamAreaEase;
    if (std::fabs(dest - height) < kParamAreaSnap) height = dest;
    // Stored before setFrame, which reads this value to work out P. The layout runs on each call,
    // even when the height has settled.
    paramAreaHeight_.store(height);
    setFrame(rootGroup()->frame());
}

} // namespace tonaro
