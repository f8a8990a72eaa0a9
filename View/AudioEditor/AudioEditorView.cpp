/*
 * Builds, lays out and drives the audio editor panel: a waveform with ruler and selection handles,
 * a minimap, and a left panel with actions and transport buttons. The node tree is built once and
 * setFrame places it. setRegion passes the region's sound to the audio editor and both waveforms,
 * and update and updateInertia then redraw the rest from the time window that waveform_ shows.
 * Dragging on the minimap changes that window, while dragging a ruler handle changes the
 * selection, which is mirrored to the audio editor as markers and remembered for the current file
 * path. regionLock_ guards region_, and pathLock_ guards currentPath_.
 */
#include "View/AudioEditor/AudioEditorView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorLayout.h"
#include "View/AudioEditor/WaveformPanelParts.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/AudioEditor/WaveformRulerNode.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using namespace audio_editor_layout;

namespace {

constexpr uint32_t kPanelColor = 0x2F3840;
constexpr uint32_t kWaveformBgColor = 0xE0E7EA;
constexpr uint32_t kCoverColor = 0x59666E;
constexpr uint32_t kRulerColor = 0xCAD7DA;
constexpr uint32_t kNameColor = 0x8D9293;
constexpr uint32_t kFormatColor = 0x10303D;
constexpr float kSlideSeconds = 0.2f;
constexpr float kCoverAlpha = 0.7f;
constexpr float kSpinnerDegreesPerSecond = 360;
// While playing, one of this many updatePlayhead calls moves the playhead.
constexpr uint8_t kPlayheadStride = 3;
// Least length in seconds of both the visible window and the selection, so that neither can become
// empty or turn round.
constexpr float kLeastWindow = 0.001f;
// Seconds before the sound's end from which a position counts as lying at the end.
constexpr float kEndSlack = 0.001f;
// Shares of the ruler's width at which a dragged selection handle jumps to the edge; on a ruler of
// 1000 px these are 20 px and 980 px.
constexpr float kSnapLeftEdge = 0.02f, kSnapRightEdge = 0.98f;

PWLabel* addPanelLabel(PWNodeGroup* group, uint16_t z, const std::shared_ptr<PWFont>& font, int32_t textAlignment,
                       uint8_t alignment) {
    PWLabel* label = group->addLabelAtZ(z, font);
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setMultiline(false);
    return label;
}

double fontSizeOf(const std::shared_ptr<PWFont>& font) {
    return font ? font->size() : 0.0;
}

CGPoint plus(CGPoint a, CGPoint b) {
    return {a.x + b.x, a.y + b.y};
}

// No region and a region without a sound both give an empty path, so the path comparisons treat
// them alike.
std::string soundPath(const std::shared_ptr<AudioRegion>& region) {
    return region && region->sound() ? region->sound()->path() : std::string();
}

} // namespace

AudioEditorView::AudioEditorView() : AudioEditorView(Pixwell::sharedInstance()) {}

AudioEditorView::AudioEditorView(Pixwell& pixwell) : AudioEditorView(pixwell, AudioEditor::Services::shared()) {}

// The order matters: setFrame places nodes that buildNodes must have made, and the notification
// handlers come last because they touch those nodes too. The first frame starts at y = -h, one
// panel height away from its shown place.
AudioEditorView::AudioEditorView(Pixwell& pixwell, AudioEditor::Services services, PopupController* popups)
    : ViewTemplate(pixwell), gc_(GuiConstants::sharedInstance()),
      audioEditor_(std::make_unique<AudioEditor>(std::move(services))), popups_(popups),
      actionQueue_(std::make_unique<platform::DispatchQueue>("audioEditor.actions")) {
    audioEditor_->setGain(1.0f);
    updateBus();
    buildNodes();
    const double h = gc_.getSize(kEntryLeastHeight).height;
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});
    observeNotifications();
}

AudioEditorView::~AudioEditorView() {
    // Tasks and observers go first, so that no handler reaches the view while it is taken apart.
    // The action queue goes before the members that a running action may still use.
    endDeferredTasks();
    observers_.clear();
    actionQueue_.reset(); // waits for a running action
    audioEditor_->pause();
    // buildRuler gave the ruler a plain pointer to this view, which must not stay behind in it.
    rulerTicks_->removeDelegate(this);
    rootGroup()->setVisible(false);
}

AudioUndoManager& AudioEditorView::undoManager() const {
    return audioEditor_->undoManager();
}

platform::DispatchQueue& AudioEditorView::actionQueue() {
    return *actionQueue_;
}

// Construction

void AudioEditorView::buildNodes() {
    createRootGroupAtZ(6);
    PWNodeGroup* root = rootGroup();
    root->setSize({0, gc_.getSize(kEntryLeastHeight).height});
    root->setVisible(false);
    shadow_ = editor_panel::addNode(root, 0, "shadow_bottom", 0);
    bg_ = editor_panel::addBlank(root, 1, kPanelColor, 1, 0);
    bg_->setPosition({0, 0});
    buildWaveform();
    buildRuler();
    buildMinimap();
    btnClose_ = editor_panel::addNode(root, 5, "btn_close_0", 8);
    btnClose_->setSize(gc_.getSize(kEntryClose));
    playhead_ = editor_panel::addNode(root, 9, "playhead", 1);
    playheadHighlight_ = editor_panel::addBlank(root, 10, 0xFFFFFF, 1, 1);
    playheadHighlight_->setOpaque(false);
    playheadHighlight_->setVisible(false);
    buildLeftPanel();
    root->sortNodes();
}

void AudioEditorView::buildWaveform() {
    PWTextureManager& textures = pixwell_.textureManager();
    groupWaveform_ = rootGroup()->addGroupAtZ(2);
    waveformBg_ = editor_panel::addBlank(groupWaveform_, 1, kWaveformBgColor, 1, 0);
    for (PWNode*& overlay : selectionOverlay_) overlay = editor_panel::addNode(groupWaveform_, 2, "audioeditor_selection", 0);
    waveform_ = std::make_shared<WaveformNode>(&textures);
    waveform_->setZ(3);
    waveform_->setAlpha(0.7f);
    waveform_->setShowStereo(true);
    groupWaveform_->addNode(waveform_);
    stereoDivider_ = editor_panel::addBlank(groupWaveform_, 4, 0x000000, 1, 3);
    waveformCover_ = editor_panel::addBlank(groupWaveform_, 5, 0x000000, 1, 0);
    // Hidden until startProcessingAni fades it in over the waveform.
    waveformCover_->setOpaque(false);
    waveformCover_->setVisible(false);
    btnBpm_ = editor_panel::addNode(groupWaveform_, 6, "audioeditor_icon_bpm", 0);
    bpmLabel_ = addPanelLabel(groupWaveform_, 7, gc_.fontSmall(), PWLabel::kCentre, 0);
    groupWaveform_->sortNodes();
}

void AudioEditorView::buildRuler() {
    groupRuler_ = rootGroup()->addGroupAtZ(3);
    groupRuler_->setRenderOffScreenNodes(true);
    rulerBg_ = editor_panel::addNode(groupRuler_, 1, "ruler_bg", 0);
    rulerBg_->setOpaque(true);
    waveform_panel::Rulers rulers =
        waveform_panel::addRulers(pixwell_, groupRuler_, waveform_, kRulerColor, gc_.getPoint(kEntryRulerLabels));
    rulerTime_ = std::move(rulers.time);
    rulerTicks_ = std::move(rulers.ticks);
    // One of the two rulers is visible at a time; setRulerShowsBars swaps them, and updateInertia
    // skips the hidden one.
    rulerTime_->setVisible(false);
    rulerTicks_->setVisible(true);
    rulerTicks_->addDelegate(this);
    rulerHandleRight_ = editor_panel::addNode(groupRuler_, 3, "keyboard_marker_left", 2);
    rulerHandleLeft_ = editor_panel::addNode(groupRuler_, 4, "keyboard_marker_right", 0);
    groupRuler_->sortNodes();
}

void AudioEditorView::buildMinimap() {
    PWTextureManager& textures = pixwell_.textureManager();
    groupMinimap_ = rootGroup()->addGroupAtZ(4);
    // The menu background starts left of this group and is wider than it (see setFrame), so nodes
    // outside the group's bounds have to be drawn as well.
    groupMinimap_->setRenderOffScreenNodes(true);
    minimapMenuBg_ = editor_panel::addNode(groupMinimap_, 0, "menu_bg2", 0);
    minimapMenuBg_->setOpaque(true);
    minimapBg_ = editor_panel::addNode(groupMinimap_, 1, "audioeditor_minimap_bg", 0);
    minimapBg_->setOpaque(true);
    minimapWaveform_ = std::make_shared<WaveformNode>(&textures);
    minimapWaveform_->setZ(2);
    minimapWaveform_->setColor(PWColor::colorWithHex(0x000000, 0.6f));
    minimapWaveform_->setShowStereo(true);
    minimapWaveform_->setLowQuality(true);
    groupMinimap_->addNode(minimapWaveform_);
    minimapCoverRight_ = editor_panel::addBlank(groupMinimap_, 3, kCoverColor, 0.65f, 2);
    minimapCoverLeft_ = editor_panel::addBlank(groupMinimap_, 4, kCoverColor, 0.65f, 0);
    minimapHandleRight_ = editor_panel::addNode(groupMinimap_, 5, "keyboard_marker_right", 0);
    minimapHandleLeft_ = editor_panel::addNode(groupMinimap_, 6, "keyboard_marker_left", 2);
    groupMinimap_->sortNodes();
}

void AudioEditorView::buildLeftPanel() {
    groupLeft_ = rootGroup()->addGroupAtZ(10);
    groupLeft_->setRenderOffScreenNodes(true); // the format text sits at the panel's right end
    groupLeft_->setPosition({0, 0});
    leftBg_ = editor_panel::addBlank(groupLeft_, 1, kPanelColor, 1, 0);
    leftTopBg_ = editor_panel::addNode(groupLeft_, 2, "menu_bg2", 6);
    leftTopBg_->setOpaque(true);
    initActionList();
    resizeHandle_ = editor_panel::addNode(groupLeft_, 3, "resize_handle", 7);
    spinner_ = editor_panel::addNode(groupLeft_, 3, "spinner", 4);
    spinner_->setSize(gc_.getSize(kEntrySpinner));
    spinner_->setVisible(false);
    regionNameLabel_ = addPanelLabel(groupLeft_, 4, gc_.fontSmall(), PWLabel::kRight, 2);
    regionNameLabel_->setColor(PWColor::colorWithHex(kNameColor));
    regionNameLabel_->setTrimming(true);
    // The off texture comes first and the on texture second, in line with the states 0 and 1 that
    // update and updatePlayhead set.
    const auto button = [&](const char* off, const char* on) {
        PWNode* node = editor_panel::addNode(groupLeft_, 4, off, 0);
        node->addTextureNamed(on);
        node->setSize(gc_.getSize(kEntryTransportButton));
        return node;
    };
    btnRewind_ = button("btn_rewind2_0", "btn_rewind2_1");
    btnLoop_ = button("btn_loop2_0", "btn_loop2_1");
    btnPlay_ = button("btn_play2_0", "btn_play2_1");
    leftDivider_ = editor_panel::addBlank(groupLeft_, 10, 0x000000, 1, 1);
    formatLabel_ = addPanelLabel(groupLeft_, 11, gc_.fontSmall(), PWLabel::kRight, 2);
    formatLabel_->setColor(PWColor::colorWithHex(kFormatColor, 0.5f));
    groupLeft_->sortNodes();
}

void AudioEditorView::initActionList() {
    // A repeated call fills the existing list again instead of adding a second one.
    if (!actionList_) actionList_ = groupLeft_->addListAtZ(2);
    // A row's place in this table is its index in the list. Row 0, Select, is the resting choice:
    // it is selected here and again in endProcessingAni.
    constexpr editor_panel::ActionRow kRows[kRowCount] = {
        {"audioeditor_icon_select", "Select"},       {"audioeditor_icon_trim", "Trim"},
        {"audioeditor_icon_erase", "Erase"},         {"audioeditor_icon_reverse", "Reverse"},
        {"audioeditor_icon_normalize", "Normalize"}, {"audioeditor_icon_fadein", "Fade in"},
        {"audioeditor_icon_fadeout", "Fade out"},    {"audioeditor_icon_save", "Save to Media"},
    };
    const editor_panel::ActionListLayout layout{float(gc_.getSize(kEntryActionRow).height),
                                                float(gc_.getSize(kEntryActionIcon).width),
                                                float(gc_.getPoint(kEntryActionIconAt).x),
                                                gc_.getSize(kEntryActionIconAt),
                                                float(gc_.getSize(kEntryActionText).width),
                                                float(gc_.getPoint(kEntryActionTextAt).x),
                                                gc_.fontMedium()};
    editor_panel::setUpActionList(*actionList_, pixwell_.textureManager(), layout, kRows);
    if (const auto first = actionList_->getRowAtIndex(0)) first->setSelected(true);
}

void AudioEditorView::observeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers capture this view, so their registrations are kept in observers_ and dropped by
    // the destructor before anything they use.
    const auto on = [&](const char* name, std::function<void()> handler) {
        observers_.push_back(center.observeOnMain(
            name, nullptr, [handler = std::move(handler)](const platform::Notification&) { handler(); }));
    };
    on("audioEditorPlayheadChanged", [this] { updatePlayhead(); });
    on("trackContentChanged", [this] { updateInertia(); });
    on("snapGridChanged", [this] { updateSnapTicks(); });
    on("SNAudioOutputsChanged", [this] { updateBus(); });
}

// Keeps the render thread from drawing while nodes are moved, so that no half-placed layout shows.
// Whoever passes false must pass true on every way out.
void AudioEditorView::setAllowRendering(bool allow) const {
    pixwell_.textureManager().renderThread().setAllowRendering(allow);
}

void AudioEditorView::didReceiveMemoryWarning() {
    waveform_->didReceiveMemoryWarning();
    rulerTicks_->didReceiveMemoryWarning();
}

std::shared_ptr<AudioRegion> AudioEditorView::region() const {
    // Hands out a copy made under the lock, so the caller's region stays alive even if setRegion
    // replaces it meanwhile. Take it once per method and use that copy throughout.
    std::lock_guard guard(regionLock_);
    return region_;
}

// Length in seconds: 441000 frames at 44100 Hz give 10. Without a sound, or with a sample rate of
// 0, it is 0, so callers that divide by it must check first.
float AudioEditorView::soundLength() const {
    const std::shared_ptr<SNSound> s = audioEditor_->sound();
    return s && s->sampleRate() > 0 ? float(double(s->bufferLength()) / s->sampleRate()) : 0.0f;
}

bool AudioEditorView::isAllSelected() const {
    // The tolerance of 0.01 percent absorbs float rounding: with a sound of 10 s a selection of
    // 9.999 s counts as everything. With no sound and the selection at 0..0 the answer is true as
    // well.
    return selectionEndSec() - selectionStartSec() >= 0.9999f * soundLength();
}

// Layout

void AudioEditorView::setFrame(const CGRect& frame) {
    // An unchanged frame returns before rendering is stopped, so the early way out needs no
    // matching call to start it again.
    const CGRect current = rootGroup()->frame();
    if (current.origin.x == frame.origin.x && current.origin.y == frame.origin.y &&
        current.size.width == frame.size.width && current.size.height == frame.size.height)
        return;
    setAllowRendering(false);
    ViewTemplate::setFrame(frame);
    const double W = frame.size.width, H = frame.size.height;
    // The bands stack upwards from y = 0: waveform, ruler, top bar. With H 400, Bh 40 and Rh 20
    // the waveform fills 0..340, the ruler 340..360 and the minimap 360..400. The left panel takes
    // the width Lw over the full height.
    const double Lw = gc_.getSize(kEntryLeftPanel).width, Rh = gc_.getSize(kEntryRuler).height;
    const double Bh = gc_.getSize(kEntryTopBar).height, Q = gc_.getPoint(kEntryTopBar).x;
    rootGroup()->setSize({W, H});
    shadow_->setSize({W, gc_.getSize(kEntryShadow).height});
    shadow_->setPosition({0, H - 1});
    bg_->setSize({W, H});
    groupLeft_->setSize({Lw, H});
    leftTopBg_->setSize({Lw, Bh});
    leftTopBg_->setPosition({0, H});
    const double small = fontSizeOf(gc_.fontSmall());
    regionNameLabel_->setSize({Lw, small});
    regionNameLabel_->setPosition(plus(gc_.getPoint(kEntryRegionName), {Lw, H - Bh}));
    btnClose_->setPosition({W, H});
    // Taken after leftTopBg_ got its size and position, since it is a copy and does not follow
    // later moves.
    resizeTouchRect_ = leftTopBg_->frame();
    resizeHandle_->setSize(gc_.getSize(kEntryResizeHandle));
    resizeHandle_->setPosition({groupLeft_->size().width * 0.5, H + gc_.getPoint(kEntryResizeHandle).y});
    leftBg_->setSize({Lw, H - Bh});
    leftBg_->setPosition({0, 0});
    // A panel smaller than its bars would give a negative size, hence the floor of 0 here and
    // below.
    actionList_->setSize({gc_.getSize(kEntryActionList).width, std::max(0.0, H - Bh)});
    actionList_->setPosition({0, 0});
    btnRewind_->setPosition(gc_.getPoint(kEntryRewind));
    btnLoop_->setPosition(gc_.getPoint(kEntryLoop));
    btnPlay_->setPosition(gc_.getPoint(kEntryPlay));
    formatLabel_->setSize({Lw, small});
    formatLabel_->setPosition(plus(gc_.getPoint(kEntryFormatLabel), {W, 0}));
    leftDivider_->setSize({gc_.getSize(kEntryLeftDivider).width, H});
    leftDivider_->setPosition({Lw, 0});

    const double minimapH = Bh;
    // The group is inset by Q on both sides while its background is not. With W 1000, Lw 200 and Q
    // 10 the group is 780 wide at x 210, and the background is 800 wide from x 200 on.
    groupMinimap_->setSize({std::max(0.0, W - Lw - 2 * Q), Bh});
    groupMinimap_->setPosition({Lw + Q, H - Bh});
    minimapMenuBg_->setSize({std::max(0.0, W - Lw), minimapH});
    minimapMenuBg_->setPosition({-Q, 0});
    minimapBg_->setSize(groupMinimap_->size());
    minimapBg_->setPosition({0, 0});
    minimapWaveform_->setSize(minimapBg_->size());
    minimapWaveform_->setPosition(minimapBg_->position());
    minimapCoverLeft_->setPosition(minimapBg_->position());
    minimapCoverRight_->setPosition(plus(minimapBg_->position(), {minimapBg_->size().width, 0}));
    minimapHandleLeft_->setSize(gc_.getSize(kEntryHandle));
    minimapHandleRight_->setSize(gc_.getSize(kEntryHandle));

    groupRuler_->setSize({std::max(0.0, W - Lw), Rh});
    groupRuler_->setPosition({Lw, H - Bh - Rh});
    // The casts are needed because a braced list must have a single element type and these nodes
    // are of different classes.
    for (PWNodeTemplate* node : {static_cast<PWNodeTemplate*>(rulerBg_), static_cast<PWNodeTemplate*>(rulerTime_.get()),
                                 static_cast<PWNodeTemplate*>(rulerTicks_.get())}) {
        node->setSize(groupRuler_->size());
        node->setPosition({0, 0});
    }
    rulerHandleLeft_->setSize(gc_.getSize(kEntryHandle));
    rulerHandleRight_->setSize(gc_.getSize(kEntryHandle));
    playhead_->setSize({gc_.getSize(kEntryPlayhead).width, std::max(0.0, H - Bh)});
    playheadHighlight_->setSize({0.7 * playhead_->size().width, playhead_->size().height});

    const CGSize wave = {std::max(0.0, W - Lw), std::max(0.0, H - Rh - Bh)};
    groupWaveform_->setSize(wave);
    groupWaveform_->setPosition({Lw, 0});
    for (PWNodeTemplate* node : {static_cast<PWNodeTemplate*>(waveformBg_), static_cast<PWNodeTemplate*>(waveform_.get()),
                                 static_cast<PWNodeTemplate*>(waveformCover_)}) {
        node->setSize(wave);
        node->setPosition({0, 0});
    }
    stereoDivider_->setSize({wave.width, gc_.getSize(kEntryStereoDivider).height});
    stereoDivider_->setPosition({0, wave.height * 0.5});
    btnBpm_->setSize(gc_.getSize(kEntryBpm));
    btnBpm_->setPosition(plus(gc_.getPoint(kEntryBpm), {wave.width, wave.height}));
    bpmLabel_->setSize(btnBpm_->size());
    bpmLabel_->setPosition(plus(btnBpm_->frame().origin, gc_.getPoint(kEntryBpmLabel)));
    // Comes last because it reads the sizes set above and, when there is a selection, turns
    // rendering on again by itself.
    updateSelectionOverlay();
    setAllowRendering(true);
}

void AudioEditorView::resizeToHeight(float height) {
    const double low = gc_.getSize(kEntryLeastHeight).height;
    const double high = pixwell_.screenSize().height - gc_.getSize(kEntryMenuBar).height;
    const CGRect f = rootGroup()->frame();
    // std::clamp needs its lower bound not to exceed the upper one. With a least height of 300, a
    // screen of 320 and a menu bar of 40, `high` is 280, and the panel then stays at 300.
    setFrame({f.origin, {f.size.width, std::clamp(double(height), low, std::max(low, high))}});
}

// Showing, region and ruler

void AudioEditorView::setVisible(bool on) {
    if (on == visible()) return;
    // When showing, the view becomes visible before update, which does nothing while hidden. When
    // hiding, the region is dropped first for the same reason: its refresh still has to run.
    if (on) {
        ViewTemplate::setVisible(true);
        update();
    } else {
        setRegion(nullptr);
        ViewTemplate::setVisible(false);
    }
    editor_panel::slide(*rootGroup(), on, kSlideSeconds);
}

void AudioEditorView::setRegion(std::shared_ptr<AudioRegion> r) {
    {
        std::lock_guard guard(regionLock_);
        region_ = r;
    }
    const std::shared_ptr<SNSound> sound = r ? r->sound() : nullptr;
    // Another region of the same sound keeps zoom and selection. What depends on the region's
    // place in the song, such as the start of the tick ruler, is still worked out again.
    if (sound == audioEditor_->sound()) {
        updateInertia();
        return;
    }
    // The sound has to be in place before resetSelection, which zooms to it and measures its
    // length, and the selection has to be set before update, which draws the overlay from it.
    showSound(sound);
    regionNameLabel_->setText(r ? r->name().value_or("") : std::string());
    showFormat(sound.get());
    resetSelection();
    update();
}

// Finds a region of the current song that uses the file on show and switches to it. With no sound,
// or when no audio region uses the file, the present region stays.
void AudioEditorView::followReloadedSong() {
    const std::shared_ptr<AudioRegion> shown = region();
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    if (!sound) return;
    std::shared_ptr<AudioRegion> found;
    const SongRegionEditor regions(Project::sharedInstance().song());
    for (const auto& linked : regions.getAudioRegionsLinkedToFile(sound->path())) {
        auto audio = std::dynamic_pointer_cast<AudioRegion>(linked);
        if (!audio) continue;
        // The first audio region is the fallback, and one at the shown region's position replaces
        // it. With regions at 0, 960 and 1920 and the shown one at 960, `found` goes from the
        // first to the second and stays there.
        if (!found || (shown && audio->pos() == shown->pos())) found = audio;
    }
    if (found && found != shown) setRegion(found);
}

void AudioEditorView::showSound(const std::shared_ptr<SNSound>& sound) {
    audioEditor_->setSound(sound);
    showWaveformsOf(sound);
}

void AudioEditorView::showWaveformsOf(const std::shared_ptr<SNSound>& sound) {
    waveform_->setSound(sound);
    minimapWaveform_->setSound(sound);
}

void AudioEditorView::showFormat(const SNSound* sound) {
    if (!sound) {
        formatLabel_->setText("");
        return;
    }
    char text[48];
    // A sound of 44100 Hz and 16 bits reads "44.1kHz  16bit".
    std::snprintf(text, sizeof text, "%.1fkHz  %ibit", double(sound->sampleRate()) * 0.001, int(sound->bitRate()));
    formatLabel_->setText(text);
}

void AudioEditorView::setRulerShowsBars(bool bars) {
    rulerShowsBars_.store(bars);
    rulerTime_->setVisible(!bars);
    rulerTicks_->setVisible(bars);
    // The ruler that has just appeared was left out of the updates while hidden, so its grid may
    // belong to an earlier window.
    updateInertia();
}

// Redraw

void AudioEditorView::showBpm(const char* format) {
    // `format` must take exactly one double, as "%.1f BPM" does, which turns a tempo of 120 into
    // "120.0 BPM".
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    if (!sound) {
        bpmLabel_->setText("--- BPM");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, format, double(sound->tempo()));
    bpmLabel_->setText(text);
}

void AudioEditorView::update() {
    // Nothing is refreshed while the panel is hidden or the project is loading, so a caller that
    // changes state then needs another update afterwards.
    if (!visible() || Project::sharedInstance().loading()) return;
    btnLoop_->setState(audioEditor_->looping() ? 1 : 0);
    if (const std::shared_ptr<SNSound> sound = audioEditor_->sound()) {
        waveform_->setColor(PWColor::colorWithHex(0x000000, 0.7f));
        stereoDivider_->setVisible(sound->channels() == 2);
        // The minimap always spans the whole sound; its covers mark the part that waveform_ shows.
        minimapWaveform_->setStartSec(0, soundLength(), false);
        updateInertia();
    } else {
        regionNameLabel_->setText("");
        formatLabel_->setText("");
        stereoDivider_->setVisible(false);
    }
    showBpm("%.1f BPM");
    updateSnapTicks();
}

void AudioEditorView::updateInertia() {
    if (!visible()) return;
    const std::shared_ptr<AudioRegion> r = region();
    const std::string path = soundPath(r);
    {
        std::lock_guard guard(pathLock_);
        // For a new file the remembered selection starts over as the whole sound. soundLength asks
        // the audio editor, so the new sound must have been set there before.
        if (currentPath_ != path) {
            currentPath_ = path;
            currentMarkerStartSec_.store(0);
            currentMarkerEndSec_.store(soundLength());
        }
    }
    // The waveform moves its window first; the minimap, playhead, overlay and rulers below are
    // worked out from that window.
    waveform_->updateInertia();
    updateMinimap();
    updatePlayhead();
    updateSelectionOverlay();
    if (rulerTime_->visible()) rulerTime_->calculateVisibleGrid();
    if (rulerTicks_->visible()) {
        Song& song = Project::sharedInstance().song();
        // A missing region counts as stretched, which also keeps r from being read as null in the
        // test of its sound below.
        const bool stretched = !r || r->autoStretch() || r->elastiqueParams().stretch != 1.0f;
        const float start = waveform_->secStart();
        float startTick;
        if (stretched || !r->sound()) {
            // Ticks count from the start of the sound here, because its seconds do not match song
            // time one to one or there is no region to place it.
            startTick = song.convertSecondsToTicks(start);
        } else {
            // The window start is measured from the region's in point and then moved to the
            // region's place in the song. With an in point of 44100 frames at 44100 Hz, a position
            // of 1920 ticks and a window start of 1 s, the ruler starts at tick 1920.
            const float inSec = float(r->inPoint()) / r->sound()->sampleRate();
            startTick = song.convertSecondsToTicks(start - inSec) + float(r->pos());
        }
        rulerTicks_->setStartTick(startTick, startTick + song.convertSecondsToTicks(waveform_->secRange()), false);
    }
}

bool AudioEditorView::needsInertiaStep() const {
    // Exact comparison: the answer stays true until the window start equals its destination.
    return visible() && waveform_->secStart() != waveform_->secStartDest();
}

void AudioEditorView::updateGrid(RulerGridData*, uint8_t) {}

void AudioEditorView::updatePlayhead() {
    // With a stride of 3 the first two calls only light the play button and the third moves the
    // playhead and resets the count. While paused, every call gets through, so a dragged playhead
    // follows at once.
    if (audioEditor_->playing()) {
        if (playheadCounter_.fetch_add(1) + 1 < kPlayheadStride) {
            btnPlay_->setState(1);
            return;
        }
    }
    playheadCounter_.store(0);
    const float x = std::rint(waveform_->getPxFromSec(audioEditor_->cursor()));
    const double half = 0.5 * playhead_->size().width;
    // x is the playhead's centre, so it stays visible until its full width has left the ruler: 10
    // px wide, it shows for x between -5 and the width plus 5.
    const bool shown = -half < x && x < rulerBg_->size().width + half;
    playhead_->setVisible(shown);
    // x is relative to the ruler, but the playhead is a child of the root group, so the ruler's
    // own offset is added.
    if (shown) playhead_->setPosition({groupRuler_->position().x + x, 0});
    btnPlay_->setState(audioEditor_->playing() ? 1 : 0);
}

void AudioEditorView::updateMinimap() {
    const std::shared_ptr<SNSound> sound = waveform_->sound();
    const float L = sound && sound->sampleRate() > 0 ? float(double(sound->bufferLength()) / sound->sampleRate()) : 0;
    const double Wm = minimapBg_->size().width, Hm = minimapBg_->size().height;
    const float start = waveform_->secStart(), range = waveform_->secRange();
    // The covers take the parts before and after the visible window. For a sound of 10 s on 500 px
    // and a window of 2..5 s, the left cover is 100 px and the right one 250 px. The clamps handle
    // a window that reaches past either end; without a sound both covers are 0.
    const double left = L > 0 ? std::clamp(start / L, 0.0f, 1.0f) * Wm : 0.0;
    const double right = L > 0 ? std::clamp(1 - (start + range) / L, 0.0f, 1.0f) * Wm : 0.0;
    minimapCoverLeft_->setSize({left, Hm});
    minimapCoverRight_->setSize({right, Hm});
    const CGPoint origin = minimapBg_->position();
    const CGPoint shiftL = gc_.getPoint(kEntryHandleShiftLeft), shiftR = gc_.getPoint(kEntryHandleShiftRight);
    const double lift = gc_.getPoint(kEntryHandleLift).y;
    minimapHandleLeft_->setPosition(plus(origin, {left + shiftL.x, shiftL.y + lift}));
    minimapHandleRight_->setPosition(plus(origin, {Wm - right - shiftL.x, shiftR.y + lift}));
    minimapWaveform_->setFrameChanged(true);
}

void AudioEditorView::updateSelectionOverlay() {
    const float s = selectionStartSec(), e = selectionEndSec();
    // A selection of 0..0 means none. Rendering is then left alone, and placeSelection is told so
    // through its last argument.
    const bool none = s == 0 && e == 0;
    if (!none) setAllowRendering(false);
    const CGPoint shiftL = gc_.getPoint(kEntryHandleShiftLeft), shiftR = gc_.getPoint(kEntryHandleShiftRight);
    const double lift = gc_.getPoint(kEntryHandleLift).y;
    const std::shared_ptr<SNSound> sound = audioEditor_->sound();
    waveform_panel::placeSelection({rulerBg_, rulerHandleLeft_, rulerHandleRight_, selectionOverlay_,
                                    groupWaveform_->size(), {shiftL.x, shiftL.y + lift}, {shiftR.x, shiftR.y + lift}},
                                   waveform_->getPxFromSec(s), waveform_->getPxFromSec(e), sound ? sound->channels() : 1,
                                   none);
    if (!none) setAllowRendering(true);
}

void AudioEditorView::updateSnapTicks() {
    waveform_panel::applySnapTicks(*rulerTicks_);
}

void AudioEditorView::updateBus() {
    audioEditor_->updateBus();
}

// Changes the selection in the view and in the audio editor together. The remembered markers are
// not touched; callers that want the selection restored later store those themselves.
void AudioEditorView::setSelection(float start, float end) {
    selectionStartSec_.store(start);
    selectionEndSec_.store(end);
    audioEditor_->setMarkerLeft(start);
    audioEditor_->setMarkerRight(end);
}

// Shows the whole sound and restores the remembered selection if it belongs to the same file and
// still fits. Markers at 2 s and 8 s are dropped for a file that is now 5 s long, and everything
// is selected instead.
void AudioEditorView::resetSelection() {
    waveform_->zoomAll();
    const float L = soundLength();
    bool remembered;
    {
        std::lock_guard guard(pathLock_);
        // region() takes regionLock_ while pathLock_ is held. Code that needs both must take them
        // in this order, or two threads could block each other.
        remembered = currentPath_ == soundPath(region()) && currentMarkerStartSec() <= L && currentMarkerEndSec() <= L;
    }
    if (remembered)
        setSelection(currentMarkerStartSec(), currentMarkerEndSec());
    else
        setSelection(0, L);
}

void AudioEditorView::soundLengthChanged() {
    const float L = soundLength();
    // A selection that touches the new end is widened too. When a sound shrinks from 10 s to 6 s,
    // the selection 2..4 stays, while 2..6 and 2..8 both become 0..6.
    if (selectionStartSec() > L - kEndSlack || selectionEndSec() > L - kEndSlack) {
        setSelection(0, L);
        // Stored before resetSelection, which would otherwise bring back the old markers if they
        // still fit into the new length.
        currentMarkerStartSec_.store(0);
        currentMarkerEndSec_.store(L);
        resetSelection();
    }
    minimapWaveform_->setStartSec(0, L, false);
    const float start = waveform_->secStart();
    // A window at or past the new end would show empty space, so it goes back to the whole sound.
    if (start > L - kEndSlack || start + waveform_->secRange() > L - kEndSlack) waveform_->zoomAll();
    if (audioEditor_->cursor() > L) {
        audioEditor_->setCursor(0);
        updatePlayhead();
    }
    updateInertia();
}

// Processing

void AudioEditorView::startProcessingAni() {
    // A fade-out left over from the last action would hide the cover at its end, so it is removed
    // before the new fade starts.
    waveformCover_->removeAnimations();
    waveformCover_->addAnimation(PWAnimation::fade(0.2f, 0, kCoverAlpha));
    waveformCover_->setVisible(true);
    const float rowH = actionList_->rowHeight();
    // No selected row counts as row 0.
    const int32_t selected = std::max(actionList_->getSelectedRowIndex(), 0);
    const CGRect list = actionList_->frame();
    // Rows run down from the list's top while y grows upwards, and the added 0.5 hits the middle
    // of the row. With a list 360 high at y 0, rows of 40 and row 2 selected, the spinner sits at
    // 260.
    spinner_->setPosition({gc_.getPoint(kEntrySpinner).x,
                           list.origin.y + list.size.height - rowH * (float(selected) + 0.5f)});
    spinner_->setRotationVelocity(kSpinnerDegreesPerSecond);
    spinner_->setVisible(true);
}

void AudioEditorView::endProcessingAni() {
    spinner_->setRotationVelocity(0);
    spinner_->setVisible(false);
    // Read before the animations are removed, so that a fade-in cut short by a quick action goes
    // down from its present value instead of jumping.
    const float alpha = waveformCover_->getAlpha();
    waveformCover_->removeAnimations();
    PWAnimation fade = PWAnimation::fade(0.2f, alpha, 0);
    fade.setHideWhenFinished(true);
    waveformCover_->addAnimation(fade);
    actionList_->setAllRowsSelected(false);
    if (const auto first = actionList_->getRowAtIndex(0)) first->setSelected(true);
    actionList_->setFrameChanged(true);
}

bool AudioEditorView::processing() const {
    // The spinner's visibility is itself the busy state, switched by startProcessingAni and
    // endProcessingAni; hiding it for another reason would also end the processing state.
    return spinner_->visible();
}

// Minimap

void AudioEditorView::minimapTouchBeganAtX(float x) {
    const double Wm = minimapBg_->size().width;
    const double left = minimapCoverLeft_->size().width, right = Wm - minimapCoverRight_->size().width;
    // A touch inside the window keeps its distance from the window's centre, so the window does
    // not jump. With the window at 100..250 px and a touch at 200, the offset is 25, and a drag to
    // 300 puts the left edge at 200. A touch outside centres the window on the finger.
    if (x >= left && x <= right) {
        minimapTouchOffsetX_ = float(x - (left + right) / 2);
        return;
    }
    minimapTouchOffsetX_ = 0;
    minimapTouchedAtX(x);
}

void AudioEditorView::minimapTouchedAtX(float x) {
    const double Wm = minimapBg_->size().width;
    if (Wm <= 0) return;
    const double w = Wm - minimapCoverLeft_->size().width - minimapCoverRight_->size().width;
    // The clamp stops the window at the minimap's ends with its width unchanged. On 500 px for a
    // sound of 10 s, a left edge of 200 px becomes a start of 4 s.
    const double left = std::clamp(double(x) - minimapTouchOffsetX_ - w / 2, 0.0, std::max(Wm - w, 0.0));
    waveform_->setStartSec(float(left * soundLength() / Wm), waveform_->secRange(), true);
}

void AudioEditorView::minimapHandleLeftMovedToX(float x) {
    const double Wm = minimapBg_->size().width;
    if (Wm <= 0) return;
    const double L = soundLength();
    // The window's end stays fixed and its start follows the handle. From a window of 2..5 s, a
    // drag to 4 s leaves a range of 1 s, and a drag past the end stops the start at 4.999 s.
    const double end = double(waveform_->secStart()) + waveform_->secRange();
    double start = std::clamp(double(x), 0.0, Wm) * L / Wm;
    double range = end - start;
    if (range <= kLeastWindow) {
        start = end - kLeastWindow;
        range = kLeastWindow;
    }
    waveform_->setStartSec(float(start), float(range), false);
    updateInertia();
}

void AudioEditorView::minimapHandleRightMovedToX(float x) {
    const double Wm = minimapBg_->size().width;
    if (Wm <= 0) return;
    // Here the start stays fixed and the handle gives the end; a drag to the left of the start
    // leaves the least window.
    const double range = std::max(std::clamp(double(x), 0.0, Wm) * soundLength() / Wm - waveform_->secStart(),
                                  double(kLeastWindow));
    waveform_->setStartSec(waveform_->secStartDest(), float(range), true);
    updateInertia();
}

// Selection handles and playhead

float AudioEditorView::snapToGrid(float seconds) const {
    const std::shared_ptr<AudioRegion> r = region();
    const float rate = r && r->sound() ? r->sound()->sampleRate() : 0.0f;
    const float in = r && rate > 0 ? float(r->inPoint()) / rate : 0.0f;
    return waveform_panel::snapToSongGrid(seconds, in, r ? int64_t(r->pos()) : 0);
}

void AudioEditorView::rulerHandleLeftMovedToX(float x) {
    const double Wr = rulerBg_->size().width;
    double px = std::clamp(double(x), 0.0, std::max(Wr, 0.0));
    // On the time ruler the left edge attracts the handle; on the bar ruler the grid decides
    // instead.
    if (px < kSnapLeftEdge * Wr && !rulerShowsBars()) px = 0;
    float s = waveform_->getSecFromPx(float(px));
    // The nearest grid line can lie before the start of the sound, hence the floor of 0.
    if (rulerShowsBars()) s = std::max(snapToGrid(s), 0.0f);
    const float start = std::min(s, selectionEndSec() - kLeastWindow);
    selectionStartSec_.store(start);
    audioEditor_->setMarkerLeft(start);
    // Unlike setSelection, a drag also updates the remembered marker, so that resetSelection can
    // bring this selection back for the same file.
    currentMarkerStartSec_.store(start);
    updateSelectionOverlay();
}

void AudioEditorView::rulerHandleRightMovedToX(float x) {
    const double Wr = rulerBg_->size().width;
    double px = std::clamp(double(x), 0.0, std::max(Wr, 0.0));
    if (px > kSnapRightEdge * Wr) px = Wr;
    float s = waveform_->getSecFromPx(float(px));
    if (rulerShowsBars()) s = snapToGrid(s);
    const float least = selectionStartSec() + kLeastWindow;
    // The least length wins over the sound's end. std::clamp would not do, as its bounds could
    // cross: with no sound and a start of 0, `least` is 0.001 and the length is 0.
    const float end = s < least ? least : std::min(s, soundLength());
    selectionEndSec_.store(end);
    audioEditor_->setMarkerRight(end);
    currentMarkerEndSec_.store(end);
    audioEditor_->startTimerMarkerRight();
    updateSelectionOverlay();
}

void AudioEditorView::playheadMovedTo(float seconds) {
    if (audioEditor_->playing()) {
        audioEditor_->pause();
        // Records that the drag interrupted playback, which playing() no longer tells after the
        // pause.
        playheadMovedWhilePlaying_.store(true);
    }
    float s = std::clamp(seconds, 0.0f, soundLength());
    // 0 is not snapped, so the start of the sound stays reachable even where no grid line falls on
    // it. The second clamp is needed because snapping can leave the sound at either end.
    if (s != 0 && rulerShowsBars()) s = std::clamp(snapToGrid(s), 0.0f, soundLength());
    // Scrubbing follows real moves only; a finger that rests, or moves within the same grid step,
    // does not start it again.
    if (s != audioEditor_->cursor()) {
        audioEditor_->setCursor(s);
        audioEditor_->scrubAtCursor();
    }
    updatePlayhead();
}

} // namespace tonaro
