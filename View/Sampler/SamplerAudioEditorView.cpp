/*
 * Builds the sample editor's node tree, lays it out and keeps it in step with one sample. The
 * constructor creates the nodes first and then subscribes to notifications whose handlers use
 * them; setFrame() does the placing from the layout entries and the frame. setSample() is the
 * centre of the data flow: it hands one sound to both the model and the waveform, then refreshes
 * the labels, slider, selection and loop overlay. Drawing decisions in update() read the model's
 * sound, while sample_ has its own lock for readers on other threads. The edit and record modes
 * swap two panels that share the same area.
 */
#include "View/Sampler/SamplerAudioEditorView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/Project.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/AudioEditor/WaveformPanelParts.h"
#include "View/AudioEditor/WaveformRulerNode.h"
#include "View/Common/EditorPanelParts.h"
#include "View/Common/GuiConstants.h"
#include "View/Sampler/SamplerAudioEditorLayout.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "View/Sampler/SamplerLoopOverlayView.h"
#include "View/Sampler/SamplerRouting.h"
#include "View/Sampler/RangeView.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Localize.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using namespace sampler_editor_layout;

namespace {

constexpr uint32_t kInk = 0x131C3F;
constexpr uint32_t kRulerInk = 0x728186;
// Width of a side border as a share of the view's width: 25.4 in a view 1000 wide.
constexpr float kBorderShare = 0.0254f;

// Labels start on a single line; a caller that needs more, as buildMenu() does for the
// description, turns it on afterwards.
PWLabel* addLabel(PWNodeGroup* group, uint16_t z, const std::shared_ptr<PWFont>& font, int32_t textAlignment,
                  uint8_t alignment, uint32_t color, float alpha = 1) {
    PWLabel* label = group->addLabelAtZ(z, font);
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setMultiline(false);
    label->setColor(PWColor::colorWithHex(color, alpha));
    return label;
}

// The order of the names is the order of the states: the first picture creates the node as state 0
// and the others follow as 1, 2 and so on. The list must hold at least one name, since the first
// is read before the loop.
PWNode* addButton(PWNodeGroup* group, uint16_t z, std::initializer_list<const char*> states, uint8_t alignment) {
    auto it = states.begin();
    PWNode* node = editor_panel::addNode(group, z, *it, alignment);
    for (++it; it != states.end(); ++it) node->addTextureNamed(*it);
    return node;
}

// A missing font counts as size 0, which gives the labels measured by it no height instead of
// failing.
double fontSize(const std::shared_ptr<PWFont>& font) {
    return font ? font->size() : 0.0;
}

} // namespace

SamplerAudioEditorView::SamplerAudioEditorView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler)
    : SamplerAudioEditorView(pixwell, group, z, sampler, AudioEditor::Services::shared()) {}

// life_->view is set before anything else runs. build() has to come before observe(), because
// handlers such as instrChanged() use the waveform and the slider without a null check.
SamplerAudioEditorView::SamplerAudioEditorView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler,
                                               AudioEditor::Services services)
    : ViewTemplate(pixwell), gc_(GuiConstants::sharedInstance()), sampler_(sampler),
      model_(std::make_unique<SamplerAudioEditor>(std::move(services))), life_(std::make_shared<Life>()) {
    life_->view = this;
    build(group, z);
    updateBus();
    observe();
}

// The handlers hold a bare this, so the observers are dropped before the members they use. life_
// is shared and may outlive the view: clearing its pointer under its lock means that a holder who
// takes the same lock sees either a view still standing or null, and the destructor waits for one
// who is inside. Only then is the model stopped and the tree hidden.
SamplerAudioEditorView::~SamplerAudioEditorView() {
    endDeferredTasks();
    observers_.clear();
    {
        std::lock_guard guard(life_->lock);
        life_->view = nullptr;
    }
    model_->stopNow();
    rootGroup()->setVisible(false);
}

// Returns an owning copy, so the caller's sample stays alive when setSample() replaces sample_ a
// moment later.
std::shared_ptr<Sample> SamplerAudioEditorView::sample() const {
    std::lock_guard guard(sampleLock_);
    return sample_;
}

void SamplerAudioEditorView::setAllowRendering(bool allow) const {
    pixwell_.textureManager().renderThread().setAllowRendering(allow);
}

// Seconds, divided in double before narrowing: a buffer length of 66150 at a rate of 44100 gives
// 1.5. Without a sound, or with a rate of 0, the length is 0, so callers need not guard the
// division.
float SamplerAudioEditorView::soundLength() const {
    const std::shared_ptr<SNSound> s = model_->sound();
    return s && s->sampleRate() > 0 ? float(double(s->bufferLength()) / s->sampleRate()) : 0.0f;
}

void SamplerAudioEditorView::didReceiveMemoryWarning() {
    waveform_->didReceiveMemoryWarning();
    rulerTicks_->didReceiveMemoryWarning();
}

// Construction

void SamplerAudioEditorView::build(PWNodeGroup* group, uint16_t z) {
    if (group)
        createRootGroupInGroup(group, z);
    else
        createRootGroupAtZ(z);
    PWNodeGroup* root = rootGroup();
    root->setVisible(false);
    root->setRenderOffScreenNodes(true);
    PWTextureManager& textures = pixwell_.textureManager();
    // The last argument is the anchor, counted in rows of three from the bottom left: 0 is bottom
    // left, 1 bottom centre, 2 bottom right, 4 the centre and 6 top left. Positions in setFrame()
    // mean that anchor, so changing one here moves the node there.
    shadow_ = editor_panel::addNode(root, 0, "shadow_bottom", 0);
    samplerDivider_ = editor_panel::addNode(root, 12, "sampler_divider", 0);
    // The title and name field are large: loaded only while the view is shown.
    const bool autoLoad = textures.autoLoadNewTextures();
    // The flag belongs to the texture manager, not to this view, so its former value is put back
    // below. The textures added in between are the two that loadPictures() names; one added here
    // but not listed there would not be loaded by it.
    textures.setAutoLoadNewTextures(false);
    bgLeft_ = editor_panel::addNode(root, 11, "sampler_audioeditor_title", 6);
    // The same picture as the left half; setFrame() mirrors it.
    bgRight_ = editor_panel::addNode(root, 11, "sampler_audioeditor_title", 6);
    for (PWNode* bg : {bgLeft_, bgRight_}) bg->setOpaque(true);
    groupMenu_ = root->addGroupAtZ(3);
    groupMenu_->setAlignment(6); // hangs below the title bar
    groupMenu_->setRenderOffScreenNodes(true);
    sampleNameBg_ = editor_panel::addNode(groupMenu_, 1, "sampler_sample_name_bg", 1);
    textures.setAutoLoadNewTextures(autoLoad);
    closeBtn_ = editor_panel::addNode(root, 13, "sampler_btn_e", 4);
    borderLeft_ = editor_panel::addNode(root, 10, "sampler_audioeditor_border", 0);
    borderRight_ = editor_panel::addNode(root, 10, "sampler_audioeditor_border", 0);
    for (PWNode* border : {borderLeft_, borderRight_}) border->setOpaque(true);
    buildMenu();
    buildWaveformAndRuler();
    playhead_ = editor_panel::addNode(root, 9, "playhead", 1);
    buildStrip();
    buildEdit();
    formatLabel_ = addLabel(root, 11, gc_.fontSmall(), PWLabel::kRight, 2, 0xFFFFFF, 0.5f);
    labelVolume_ = addLabel(root, 11, gc_.fontMedium(), PWLabel::kRight, 2, 0xFFFFFF, 0.5f);
    labelVolume_->setVisible(false);
    buildRec();
    buildButtons();
    recordOverlay_ = editor_panel::addNode(root, 4, "padedit_key_black_1", 0);
    recordOverlay_->setColor(PWColor::colorWithHex(0x222222));
    recordOverlay_->setVisible(false);
    recordSpinner_ = editor_panel::addNode(root, 5, "sampler_spinner_rec", 4);
    recordSpinner_->setVisible(false);
    // The nodes were added out of z order (0, 12, 11, 3 and so on), so the sort waits until the
    // last of them is in.
    root->sortNodes();
}

void SamplerAudioEditorView::buildMenu() {
    labelSampleNameDesc_ = addLabel(groupMenu_, 2, gc_.fontSmall(), PWLabel::kLeft, 3, kInk);
    labelSampleNameDesc_->setMultiline(true);
    labelSampleNameDesc_->setLineHeightFactor(0.9f);
    labelSampleNameDesc_->setText(platform::L("Sample\nName"));
    labelSampleName_ = addLabel(groupMenu_, 3, gc_.fontBig(), PWLabel::kCentre, 4, kInk);
    labelSampleName_->setTrimming(true);
    btnSampleDelete_ = editor_panel::addNode(groupMenu_, 4, "sampler_btn_delete_0", 4);
    btnEditMode_ = addButton(groupMenu_, 5, {"sampler_btn_edit_0", "sampler_btn_edit_1"}, 0);
    btnEditMode_->setSize(gc_.getSize(kEntryEditMode));
    // The edit button starts switched on to match the panels: the edit group is left visible and
    // buildRec() hides its own.
    btnEditMode_->setState(1);
    btnRecMode_ = addButton(groupMenu_, 5, {"sampler_btn_rec_0", "sampler_btn_rec_1"}, 0);
    btnRecMode_->setSize(gc_.getSize(kEntryMenuButton));
    btnUndo_ = addButton(groupMenu_, 5, {"sampler_btn_undo_0", "sampler_btn_undo_1", "sampler_btn_undo_0"}, 2);
    btnRedo_ = addButton(groupMenu_, 5, {"sampler_btn_redo_0", "sampler_btn_redo_1", "sampler_btn_redo_0"}, 2);
    for (PWNode* b : {btnUndo_, btnRedo_}) {
        b->setSize(gc_.getSize(kEntryMenuButton));
        // State 2 names the same picture as state 0, so the two states differ for the code but not
        // in their texture.
        b->setState(2);
    }
    groupMenu_->sortNodes();
}

void SamplerAudioEditorView::buildWaveformAndRuler() {
    PWNodeGroup* root = rootGroup();
    groupWaveform_ = root->addGroupAtZ(2);
    waveformBg_ = editor_panel::addBlank(groupWaveform_, 1, 0xE0E7EA, 1, 0);
    // The loop variable is a reference to the pointer, so the new nodes are stored in the array
    // itself.
    for (PWNode*& overlay : selectionOverlay_)
        overlay = editor_panel::addNode(groupWaveform_, 2, "audioeditor_selection", 0);
    // Created before the loop overlay and the rulers, which are both given this same waveform.
    waveform_ = std::make_shared<WaveformNode>(&pixwell_.textureManager());
    waveform_->setZ(3);
    waveform_->setAlpha(0.7f);
    waveform_->setShowStereo(true);
    groupWaveform_->addNode(waveform_);
    stereoDivider_ = editor_panel::addBlank(groupWaveform_, 4, 0x000000, 1, 3);
    // Lies above the waveform and covers it while there is no sample; setSample() and
    // instrChanged() switch it.
    waveformNilBg_ = editor_panel::addNode(groupWaveform_, 5, "padedit_key_black_1", 0);
    waveformNilBg_->setColor(PWColor::colorWithHex(0x222222));
    waveformCover_ = editor_panel::addBlank(groupWaveform_, 5, 0x000000, 1, 0);
    waveformCover_->setOpaque(false);
    waveformCover_->setVisible(false);
    groupWaveform_->sortNodes();

    groupLoopOverlay_ = root->addGroupAtZ(3);
    groupLoopOverlay_->setRenderOffScreenNodes(false);
    loopOverlay_ = std::make_unique<SamplerLoopOverlayView>(pixwell_, groupLoopOverlay_, 1, waveform_);

    groupRuler_ = root->addGroupAtZ(3);
    groupRuler_->setRenderOffScreenNodes(false);
    rulerBg_ = editor_panel::addNode(groupRuler_, 1, "ruler_bg", 0);
    rulerBg_->setOpaque(true);
    waveform_panel::Rulers rulers =
        waveform_panel::addRulers(pixwell_, groupRuler_, waveform_, kRulerInk, gc_.getPoint(kEntryRulerLabels));
    rulerTime_ = std::move(rulers.time);
    rulerTicks_ = std::move(rulers.ticks);
    // The left handle is one z higher than the right one, so it stays on top where the two
    // overlap. Their anchors differ too: the left handle extends to the right of its position, the
    // right handle to the left.
    rulerHandleLeft_ = editor_panel::addNode(groupRuler_, 4, "keyboard_marker_right", 0);
    rulerHandleRight_ = editor_panel::addNode(groupRuler_, 3, "keyboard_marker_left", 2);
    groupRuler_->sortNodes();
}

void SamplerAudioEditorView::buildStrip() {
    groupStrip_ = rootGroup()->addGroupAtZ(10);
    groupStrip_->setAlignment(2); // ends at the right border
    groupStrip_->setPosition({0, 0});
    stripBg_ = editor_panel::addBlank(groupStrip_, 2, 0x000000, 1, 4);
    btnLoop_ = addButton(groupStrip_, 2, {"sampler_btn_loop_0", "sampler_btn_loop_1"}, 6);
    volumeSlider_ = groupStrip_->addSliderAtZ(2);
    PWTextureManager& textures = pixwell_.textureManager();
    volumeSlider_->setAlignment(4);
    volumeSlider_->setIsVertical(true);
    volumeSlider_->addBoard(textures.addTextureNamed("sampler_volume_slider"), textures.addTextureNamed("effect_slider_handle"));
    volumeSlider_->setHandleSize(gc_.getSize(kEntryVolumeHandle));
    volumeSlider_->setBoardSize(gc_.getSize(kEntryVolumeBoard));
    volumeSlider_->setSize(gc_.getSize(kEntryVolume));
    volumeSlider_->setBoardVisible(true);
    volumeSlider_->setHandleVisible(true);
    volumeSlider_->setMinValue(0);
    // The slider works in gain itself, from 0 to kMaxGain, and starts at 1; the model takes a
    // share of kMaxGain instead, which setSample() converts.
    volumeSlider_->setMaxValue(kMaxGain);
    volumeSlider_->setScaleType(PWSlider::kSquare);
    volumeSlider_->setValue(1.0f);
    btnZoomAll_ = addButton(groupStrip_, 2, {"sampler_btn_zoom_0", "sampler_btn_zoom_1"}, 0);
    groupStrip_->sortNodes();
}

void SamplerAudioEditorView::buildEdit() {
    groupEdit_ = rootGroup()->addGroupAtZ(10);
    groupEdit_->setRenderOffScreenNodes(true);
    editBg_ = editor_panel::addBlank(groupEdit_, 1, 0x303030, 1, 0);
    actionList_ = groupEdit_->addListAtZ(2);
    initActionList();
    spinner_ = editor_panel::addNode(groupEdit_, 4, "spinner", 4);
    spinner_->setSize(gc_.getSize(kEntrySpinner));
    spinner_->setVisible(false);
    editDivider_ = editor_panel::addBlank(groupEdit_, 10, 0x000000, 1, 1);
    groupEdit_->sortNodes();
}

// The position in this table matters: setSample() and the selection below address the Select row
// as index 0, so a row put before it would take over that role.
void SamplerAudioEditorView::initActionList() {
    constexpr editor_panel::ActionRow kRows[] = {
        {"sampler_audioeditor_icon_select", "Select"},       {"sampler_audioeditor_icon_trim", "Trim"},
        {"sampler_audioeditor_icon_erase", "Erase"},         {"sampler_audioeditor_icon_reverse", "Reverse"},
        {"sampler_audioeditor_icon_normalize", "Normalize"}, {"sampler_audioeditor_icon_fadein", "Fade in"},
        {"sampler_audioeditor_icon_fadeout", "Fade out"},    {"sampler_audioeditor_icon_save", "Save to Media"},
    };
    const editor_panel::ActionListLayout layout{float(gc_.getSize(kEntryActionRow).height),
                                                float(gc_.getSize(kEntryActionIcon).width),
                                                float(gc_.getPoint(kEntryActionIconAt).x),
                                                gc_.getSize(kEntryActionIconAt),
                                                float(gc_.getSize(kEntryActionText).width),
                                                float(gc_.getPoint(kEntryActionTextAt).x),
                                                gc_.fontMedium()};
    // Icon position and icon size come from the same entry, once read as a point and once as a
    // size.
    editor_panel::setUpActionList(*actionList_, pixwell_.textureManager(), layout, kRows);
    if (const auto first = actionList_->getRowAtIndex(0)) first->setSelected(true);
}

void SamplerAudioEditorView::buildRec() {
    groupRec_ = rootGroup()->addGroupAtZ(10);
    groupRec_->setPosition({0, 0});
    // Stands at the same z as the edit group and over nearly the same area, so only one of the two
    // may be visible; setRecMode() keeps it that way.
    groupRec_->setVisible(false);
    recBg_ = editor_panel::addNode(groupRec_, 1, "sampler_rec_bg", 6);
    recBg_->setOpaque(true);
    recDivider_ = editor_panel::addBlank(groupRec_, 10, 0x000000, 1, 1);
    routingTitleLabel_ = addLabel(groupRec_, 3, gc_.fontBig(), PWLabel::kCentre, 4, 0xADADAD);
    routingTitleLabel_->setText(platform::L("Input Selector"));
    routing_ = std::make_unique<SamplerRouting>(pixwell_, groupRec_, 2, sampler_);
    routing_->setVisible(true);
    btnMonitor_ = addButton(groupRec_, 2, {"sampler_btn_monitor_0", "sampler_btn_monitor_1"}, 4);
    btnTrovary_ = editor_panel::addNode(groupRec_, 2, "sampler_btn_trovary_0", 4);
    groupLevelmeter_ = groupRec_->addGroupAtZ(2);
    levelMeterBg_ = editor_panel::addNode(groupLevelmeter_, 1, "sampler_levelmeter_bg", 0);
    for (size_t i = 0; i < 2; ++i) {
        levelBar_[i] = editor_panel::addNode(groupLevelmeter_, 3, "levelbar", 1);
        // The bars begin empty. layoutRec() gives them only a position and keeps their full size
        // in levelBarSizeMax_.
        levelBar_[i]->setSize({0, 0});
        levelBar_[i]->setOpaque(true);
        clippingLight_[i] = editor_panel::addBlank(groupLevelmeter_, 3, 0xCC0000, 1, 1);
        clippingLight_[i]->setVisible(false);
    }
    groupLevelmeter_->sortNodes();
    groupRec_->sortNodes();
}

void SamplerAudioEditorView::buildButtons() {
    groupButtons_ = rootGroup()->addGroupAtZ(10);
    groupButtons_->setPosition({0, 0});
    btnBg_ = editor_panel::addBlank(groupButtons_, 1, 0x000000, 1, 0);
    btnPlay_ = addButton(groupButtons_, 2, {"sampler_btn_play_0", "sampler_btn_play_1"}, 0);
    btnRewind_ = addButton(groupButtons_, 2, {"sampler_btn_rewind_0", "sampler_btn_rewind_1"}, 0);
    btnForward_ = addButton(groupButtons_, 2, {"sampler_btn_forward_0", "sampler_btn_forward_1"}, 0);
    // Takes the same place as the forward button, two transport widths from the left. The mode
    // methods show one and hide the other.
    btnRec_ = addButton(groupButtons_, 3, {"sampler_btn_record_0", "sampler_btn_record_1", "sampler_btn_record_2"}, 0);
    btnRec_->setVisible(false);
    groupButtons_->sortNodes();
}

void SamplerAudioEditorView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Wraps a plain handler so that the notification's contents are ignored, and keeps the
    // returned observer in observers_. As the handlers capture this, that list must be cleared
    // before the view's members go, which the destructor does.
    const auto on = [&](const char* name, std::function<void()> handler) {
        observers_.push_back(center.observeOnMain(
            name, nullptr, [handler = std::move(handler)](const platform::Notification&) { handler(); }));
    };
    on("samplerInstrChanged", [this] { instrChanged(); });
    on("samplerInstrSaved", [this] { updateUnRedoBtns(); });
    on("samplerViewClosed", [this] { samplerViewClosed(); });
    on("levelMetering", [this] { updateLevels(); });
    on("stopRecording", [this] { stopRecording(); });
    on("samplerRecordingAborted", [this] { samplerRecordingAborted(); });
    on("samplerAudioEditorPlayheadChanged", [this] { updatePlayhead(); });
    on("SNAudioOutputsChanged", [this] { updateBus(); });
    on("samplerInputChanged", [this] { updateStereo(); });
    on("lastTouchedKeyChanged", [this] { updateRecBtn(); });
}

// Layout

void SamplerAudioEditorView::setFrame(const CGRect& frame) {
    // An identical frame is skipped by exact comparison. Calling again with the same frame
    // therefore does not pick up changed layout entries.
    const CGRect current = rootGroup()->frame();
    if (current.origin.x == frame.origin.x && current.origin.y == frame.origin.y &&
        current.size.width == frame.size.width && current.size.height == frame.size.height)
        return;
    // Rendering stays off while the nodes are moved, so that no half-placed layout is drawn. It is
    // turned on again in the last line, so a return added in between would leave it off.
    setAllowRendering(false);
    ViewTemplate::setFrame(frame);
    const double W = frame.size.width, H = frame.size.height;
    // T is the title's height, M the menu bar's, S the side panel's width, R the ruler's height
    // and also the strip's width, E a border's width and B the height of the waveform area. With H
    // 400, T 40 and M 30, B is 400 - 40 - 60 = 300.
    const double T = gc_.getSize(kEntryTitle).height, M = gc_.getSize(kEntryMenu).height;
    const float S = float(gc_.getSize(kEntrySide).width), R = float(gc_.getSize(kEntryRuler).height);
    const float E = float(kBorderShare * W), B = float(H - T - 2 * M);
    const double s = pixwell_.screenScale();
    rootGroup()->setSize({W, H});
    shadow_->setSize({W, gc_.getSize(kEntryShadow).height});
    shadow_->setPosition({0, H - 1});
    bgLeft_->setSize({W / 2, T});
    bgLeft_->setPosition({0, H});
    bgRight_->setSize({W / 2, T});
    // A scale of -1 flips the node about its left anchor, so from position W it extends leftwards:
    // in a view 1000 wide it covers 500 to 1000. The right border below works the same way.
    bgRight_->setScale({-1, 1});
    bgRight_->setPosition({W, H});
    borderLeft_->setSize({E, H - T});
    borderLeft_->setPosition({0, 0});
    borderRight_->setSize({E, H - T});
    borderRight_->setScale({-1, 1});
    borderRight_->setPosition({W, 0});
    closeBtn_->setSize(gc_.getSize(kEntryClose));
    closeBtn_->setPosition({W / 2, H - T / 2});

    groupMenu_->setSize({W, M});
    groupMenu_->setPosition({0, H - T});
    const CGSize we = gc_.getSize(kEntryEditMode), wr = gc_.getSize(kEntryMenuButton);
    btnEditMode_->setPosition({E + 0.03 * we.width, -0.1 * we.height});
    btnRecMode_->setPosition({E + we.width + 0.03 * wr.width, -0.1 * we.height});
    // Both buttons are anchored at their right edge: redo ends at the border and undo one button
    // width before it.
    btnRedo_->setPosition({W - E, -0.1 * we.height});
    btnUndo_->setPosition({W - E - wr.width, -0.1 * we.height});
    sampleNameBg_->setSize(gc_.getSize(kEntrySampleName));
    sampleNameBg_->setPosition({W / 2, 0});
    // Read after the plate has its size and position, since the delete button and the description
    // are placed by shares of it. A plate 300 wide centred at 500 starts at 350, which puts the
    // delete button at 566 and the description at 431.
    const CGRect name = sampleNameBg_->frame();
    btnSampleDelete_->setSize(gc_.getSize(kEntryDelete));
    btnSampleDelete_->setPosition({name.origin.x + 0.72 * name.size.width, M / 2});
    labelSampleNameDesc_->setSize({0.45 * W, 0.8 * M});
    labelSampleNameDesc_->setPosition({name.origin.x + 0.27 * name.size.width, M / 2});
    labelSampleName_->setSize({0.33 * W, M});
    placeSampleNameLabel();

    groupEdit_->setSize({S, B});
    groupEdit_->setPosition({E, R});
    editBg_->setSize({S, B});
    editBg_->setPosition({0, 0});
    actionList_->setSize({S, B});
    actionList_->setPosition({0, 0});
    editDivider_->setSize({gc_.getSize(kEntryDivider).width, B});
    editDivider_->setPosition({S, 0});
    const CGPoint fmt = gc_.getPoint(kEntryFormatLabel);
    formatLabel_->setSize({S, fontSize(gc_.fontSmall())});
    // W - E - R is the left edge of the strip. The label is anchored at its right, so the entry's
    // x is an offset from that edge.
    formatLabel_->setPosition({fmt.x + W - E - R, fmt.y});

    groupRec_->setSize({S, B});
    // Takes its x from the edit button, which therefore has to be placed first.
    groupRec_->setPosition({0.9 * btnEditMode_->position().x, R});
    layoutRec(S, B);

    groupButtons_->setSize({S, R});
    groupButtons_->setPosition({E, 0});
    btnBg_->setSize({S + s, 1.05 * R});
    btnBg_->setPosition({0, 0});
    const double wt = gc_.getSize(kEntryTransport).width;
    btnRewind_->setSize({wt, R});
    btnRewind_->setPosition({0, 0.05 * R});
    btnPlay_->setSize({wt, R});
    btnPlay_->setPosition({wt, 0.05 * R});
    btnForward_->setSize({wt, R});
    btnForward_->setPosition({2 * wt, 0.05 * R});
    btnRec_->setSize({wt, R});
    btnRec_->setPosition({2 * wt, 0.05 * R});

    // What remains between the side panel and the strip: with W 1000, S 150 and R 40, E is 25.4
    // and the waveform gets 1000 - 150 - 50.8 - 40 = 759.2. In a very narrow view the difference
    // would be negative, so it stops at 0.
    const double waveW = std::max(0.0, W - S - 2 * E - R);
    groupRuler_->setSize({waveW, R});
    groupRuler_->setPosition({S + E, B});
    // The nodes are of different classes; the casts to their common base let one list hold them.
    for (PWNodeTemplate* node : {static_cast<PWNodeTemplate*>(rulerBg_), static_cast<PWNodeTemplate*>(rulerTime_.get()),
                                 static_cast<PWNodeTemplate*>(rulerTicks_.get())}) {
        node->setSize(groupRuler_->size());
        node->setPosition({0, 0});
    }
    rulerHandleLeft_->setSize(gc_.getSize(kEntryHandle));
    rulerHandleRight_->setSize(gc_.getSize(kEntryHandle));
    // Tall enough to cross both the waveform and the ruler above it.
    playhead_->setSize({gc_.getSize(kEntryPlayhead).width, R + B});

    groupWaveform_->setSize({waveW, B});
    groupWaveform_->setPosition({S + E, 0.05 * R});
    for (PWNodeTemplate* node :
         {static_cast<PWNodeTemplate*>(waveformBg_), static_cast<PWNodeTemplate*>(waveform_.get()),
          static_cast<PWNodeTemplate*>(waveformCover_), static_cast<PWNodeTemplate*>(waveformNilBg_)}) {
        node->setSize({waveW, B});
        node->setPosition({0, 0});
    }
    recordOverlay_->setSize({waveW, B});
    recordOverlay_->setPosition(groupWaveform_->position());
    const double hw = B;
    // Sized by the waveform area's height: with B 300 it is 60 square, centred 42 from the
    // waveform's left edge and 150 up.
    recordSpinner_->setSize({0.2 * hw, 0.2 * hw});
    recordSpinner_->setPosition({groupWaveform_->position().x + 0.7 * recordSpinner_->size().width, hw / 2});
    stereoDivider_->setSize({waveW, gc_.getSize(kEntryStereoDivider).height});
    stereoDivider_->setPosition({0, hw / 2});
    groupLoopOverlay_->setSize({W - S - 2 * E, B});
    groupLoopOverlay_->setPosition({S + E, 0});
    loopOverlay_->setFrame({{0, 0}, {waveW, hw}}, 100);

    groupStrip_->setSize({R, R + B});
    groupStrip_->setPosition({W - E, 0});
    stripBg_->setSize(groupStrip_->size());
    stripBg_->setPosition({R / 2, (R + B) / 2});
    btnLoop_->setSize({R, R});
    btnLoop_->setPosition({0, R + B});
    // Placed by the board's size, which buildStrip() has already set.
    volumeSlider_->setPosition({R / 2, R + 0.55 * volumeSlider_->boardSize().height});
    btnZoomAll_->setSize({R, R});
    btnZoomAll_->setPosition({0, 0.05 * R});
    labelVolume_->setSize({2 * R, fontSize(gc_.fontSmall())});
    labelVolume_->setPosition({fmt.x + W - E - R, R + B - 2 * R});
    samplerDivider_->setSize({groupRec_->size().width + waveW + R + s, 2 * s});
    samplerDivider_->setPosition({groupRec_->frame().origin.x, -s});
    updateSelectionOverlay();
    setAllowRendering(true);
}

void SamplerAudioEditorView::layoutRec(double S, double B) {
    recBg_->setSize({S, B});
    recBg_->setPosition({0, B});
    recDivider_->setSize({gc_.getSize(kEntryDivider).width, B});
    recDivider_->setPosition({S, 0});
    const double f = fontSize(gc_.fontBig());
    routingTitleLabel_->setSize({S, f});
    routingTitleLabel_->setPosition({S / 2, B - 0.65 * f});
    const CGSize rs = gc_.getSize(kEntryRouting);
    routing_->setFrame({{(S - rs.width) / 2, B - 1.55 * rs.height}, rs});
    // The background hangs from its top left corner at B, so its frame's origin is the bottom edge
    // from which the nodes below are measured.
    const double yr = recBg_->frame().origin.y;
    btnMonitor_->setSize(gc_.getSize(kEntryMonitor));
    btnMonitor_->setPosition({0.8 * S, 0.48 * B + yr});
    btnTrovary_->setSize(gc_.getSize(kEntryMonitor));
    btnTrovary_->setPosition({btnMonitor_->position().x, btnMonitor_->position().y - 1.2 * btnMonitor_->size().height});
    groupLevelmeter_->setSize({0.25 * S, 0.577 * B});
    groupLevelmeter_->setPosition({0.18 * S, 0.06 * B + yr});
    levelMeterBg_->setSize(groupLevelmeter_->size());
    const double w = groupLevelmeter_->size().width, h = groupLevelmeter_->size().height;
    const double s = pixwell_.screenScale();
    // The full size of a level bar. In a meter 50 wide and 173.1 high at a screen scale of 2 it is
    // 19 by 169.1.
    levelBarSizeMax_ = {float((w - 6 * s) * 0.5), float(h - 4)};
    levelBar_[0]->setPosition({w * 0.25 + 2 * s, 2});
    levelBar_[1]->setPosition({w * 0.75 - 2 * s, 2});
    for (size_t i = 0; i < 2; ++i) {
        clippingLight_[i]->setPosition({levelBar_[i]->position().x, h - 4 * s});
        clippingLight_[i]->setSize({levelBarSizeMax_.width, 2});
    }
    const CGPoint meter = groupLevelmeter_->position();
    // In the record group's coordinates: begins at the meter's upper edge and is as high as the
    // monitor button.
    clippingTouchRect_ = {{meter.x + w / 2, meter.y + h}, {w, btnMonitor_->size().height}};
}

// Keeps origin and width and limits the height. With a least height of 200, a screen of 768 and a
// menu bar of 44, the upper limit is 724: a request for 900 gives 724 and one for 100 gives 200.
// On a screen too low for both limits the least height wins; without the inner max, std::clamp
// would get its bounds in the wrong order, which is undefined.
void SamplerAudioEditorView::resizeToHeight(float height) {
    const double low = gc_.getSize(kEntryLeastHeight).height;
    const double high = pixwell_.screenSize().height - gc_.getSize(kEntryMenuBar).height;
    const CGRect f = rootGroup()->frame();
    setFrame({f.origin, {f.size.width, std::clamp(double(height), low, std::max(low, high))}});
}

// With the replacement font the label sits 0.4 of the menu height lower: with M 50 at 15 instead
// of 35. Whether that font is in use can change with the text, so setSample() calls this after
// setText(), and setFrame() after a change of size.
void SamplerAudioEditorView::placeSampleNameLabel() {
    const double M = gc_.getSize(kEntryMenu).height;
    const double W = rootGroup()->size().width;
    labelSampleName_->setPosition({W / 2, 0.7 * M - (labelSampleName_->overrideFontTypeToNice() ? 0.4 * M : 0)});
}

// Showing

void SamplerAudioEditorView::setVisible(bool on) {
    // Hiding lets go of the sample through setSample(nullptr), so whoever shows the view again has
    // to set one.
    setVisibleLoadingPictures(on, shown_,
                              {.loadPictures = [this](bool load) { loadPictures(load); },
                               .shown =
                                   [this] {
                                       // update() returns early while the view is hidden, so
                                       // changes made in the meantime are caught up here.
                                       update();
                                       updateRecBtn();
                                   },
                               .hidden = [this] { setSample(nullptr); }});
}

// The names must match the textures that build() adds with automatic loading turned off.
void SamplerAudioEditorView::loadPictures(bool load) {
    PWTextureManager& textures = pixwell_.textureManager();
    for (const char* name : {"sampler_audioeditor_title", "sampler_sample_name_bg"}) {
        if (load)
            textures.loadTextureNamed(name);
        else
            textures.unloadTextureNamed(name);
    }
}

// The steps depend on their order: the model and the waveform get the sound before the selection,
// update() and the loop overlay are refreshed, since update() reads the model's sound and the
// overlay was built on the waveform. A null sample is valid and empties the editor.
void SamplerAudioEditorView::setSample(std::shared_ptr<Sample> sample) {
    // While work is going on the call is dropped as a whole, including the null sample from
    // hiding, so the sound does not change under that work.
    if (working()) return;
    waveformNilBg_->setVisible(!sample);
    if (const auto first = actionList_->getRowAtIndex(0)) first->setSelected(sample != nullptr);
    actionList_->setFrameChanged(true);
    {
        // Held only for the assignment, so a reader in sample() does not wait for the rest of the
        // update.
        std::lock_guard guard(sampleLock_);
        sample_ = sample;
    }
    // The name and the volume slider follow the range touched on the keyboard, not the argument.
    // With no keyboard or no touched range the name is empty and the slider stands at 1.
    const RangeView* touched = keyboard_ ? keyboard_->touchedRangeView() : nullptr;
    const std::shared_ptr<Sample> shown = touched ? touched->sample() : nullptr;
    labelSampleName_->setText(shown ? shown->name() : std::string());
    placeSampleNameLabel();
    const std::shared_ptr<SNSound> sound = sample ? sample->sound() : nullptr;
    model_->setSound(sound);
    // The model takes the gain as a share of kMaxGain. Without a sample the gain is 1, hence 1 /
    // kMaxGain.
    model_->setGain(sample ? sample->gain() / kMaxGain : 1.0f / kMaxGain);
    waveform_->setSound(sound);
    volumeSlider_->setValue(shown ? shown->gain() : 1.0f);
    // Reads the value back from the slider, so the text shows what the slider holds.
    labelVolume_->setText(TrackTemplate::getStringForVolume(volumeSlider_->value()) + " dB");
    if (sound) {
        char text[48];
        // A rate of 44100 with 16 bits reads "44.1kHz  16bit". Without a sound the text is left
        // alone here and cleared by update().
        std::snprintf(text, sizeof text, "%.1fkHz  %ibit", double(sound->sampleRate()) * 0.001, int(sound->bitRate()));
        formatLabel_->setText(text);
    }
    updateUnRedoBtns();
    resetSelection();
    update();
    // The overlay and its button follow the sound's own sustain setting; with no sound both are
    // off.
    const bool loop = sound && sound->sustainEnabled();
    loopOverlay_->setVisible(loop);
    btnLoop_->setState(loop ? 1 : 0);
    loopOverlay_->updateAll();
}

void SamplerAudioEditorView::update() {
    // Does nothing while the view is not really on screen or a project is loading, so callers need
    // not check that themselves.
    if (!visible() || !rootGroup()->isReallyVisible() || Project::sharedInstance().loading()) return;
    if (const std::shared_ptr<SNSound> sound = model_->sound()) {
        waveform_->setColor(PWColor::colorWithHex(0x000000, 0.7f));
        // The line between the channels is shown for exactly two channels.
        stereoDivider_->setVisible(sound->channels() == 2);
        updateInertia();
    } else {
        formatLabel_->setText("");
        stereoDivider_->setVisible(false);
    }
    updateSnapTicks();
}

// Takes the sound away from the model and the waveform without asking working(), and covers the
// waveform until setSample() brings a sample.
void SamplerAudioEditorView::instrChanged() {
    model_->setSound(nullptr);
    waveform_->setSound(nullptr);
    volumeSlider_->setValue(1.0f);
    waveformNilBg_->setVisible(true);
}

// Modes

void SamplerAudioEditorView::setRecMode(bool rec) {
    // exchange() stores the new mode and returns the old one in a single step, so a repeated call
    // ends here without touching the panels. The buttons are not handled here but by the two
    // methods below.
    if (recMode_.exchange(rec) == rec) return;
    groupEdit_->setVisible(!rec);
    groupRec_->setVisible(rec);
}

// The counterpart of recModeBtnTouched(): a node switched in one has to be switched back in the
// other. The keyboard may be missing, and then only this view changes its mode.
void SamplerAudioEditorView::editModeBtnTouched() {
    setRecMode(false);
    if (keyboard_) keyboard_->setRecMode(false);
    btnEditMode_->setState(1);
    btnRecMode_->setState(0);
    btnRec_->setVisible(false);
    btnForward_->setVisible(true);
}

void SamplerAudioEditorView::recModeBtnTouched() {
    setRecMode(true);
    if (keyboard_) keyboard_->setRecMode(true);
    btnEditMode_->setState(0);
    btnRecMode_->setState(1);
    // Hidden because the record button takes its place.
    btnForward_->setVisible(false);
    btnRec_->setVisible(true);
}

// Works in one direction for the sampler: true also marks it as needing a save, false clears only
// this view's flag and leaves that mark alone. The mark is set first, so a thread that reads the
// flag as true comes after it.
void SamplerAudioEditorView::setSampleEdited(bool edited) {
    if (edited) sampler_.setRequireSaving(true);
    sampleEdited_.store(edited);
}

} // namespace tonaro
