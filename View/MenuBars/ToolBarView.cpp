/*
 * Lays out a row of fifteen tool buttons under the menu bar, greys them out by what is selected
 * and turns taps into edits of the song. A tap goes from touchBegan to the button's action; split,
 * glue, copy, paste, undo and redo then continue through runCommand on a background queue, while
 * the other actions work where they are called. Notifications lead to update, which picks the
 * button states for the MIDI editor, the audio editor or the arrangement. Undo and redo fix their
 * target and their place in the project's history at the tap, and hold rendering back while the
 * song is replaced. Commands keep a bare pointer to the bar, so the destructor waits until none is
 * running.
 */
#include "View/MenuBars/ToolBarView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "Model/Audio/Sequencer.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "View/Common/NoteLayer.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/MidiEffectView.h"
#include "View/Instr/InstrRackView.h"
#include "View/MenuBars/BarArtwork.h"
#include "View/MenuBars/BarHelpers.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupAudioTransposeView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupQuantizeView.h"
#include "View/Popup/PopupSnapView.h"
#include "View/Popup/PopupTimeStretch.h"
#include "View/Popup/PopupTransposeView.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

constexpr uint32_t kLabelColour = 0x9DA7AD;
constexpr uint32_t kLabelOpenColour = 0x012E43;
constexpr uint32_t kHintTextColour = 0x0A394F;
constexpr uint8_t kAlignBottomLeft = 0, kAlignLeftMiddle = 3, kAlignCentre = 4, kAlignTopLeft = 6;
constexpr int32_t kTextLeft = 0, kTextCentre = 1;
constexpr float kDisabledAlpha = 0.5f;
// The pressed quantize button is raised from the buttons' common level 2 to 4, so that it is drawn
// over its neighbours; see updateQuantizeBtnZ.
constexpr uint16_t kQuantizeZ = 2, kQuantizePressedZ = 4;

// Layout: buttons 1.6 H wide, gaps at most 0.3 b, and the hint's lift for two lines.
constexpr double kButtonWidth = 1.6, kMaxGap = 0.3;
// The counts must match the place calls in setFrame: fifteen buttons, eleven small gaps with both
// outer margins included, and four wider gaps between the groups.
constexpr int kButtonCount = 15, kGapCount = 11, kGroupGapCount = 4;
constexpr double kHintLift = 0.45;

// The editor parameter that needs a controller number as well; paste passes that number on for
// this value alone.
constexpr int32_t kControllerParameter = 5;
// Target ids from 101 on carry their track number in the hundreds, so 305 belongs to track 3. Ids
// below 101 are not tied to a track and count as 0; without that bound 100 would come out as track
// 1.
constexpr uint32_t kFirstTrackTargetId = 101, kTargetIdsPerTrack = 100;
// How long loadUndoPoint leaves rendering on after it has put up its message. Shorter, and
// rendering may stop before the message is on screen.
constexpr auto kUndoInfoPause = std::chrono::milliseconds(200);
constexpr float kUndoInfoSeconds = 4.0f, kUndoInfoExponent = 4.0f;

Project& project() {
    return Project::sharedInstance();
}

Song& song() {
    return Project::sharedInstance().song();
}

bool shown(const ViewTemplate* view) {
    return view && view->visible();
}

// The cursor can be negative. It is raised to 0 before the cast, since -10 as an unsigned tick
// would become 4294967286 and lie far behind the song's end.
uint32_t songCursor() {
    return uint32_t(std::max(0, song().cursor()));
}

/** The format with each "%@" replaced by the next argument. */
std::string formatWithStrings(std::string format, std::initializer_list<std::string> args) {
    size_t at = 0;
    for (const std::string& arg : args) {
        // The search goes on behind the text just inserted, so a "%@" inside an argument, such as
        // a project name, stays as it is. "Loading %@ point" with "undo" gives "Loading undo
        // point". Arguments without a placeholder are dropped, and placeholders without an
        // argument stay in the text.
        at = format.find("%@", at);
        if (at == std::string::npos) break;
        format.replace(at, 2, arg);
        at += arg.size();
    }
    return format;
}

} // namespace

// Set while a split runs. It is static, so it holds back a second split from whichever bar it
// comes.
std::atomic<bool> ToolBarView::splitActive{false};

ToolBarView::ToolBarView() : ToolBarView(Pixwell::sharedInstance()) {}

// The order matters: the nodes need the root group, setFrame places both nodes and popups and so
// needs them built, and the observers come last because their handlers use all of these.
ToolBarView::ToolBarView(Pixwell& pixwell)
    : ViewTemplate(pixwell), clipboard_(Clipboard::sharedInstance()),
      historyQueue_(std::make_unique<platform::DispatchQueue>("tool bar history")) {
    clipboard_.setAutoMove(true);
    createRootGroupAtZ(kDepth);
    buildNodes();
    createPopups();
    const GuiConstants& constants = GuiConstants::sharedInstance();
    const platform::CGSize screen = pixwell.screenSize();
    const double menuH = constants.getSize(GuiConstants::kMenuBarHeightEntry).height;
    const double height = constants.getSize(kToolBarHeightEntry).height;
    setVisible(true);
    // The y axis points up, so the bar's lower edge is the screen height less the menu bar's and
    // its own height. With a screen of 768, a menu bar of 28 and a bar of 40 it lies at 700.
    setFrame({{0, screen.height - menuH - height}, {screen.width, height}});
    observeNotifications();
}

ToolBarView::~ToolBarView() {
    // The observers go before the wait: their handlers hold a bare this and must not stay
    // registered for a bar that is being taken down.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    waitForCommands();
}

// The third picture repeats the first, so a disabled button looks like a normal one and is told
// apart only by the alpha that updateAlphas gives it.
PWNode* ToolBarView::addButton(const std::string& baseName) {
    PWNode* node =
        rootGroup()->addNodeAtZ(2, BarArtwork::textures(pixwell_.textureManager(),
                                                        {baseName + "_0", baseName + "_1", baseName + "_0"}));
    node->setAlignment(kAlignBottomLeft);
    return node;
}

// The labels start in the closed colour; the snap and quantize labels change to the open colour
// while their popup is up.
PWLabel* ToolBarView::addLabel(uint16_t z, std::shared_ptr<PWFont> font, uint8_t alignment,
                               int32_t textAlignment) {
    PWLabel* label = rootGroup()->addLabelAtZ(z, std::move(font));
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setColor(PWColor::colorWithHex(kLabelColour));
    label->setMultiline(false);
    label->setAutoLineBreaks(false);
    return label;
}

// Creates the nodes without sizes, which setFrame gives them. The background is at level 1, the
// buttons at 2 and the labels from 3 up, so that text stays above its button.
void ToolBarView::buildNodes() {
    PWTextureManager& textures = pixwell_.textureManager();
    const GuiConstants& constants = GuiConstants::sharedInstance();
    bg_ = rootGroup()->addNodeAtZ(1, BarArtwork::texture(textures, "toolbar_bg"));
    bg_->setAlignment(kAlignBottomLeft);
    bg_->setPosition({0, 0});
    bg_->setOpaque(true);
    btnSelect_ = addButton("btn_select");
    btnSplit_ = addButton("btn_split");
    btnGlue_ = addButton("btn_glue");
    btnErase_ = addButton("btn_erase");
    btnDraw_ = addButton("btn_draw");
    btnMute_ = addButton("btn_mutetool");
    btnUndo_ = addButton("btn_undo");
    btnRedo_ = addButton("btn_redo");
    btnCopy_ = addButton("btn_copy");
    btnPaste_ = addButton("btn_paste");
    btnTranspose_ = addButton("btn_transpose");
    btnQuantize_ = addButton("btn_quantize");
    btnQuantizeEdit_ = addButton("btn_quantizeedit");
    quantizeLabel_ = addLabel(4, constants.fontMedium(), kAlignLeftMiddle, kTextLeft);
    // Stands here until updateQuantization first asks the quantize popup for its grid.
    quantizeLabel_->setText("1/16");
    autoQLabel_ = addLabel(5, constants.fontTiny(), kAlignCentre, kTextCentre);
    autoQLabel_->setText(platform::L("AutoQ"));
    btnSnap_ = rootGroup()->addNodeAtZ(2, BarArtwork::textures(textures, {"btn_snap_off_0", "btn_snap_off_1",
                                                                          "btn_snap_on_0", "btn_snap_on_1"}));
    btnSnap_->setAlignment(kAlignBottomLeft);
    snapLabel_ = addLabel(3, constants.fontTiny(), kAlignCentre, kTextCentre);
    snapLabel_->setText("1/8");
    btnStretch_ = rootGroup()->addNodeAtZ(
        2, BarArtwork::textures(textures, {"btn_stretch_0", "btn_stretch_1", "btn_stretch_2"}));
    btnStretch_->setAlignment(kAlignBottomLeft);

    // The undo hint lives in a layer of its own and not in the bar's root group, as it hangs below
    // the bar and is placed in screen coordinates.
    notes_ = std::make_unique<NoteLayer>(pixwell_);
    groupUndoInfo_ = notes_->rootGroup()->addGroupAtZ(1);
    groupUndoInfo_->setAlignment(kAlignBottomLeft);
    groupUndoInfo_->setVisible(false);
    undoInfoBg_ = groupUndoInfo_->addNodeAtZ(1, BarArtwork::texture(textures, "keyboard_warning"));
    undoInfoBg_->setAlignment(kAlignBottomLeft);
    undoInfoBg_->setAlpha(1.0f);
    undoInfoLabel_ = groupUndoInfo_->addLabelAtZ(2, GuiConstants::sharedInstance().fontSmall());
    undoInfoLabel_->setAlignment(kAlignTopLeft);
    undoInfoLabel_->setTextAlignment(kTextLeft);
    undoInfoLabel_->setColor(PWColor::colorWithHex(kHintTextColour));
    undoInfoLabel_->setMultiline(true);
    undoInfoLabel_->setAutoLineBreaks(true);
    // Two lines are the most the hint takes; showUndoInfoText moves the label when the second one
    // is used.
    undoInfoLabel_->setAutoLineBreakLimit(2);
}

// The popups are made once and reused. Their regions and settings are loaded just before they are
// shown or applied, so what they hold in between may be stale.
void ToolBarView::createPopups() {
    transposePopup_ = std::make_shared<PopupTransposeView>(project());
    transposePopup_->setHasOkBtn(true);
    audioTransposePopup_ = std::make_shared<PopupAudioTransposeView>();
    quantizePopup_ = std::make_shared<PopupQuantizeView>(project());
    snapPopup_ = std::make_shared<PopupSnapView>(project());
    timeStretchPopup_ = std::make_shared<PopupTimeStretch>();
    timeStretchPopup_->setTrackList(trackList_);
}

void ToolBarView::observeNotifications() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Registers a handler without arguments for one notification name. The bar is the observer's
    // key, by which the destructor removes all of them in one call.
    auto on = [&](const char* name, void (ToolBarView::*handler)()) {
        center.addMainObserver(this, name, nullptr,
                               [this, handler](const platform::Notification&) { (this->*handler)(); });
    };
    for (const char* name :
         {"toggleMidiEditor", "toggleAudioEditor", "trackListModeChanged", "midiEditorModeChanged",
          "audioEditorModeChanged", "automationEditorSelectionChanged", "regionSelected", "regionsDeleted",
          "trackListChanged", "undoCursorChanged", "closePopupOnTop", "snapGridChanged"})
        on(name, &ToolBarView::update);
    on("quantizationChanged", &ToolBarView::updateQuantization);
    // Lets other views start the same quantize as a tap on the button, with its flash and its undo
    // step.
    on("quantize", &ToolBarView::quantizeBtnTouched);
    on("switchOffManualStretch", &ToolBarView::switchOffManualStretch);
    on("closeTimeStretch", &ToolBarView::closeTimeStretchPopup);
    on("resetToolbarDrawAndSelectModes", &ToolBarView::quitDrawAndSelectModes);
}

// The time stretch popup keeps its own pointer to the track list, so both must change together.
// The view may be null; the bar tests for that before each use.
void ToolBarView::setTrackList(TrackListView* view) {
    trackList_ = view;
    timeStretchPopup_->setTrackList(view);
}

// Layout

void ToolBarView::setFrame(const platform::CGRect& frame) {
    // Nothing is laid out again for an unchanged frame. A change of the layout values alone
    // therefore has no effect until the frame changes too.
    if (rootGroup()->frame() == frame) return;
    ViewTemplate::setFrame(frame);
    bg_->setSize(frame.size);
    const double W = bg_->size().width, H = bg_->size().height;
    const double b = kButtonWidth * H;
    // F is the width left over by the buttons. If it is at most two buttons wide, the small gaps
    // are dropped and all of it goes to the four group gaps: W = 1024 and H = 40 give b = 64, F =
    // 64, g = 0 and q = 16.
    double g = 0, F = W - kButtonCount * b;
    if (2 * b < F) {
        // On a wider bar the small gaps take their part first. W = 1366 and H = 40 give b = 64 and
        // F = 406, so g is the smaller of 22.6 and 19.2; then F = 406 - 211.2 = 194.8 is left and
        // q = 48.7. Eleven gaps of F / 18 use less than F, so the rest stays positive.
        g = std::min(F / 18, kMaxGap * b);
        F = W - kButtonCount * b - kGapCount * g;
    }
    const double q = F / kGroupGapCount;
    // The row starts one small gap from the left edge, and as the eleventh gap is not used by any
    // step it remains as the right margin.
    double x = g;
    // Moves on by the step and puts the button there. The step holds the width of the button
    // before, so the calls must stay in the order from left to right.
    auto place = [&](PWNode* button, double step) {
        x += step;
        button->setSize({b, H});
        button->setPosition({x, 0});
    };
    place(btnSelect_, 0);
    for (PWNode* tool : {btnSplit_, btnGlue_, btnErase_, btnDraw_, btnMute_})
        place(tool, b + g);
    place(btnUndo_, b + q);
    place(btnRedo_, b + g);
    place(btnCopy_, b + q);
    place(btnPaste_, b + g);
    place(btnTranspose_, b + q);
    place(btnQuantize_, b + g);
    // A step of b without a gap joins the edit button to the quantize button, as the two belong
    // together.
    place(btnQuantizeEdit_, b);
    place(btnSnap_, b + q);
    place(btnStretch_, b + g);
    placeLabelsAndPopups(b, H);
}

// Reads the buttons' frames, so it must run after they have been placed. With b = 64 and H = 40
// the quantize label starts 16 to the right and 20.8 above the edit button's corner.
void ToolBarView::placeLabelsAndPopups(double b, double H) {
    const platform::CGPoint edit = btnQuantizeEdit_->position(), snap = btnSnap_->position();
    quantizeLabel_->setSize({b, bar::fontSize(quantizeLabel_)});
    quantizeLabel_->setPosition({edit.x + 0.25 * b, edit.y + 0.52 * H});
    autoQLabel_->setSize({b, bar::fontSize(autoQLabel_)});
    autoQLabel_->setPosition({edit.x + 0.53 * b, edit.y + 0.19 * H});
    snapLabel_->setSize({b, bar::fontSize(snapLabel_)});
    snapLabel_->setPosition({snap.x + 0.5 * b, snap.y + 0.19 * H});

    // The snap popup gets the button's frame on the screen in addition to the x of its centre,
    // which is all the other popups need here.
    snapPopup_->setToolbarSnapBtnRect(btnSnap_->getAbsoluteFrame());
    auto centreX = [](PWNode* button) { return button->frame().origin.x + button->frame().size.width / 2; };
    transposePopup_->setX(centreX(btnTranspose_));
    audioTransposePopup_->setX(centreX(btnTranspose_));
    quantizePopup_->setX(centreX(btnQuantizeEdit_));
    snapPopup_->setX(centreX(btnSnap_));

    const GuiConstants& constants = GuiConstants::sharedInstance();
    const platform::CGSize hint = constants.getSize(kUndoInfoSizeEntry);
    groupUndoInfo_->setSize(hint);
    undoInfoBg_->setSize(hint);
    undoInfoBg_->setPosition({0, 0});
    undoInfoLabel_->setSize({0.8 * hint.width, bar::fontSize(undoInfoLabel_)});
    undoInfoLabel_->setPosition(constants.getPoint(kUndoInfoLabelEntry));
}

// Context and states

ToolBarView::Context ToolBarView::context() const {
    if (shown(midiEditor_)) return Context::MidiEditor;
    if (shown(audioEditor_)) return Context::AudioEditor;
    return Context::Arrange;
}

// Null unless the MIDI editor is visible. Copy, paste and the popups use this to tell edits of one
// region's content from edits of whole regions.
std::shared_ptr<MidiRegion> ToolBarView::editedRegion() const {
    return shown(midiEditor_) ? midiEditor_->region() : nullptr;
}

// What can be erased depends on the editor's mode: events in parameter mode, notes otherwise. A
// selection of the other kind does not count.
bool ToolBarView::isEditedRegionSelectionErasable() const {
    const std::shared_ptr<MidiRegion> region = editedRegion();
    if (!region) return false;
    return midiEditor_->paramMode() ? region->areEventsSelected() : region->areNotesSelected();
}

bool ToolBarView::isPopupShown(const std::shared_ptr<PopupView>& popup) const {
    return PopupController::sharedInstance().isShown(popup);
}

void ToolBarView::showBehind(const std::shared_ptr<PopupView>& popup) {
    PopupController::sharedInstance().showPopup(popup, false);
}

// Brings the whole bar in line with the current selection, editor and popups. The context's states
// come first and updateAlphas last, because the alpha is derived from the final state of each
// button.
void ToolBarView::update() {
    // While a project loads, the song may be half built, so the states are left as they are.
    if (project().loading()) return;
    const SongRegionEditor regions(song());
    const bool allSelectedAudio = regions.areRegionsSelected() && regions.areAllRegionsSelectedAudio();
    switch (context()) {
    case Context::MidiEditor:
        updateMidiEditorStates();
        break;
    case Context::AudioEditor:
        updateAudioEditorStates();
        break;
    case Context::Arrange:
        updateArrangeStates();
        break;
    }
    updateSnap();
    updateStretch(allSelectedAudio);
    // Takes back the open look that quantizeEditBtnTouched gave to the button and its two labels,
    // for instance after the popup has closed.
    btnQuantizeEdit_->setState(kNormal);
    autoQLabel_->setColor(PWColor::colorWithHex(kLabelColour));
    quantizeLabel_->setColor(PWColor::colorWithHex(kLabelColour));
    updateQuantizeBtnZ();
    updateQuantization();
    if (isPopupShown(timeStretchPopup_)) {
        if (allSelectedAudio) {
            loadTimeStretchPopup();
        } else {
            // The selection no longer fits the open popup. stretchBtnTouched closes it but leaves
            // the button normal, so the button is disabled afterwards; the other order would leave
            // it enabled.
            stretchBtnTouched();
            btnStretch_->setState(kDisabled);
        }
    }
    updateAlphas();
}

namespace {

uint16_t usable(bool on) {
    return on ? ToolBarView::kNormal : ToolBarView::kDisabled;
}

} // namespace

// States for the arrangement, taken from the selected regions. An active select or draw mode shows
// as active even if its condition, a track or a MIDI track in the song, does not hold.
void ToolBarView::updateArrangeStates() {
    const Song& s = song();
    const SongRegionEditor regions(song());
    const bool selected = regions.areRegionsSelected();
    const bool midiSelected = regions.areMidiRegionsSelected();
    const bool allAudio = selected && regions.areAllRegionsSelectedAudio();
    const bool selectMode = trackList_ && trackList_->selectMode();
    const bool drawMode = trackList_ && trackList_->drawMode();
    btnSelect_->setState(selectMode ? kActive : usable(s.getTrackCount() > 0));
    btnSplit_->setState(usable(selected));
    // Gluing needs neighbours: selected MIDI regions that are not adjacent leave the button
    // disabled.
    btnGlue_->setState(usable(midiSelected && regions.areAdjacentMidiRegionsSelected()));
    btnErase_->setState(usable(selected));
    btnDraw_->setState(drawMode ? kActive : usable(s.getMidiTrackCount() > 0));
    btnMute_->setState(selected ? (regions.areSelectedRegionsMute() ? kActive : kNormal) : kDisabled);
    // With the automation editor open, copy and paste mean automation points. Pasting then needs
    // clipboard content of the same automation type as the one shown.
    if (shown(automationEditor_)) {
        btnCopy_->setState(usable(automationEditor_->arePointsSelected()));
        btnPaste_->setState(usable(clipboard_.containsAutomationType(uint32_t(automationEditor_->type()))));
    } else {
        btnCopy_->setState(usable(selected));
        btnPaste_->setState(usable(clipboard_.containsRegions()));
    }
    UndoManager& undo = project().undoManager();
    btnUndo_->setState(usable(undo.hasUndo()));
    // Redo is blocked during a recording, undo is not: undoRedoBtnWrapper stops the take first and
    // then undoes.
    btnRedo_->setState(Sequencer::sharedInstance().recording() ? kDisabled : usable(undo.hasRedo()));
    btnTranspose_->setState(usable(allAudio || midiSelected));
    // An active state is kept, so that an update during the flash after a tap does not cut the
    // flash short; the timer in quantizeBtnTouched ends it. Without selected MIDI regions the
    // button is disabled at once.
    if (!midiSelected)
        btnQuantize_->setState(kDisabled);
    else if (btnQuantize_->state() != kActive)
        btnQuantize_->setState(kNormal);
}

// Select and draw are opposites here: exactly one of them is active, following the editor's draw
// mode. In the arrangement both can be off.
void ToolBarView::updateMidiEditorStates() {
    const bool drawMode = midiEditor_->drawMode();
    btnSelect_->setState(drawMode ? kNormal : kActive);
    btnSplit_->setState(kNormal);
    btnGlue_->setState(kDisabled);
    btnErase_->setState(usable(isEditedRegionSelectionErasable()));
    btnDraw_->setState(drawMode ? kActive : kNormal);
    btnMute_->setState(kDisabled);
    btnCopy_->setState(kNormal);
    // Notes on the clipboard enable paste at once. Events need parameter mode and the same
    // parameter as the one they were copied from.
    if (clipboard_.containsNotes())
        btnPaste_->setState(kNormal);
    else if (clipboard_.containsEvents() && midiEditor_->paramMode())
        btnPaste_->setState(usable(midiEditor_->parameter() == clipboard_.eventType()));
    else
        btnPaste_->setState(kDisabled);
    UndoManager& undo = project().undoManager();
    btnUndo_->setState(usable(undo.hasUndo()));
    btnRedo_->setState(usable(undo.hasRedo()));
    btnTranspose_->setState(kNormal);
    btnQuantize_->setState(kNormal);
}

// Only split, undo, redo, snap and stretch can be enabled here. Undo and redo ask the audio
// editor's own history and not the project's.
void ToolBarView::updateAudioEditorStates() {
    const bool selected = SongRegionEditor(song()).areRegionsSelected();
    for (PWNode* off :
         {btnSelect_, btnGlue_, btnErase_, btnDraw_, btnMute_, btnCopy_, btnPaste_, btnTranspose_})
        off->setState(kDisabled);
    btnSplit_->setState(usable(selected));
    AudioUndoManager& undo = audioEditor_->undoManager();
    btnUndo_->setState(usable(undo.hasUndo()));
    btnRedo_->setState(usable(undo.hasRedo()));
    if (btnQuantize_->state() != kActive) btnQuantize_->setState(kDisabled);
}

// The state is a sum, so that the button shows both facts at once: kActive for the open popup and
// kSnapOn for a grid that is on. Four combinations result, one for each of its four textures.
void ToolBarView::updateSnap() {
    const Project& p = project();
    const uint16_t ticks = p.snapTicks();
    const bool open = isPopupShown(snapPopup_);
    btnSnap_->setState(uint16_t((open ? kActive : 0) + (ticks != 0 ? kSnapOn : 0)));
    std::string text;
    if (ticks == 0) {
        text = platform::L("OFF");
    } else if (ticks == song().ticksPerBar()) {
        text = platform::L("BARS");
    } else {
        const uint8_t tuplet = p.snapTuplet();
        text = "1/" + std::to_string(4 * song().ticksPerBeat() / ticks) +
               (tuplet == 3 ? "T" : (tuplet == 2 ? "D" : ""));
    }
    snapLabel_->setText(text);
    snapLabel_->setColor(PWColor::colorWithHex(open ? kLabelOpenColour : kLabelColour));
}

void ToolBarView::updateStretch(bool allSelectedAudio) {
    btnStretch_->setState(isPopupShown(timeStretchPopup_) ? kActive : usable(allSelectedAudio));
}

// The quantize edit and snap buttons are left out because they are not given the disabled state.
void ToolBarView::updateAlphas() {
    for (PWNode* button : {btnSelect_, btnSplit_, btnGlue_, btnErase_, btnDraw_, btnMute_, btnCopy_,
                           btnPaste_, btnUndo_, btnRedo_, btnTranspose_, btnQuantize_, btnStretch_})
        button->setAlpha(button->state() == kDisabled ? kDisabledAlpha : 1.0f);
}

// The quantize popup holds the grid and the AutoQ setting, so the labels are read from it even
// while it is closed.
void ToolBarView::updateQuantization() {
    quantizeLabel_->setText(quantizePopup_->getGridString());
    autoQLabel_->setVisible(quantizePopup_->getAutoQuantize());
}

// Must follow each change of the quantize button's state. Sorting the group is asked for only if
// the level really changes; without it the new level would not affect the drawing order.
void ToolBarView::updateQuantizeBtnZ() {
    const uint16_t z = btnQuantize_->state() == kActive ? kQuantizePressedZ : kQuantizeZ;
    if (z == btnQuantize_->z()) return;
    btnQuantize_->setZ(z);
    rootGroup()->setRequireSorting(true);
}

void ToolBarView::switchOffManualStretch() {
    project().setManualStretch(false);
    timeStretchPopup_->setManStretch(false);
}

// Switches the track list back to neither drawing nor selecting, but only in the arrangement: with
// an editor open its modes stay as they are. It can be called from a command's queue as well as
// from the main thread.
void ToolBarView::quitDrawAndSelectModes() {
    // A command on its queue asks for it: the track list changes on the main thread.
    if (handedToMain(*this, [this] { quitDrawAndSelectModes(); })) return;
    if (shown(midiEditor_) || shown(audioEditor_) || !trackList_) return;
    trackList_->setDrawMode(false);
    trackList_->setSelectMode(false);
}

// Shows the button pressed for a moment by overriding its state, so the state that update gives it
// is not lost. Callable from a command's queue.
void ToolBarView::flash(PWNode* button) {
    onMainThread(*this, [button] { button->overrideState(kActive, kFlashSeconds); });
}

bool ToolBarView::refusedWhileRebuilding() const {
    return EditRefusalWhileRebuilding().refused();
}

// Runs the command away from the main thread, on the given queue or on a global one if that is
// null. Commands on the global queue may overlap; those on the same given queue are meant to keep
// their order.
void ToolBarView::runCommand(std::function<void()> command, platform::DispatchQueue* queue) {
    {
        std::lock_guard guard(commandsLock_);
        // Counted before the block is queued and not when it starts, so that waitForCommands also
        // waits for commands that have not begun.
        ++commandsRunning_;
    }
    (queue ? *queue : platform::DispatchQueue::global(platform::QueuePriority::Default))
        .async([this, command = std::move(command)] {
            command();
            std::lock_guard guard(commandsLock_);
            --commandsRunning_;
            // Notified with the lock still held: the waiting destructor can go on only once the
            // lock is free, so it cannot destroy the condition variable in the middle of this
            // call.
            commandsDone_.notify_all();
        });
}

// Must not be called from within a command, as the command would then wait for its own end.
void ToolBarView::waitForCommands() {
    std::unique_lock lock(commandsLock_);
    commandsDone_.wait(lock, [this] { return commandsRunning_ == 0; });
}

// Tools

void ToolBarView::selectBtnTouched() {
    if (shown(midiEditor_)) {
        midiEditor_->setDrawMode(false);
        if (trackList_) trackList_->setDrawMode(false);
    } else if (trackList_) {
        trackList_->setSelectMode(!trackList_->selectMode());
    }
}

void ToolBarView::drawBtnTouched() {
    if (shown(midiEditor_)) {
        midiEditor_->setDrawMode(!midiEditor_->drawMode());
        // The track list follows the editor, so both agree on the draw mode when the editor is
        // closed.
        if (trackList_) trackList_->setDrawMode(midiEditor_->drawMode());
    } else if (trackList_) {
        trackList_->setDrawMode(!trackList_->drawMode());
    }
}

// Edit commands

void ToolBarView::splitBtnTouched() {
    if (refusedWhileRebuilding()) return;
    runCommand([this] { split(); });
}

// False means only that another split was running; true does not say that anything was cut. The
// audio editor is asked first, then selected notes in the edited region, then the selected
// regions. With the MIDI editor open and no note selected, the regions are therefore split.
bool ToolBarView::split() {
    if (splitActive.exchange(true)) return false; // another split runs
    PWThread& render = pixwell_.renderThread();
    // The renderer must not read tracks and regions while they are being cut apart.
    render.setAllowRendering(false);
    quitDrawAndSelectModes();
    const std::shared_ptr<MidiRegion> region = editedRegion();
    if (shown(audioEditor_)) {
        audioEditor_->splitBtnTouched();
        flash(btnSplit_);
    } else if (region && region->areNotesSelected()) {
        if (region->splitSelectedNotesAt(songCursor()) > 0) {
            flash(btnSplit_);
            // The track plays from events worked out from its notes, so these are calculated anew
            // after the notes have changed.
            if (auto track = song().getTrackOfRegion(region.get())) track->calculateEventsAndNotify(true);
        }
    } else if (SongRegionEditor(song()).splitSelectedRegionsAt(songCursor()) > 0) {
        flash(btnSplit_);
    }
    project().saveInBackgroundWithUndoType(kUndoTypeSplit, 0);
    // Rendering comes back before the flag is cleared. The other way round, a new split could
    // switch rendering off and have it switched on again by this one.
    render.setAllowRendering(true);
    splitActive.store(false);
    return true;
}

void ToolBarView::glueBtnTouched() {
    if (shown(midiEditor_) || shown(audioEditor_)) return;
    if (refusedWhileRebuilding()) return;
    runCommand([this] { glue(); });
}

// Runs on a command's queue with rendering off, since gluing replaces several regions by fewer
// ones.
void ToolBarView::glue() {
    PWThread& render = pixwell_.renderThread();
    render.setAllowRendering(false);
    quitDrawAndSelectModes();
    if (SongRegionEditor(song()).glueSelectedMidiRegions() > 0) flash(btnGlue_);
    project().saveInBackgroundWithUndoType(kUndoTypeGlue, 0);
    render.setAllowRendering(true);
}

// Erases where it is called, without a command. Outside the MIDI editor whole regions go; inside
// it, the selected notes or events, depending on the editor's mode.
void ToolBarView::eraseBtnTouched() {
    if (refusedWhileRebuilding()) return;
    quitDrawAndSelectModes();
    if (!shown(midiEditor_)) {
        SongRegionEditor regions(song());
        if (!regions.areRegionsSelected()) return;
        regions.deleteRegions(regions.getSelectedRegions());
        flash(btnErase_);
        project().saveInBackgroundWithUndoType(kUndoTypeErase, 0);
    } else if (isEditedRegionSelectionErasable()) {
        midiEditor_->eraseSelectionAnimated(true);
        // The selection is gone with its notes, so the buttons are brought up to date at once.
        update();
        flash(btnErase_);
    }
}

void ToolBarView::muteBtnTouched() {
    if (shown(midiEditor_)) return;
    if (refusedWhileRebuilding()) return;
    SongRegionEditor regions(song());
    // One mute state goes to all selected regions: the opposite of what areSelectedRegionsMute
    // reports for them together.
    regions.setSelectedRegionsMute(!regions.areSelectedRegionsMute());
    quitDrawAndSelectModes();
    project().saveInBackgroundWithUndoType(kUndoTypeMute, 0);
}

void ToolBarView::copyBtnTouched() {
    runCommand([this] { copy(); });
    quitDrawAndSelectModes();
    flash(btnCopy_);
}

namespace {

/** Disables undo and redo while it lives and gives them back their states after, on the main
    thread in that order (at once there; from a command's queue, queued). */
class HistoryButtonsPause {
public:
    HistoryButtonsPause(const ViewTemplate& bar, PWNode* undo, PWNode* redo)
        : bar_(bar), undo_(undo), redo_(redo), undoState_(undo->state()), redoState_(redo->state()) {
        // Runs after the members are initialised, so the states to give back have been read before
        // both buttons are disabled. Reading them later would give back the disabled state.
        setStates(ToolBarView::kDisabled, ToolBarView::kDisabled);
    }
    ~HistoryButtonsPause() { setStates(undoState_, redoState_); }
    HistoryButtonsPause(const HistoryButtonsPause&) = delete;
    HistoryButtonsPause& operator=(const HistoryButtonsPause&) = delete;

private:
    void setStates(uint16_t undo, uint16_t redo) const {
        // The nodes and states are captured as copies because the block may run after this object
        // has gone, as it does for the call from the destructor.
        onMainThread(bar_, [u = undo_, r = redo_, undo, redo] {
            u->setState(undo);
            r->setState(redo);
        });
    }
    const ViewTemplate& bar_;
    PWNode* undo_;
    PWNode* redo_;
    uint16_t undoState_, redoState_;
};

} // namespace

void ToolBarView::copy() {
    {
        // The inner block ends the pause before update is queued. The old undo and redo states are
        // thus given back first and update has the last word; in the other order they would
        // overwrite what it found.
        const HistoryButtonsPause pause(*this, btnUndo_, btnRedo_);
        if (const std::shared_ptr<MidiRegion> region = editedRegion()) {
            // In parameter mode selected events have priority; without any, selected notes are
            // copied, as in the normal mode. With nothing selected the clipboard is left alone.
            if (midiEditor_->paramMode() && region->areEventsSelected())
                clipboard_.copyEvents(region->getSelectedEvents());
            else if (region->areNotesSelected())
                clipboard_.copyNotes(region->getSelectedNotes());
        } else if (shown(automationEditor_)) {
            clipboard_.copyAutomationType(uint32_t(automationEditor_->type()), automationEditor_->targetId());
        } else if (!shown(audioEditor_)) {
            clipboard_.copySelectedRegions();
        }
    }
    afterOnMain(0, [this] { update(); });
}

void ToolBarView::pasteBtnTouched() {
    if (refusedWhileRebuilding()) return;
    runCommand([this] { paste(); });
    quitDrawAndSelectModes();
    flash(btnPaste_);
}

// Pastes at the song cursor, moved onto the snap grid. The target is chosen as in copy: the edited
// region, the automation lane or the selected track. The pause lasts until the end, so undo and
// redo stay disabled while the song changes.
void ToolBarView::paste() {
    const HistoryButtonsPause pause(*this, btnUndo_, btnRedo_);
    Project& p = project();
    Song& s = song();
    const uint16_t snapTicks = p.snapTicks();
    uint32_t tick =
        MidiNote::quantizeTick(songCursor(), s.getSnapQuantParamsForTicks(snapTicks, p.snapTuplet()));
    // The clipboard gets the grid as a division of the whole note: at 480 ticks per beat and 240
    // snap ticks this is 1920 / 240 = 8. Zero stands for no grid and also avoids a division by
    // zero.
    clipboard_.setAutoMoveQuantGrid(snapTicks != 0 ? uint8_t(4 * s.ticksPerBeat() / snapTicks) : 0);
    if (const std::shared_ptr<MidiRegion> region = editedRegion()) {
        // Content pasted into a region starts within it, both ends included. For a region at 1920
        // with a length of 1920, a cursor at 5000 becomes 3840 and one at 100 becomes 1920.
        tick = std::clamp(tick, region->pos(), region->pos() + region->length());
        if (midiEditor_->paramMode() && clipboard_.containsEvents()) {
            const int32_t parameter = midiEditor_->parameter();
            clipboard_.pasteEventsToRegion(*region, tick, parameter,
                                           parameter == kControllerParameter ? midiEditor_->parameterCC()
                                                                             : Clipboard::kKeepController);
        } else if (!midiEditor_->paramMode() && clipboard_.containsNotes()) {
            clipboard_.pasteNotesToRegion(*region, tick);
        }
    } else if (shown(automationEditor_)) {
        clipboard_.pasteAutomationType(uint32_t(automationEditor_->type()), automationEditor_->targetId(),
                                       tick);
    } else if (!shown(audioEditor_)) {
        const std::shared_ptr<TrackTemplate> track = s.selectedTrack();
        // Without a selected track, the regions are pasted from track number 0 on.
        clipboard_.pasteRegionsAtTrack(track ? track->trackNumber() : 0, tick);
        // Pasted behind a region or onto a new track, the block may lie out of sight.
        if (trackList_) trackList_->showFirstSelectedRegion();
    }
    p.saveInBackgroundWithUndoType(kUndoTypePaste, 0);
}

// Undo and redo

void ToolBarView::undoBtnTouched() {
    undoRedoBtnWrapper(true);
}

void ToolBarView::redoBtnTouched() {
    undoRedoBtnWrapper(false);
}

// Runs at the tap and settles what the command may need to know: which history moves, for which
// project and in which turn. undoRedo works with these values later, possibly after a wait behind
// other commands.
void ToolBarView::undoRedoBtnWrapper(bool undo) {
    Sequencer& sequencer = Sequencer::sharedInstance();
    // Decided here, once: the command does what the tap meant, whatever opens or closes meanwhile.
    HistoryChoice choice;
    choice.editor = shown(audioEditor_);
    // Both flags can be set: in the audio editor, an edit that was also stored as a project step
    // moves both histories. If the editor's next edit is its own, only editor is set, and neither
    // a turn nor the refusal of other edits is needed.
    choice.project = !choice.editor || audioEditor_->audioEditor().nextEditIsProjectStep(undo);
    // A redo during a recording is dropped without touching the take.
    if (!choice.editor && sequencer.recording() && !undo) return;
    // From the tap on the views refuse their edits when the project's history moves: its command
    // replaces the song they would change. The audio editor's edits queue behind its undo.
    auto asked = choice.project ? std::make_shared<Project::UndoRedoAsked>(project()) : nullptr;
    if (!choice.editor && sequencer.recording()) {
        // Stopping ends the recording; the undo waits for its step (none when the take kept nothing).
        sequencer.setPlaying(false);
    }
    // The audio editor's undo takes its turn among the editor's edits, the project's among the
    // project's undos and redos, each in the order of the taps and for the project shown now.
    // The project's takes its place in the history at the tap: an import or any other change of
    // the history asked for during the command's pause comes after it.
    const uint64_t openedProject = project().projectsOpened();
    // Taken on the tapping thread so that taps keep their order. Turn and token are shared
    // pointers because the command is stored in a std::function, whose captures must be copyable.
    std::shared_ptr<HistoryTurns::Turn> turn = choice.project ? project().takeHistoryTurn() : nullptr;
    runCommand(
        [this, undo, choice, openedProject, turn = std::move(turn), asked = std::move(asked)]() mutable {
            undoRedo(undo, choice, openedProject, std::move(turn));
            asked.reset(); // before the command counts as ended
        },
        choice.editor ? &audioEditor_->actionQueue() : historyQueue_.get());
}

// Carries out one undo or redo on a background queue. The checks run in a fixed order: earlier
// turns first, then whether the project is still the same, then the flag that admits one undo or
// redo at a time. A refusal is told in a popup and changes nothing.
void ToolBarView::undoRedo(bool undo, HistoryChoice choice, uint64_t openedProject,
                           std::shared_ptr<HistoryTurns::Turn> turn) {
    Project& p = project();
    // The changes asked for before the tap land first; none after it until this one has run.
    if (turn) turn->waitForEarlierTurns();
    if (choice.project && openedProject != p.projectsOpened()) {
        std::fprintf(stderr, "%s dropped: it was asked for a project that is no longer open\n",
                     undo ? "undo" : "redo");
        showNotMadePopup(undo,
                         platform::L("Another project was opened before it could run. Nothing was changed."));
        return;
    }
    // Tests and sets in one step. From here on the function must reach setUndoRedoActive(false) at
    // its end, since a flag left set would refuse all later undos and redos; the returns above
    // come before it is taken.
    if (!p.trySetUndoRedoActive()) {
        showNotMadePopup(undo, platform::L("Another undo or redo was still running. Please try again."));
        return;
    }
    quitDrawAndSelectModes();
    (undo ? btnUndo_ : btnRedo_)->setState(kActive);
    if (choice.editor) {
        // The editor's step as its edits queued before the tap left it: one of them made a new step.
        const bool projectStep = choice.project && audioEditor_->audioEditor().nextEditIsProjectStep(undo);
        undo ? audioEditor_->undo() : audioEditor_->redo();
        if (projectStep) moveProjectHistoryWithTheEditor(undo, openedProject, std::move(turn));
    } else {
        // A change made in an open plug-in view becomes a step first, so that this undo takes back
        // that change and not the one before it.
        if (undo) saveHostedUnitChanges();
        p.keepRefusedSteps(); // the note names the step this one takes
        const UndoManager& history = p.undoManager();
        if (!(undo ? history.hasUndo() : history.hasRedo())) {
            // A tap beyond the history's end, e.g. one more than the steps while the first ran.
            std::fprintf(stderr, "%s not made: nothing left in the history\n", undo ? "undo" : "redo");
            onMainThread(*this, [this, undo] {
                showUndoInfoText(undo, platform::L(undo ? "nothing left to undo" : "nothing left to redo"));
            });
        } else if (!loadUndoPoint(undo, openedProject, std::move(turn)) && !history.lastChangeFailed() &&
                   openedProject == p.projectsOpened()) {
            // Unless the history that could not make the change has told the user why already.
            showUndoErrorPopupTitle(platform::L(undo ? "Undo failed" : "Redo failed"));
        }
    }
    // The bar and its popups (the quantize popup's slider) show the loaded state on the main thread.
    afterOnMain(0, [this] { update(); });
    p.setUndoRedoActive(false);
}

// Called after the audio editor has made its own step, to bring the project's history to the same
// point. This loads the neighbouring project step if it is an audio edit; otherwise a new step is
// saved, so that no unrelated change is undone.
void ToolBarView::moveProjectHistoryWithTheEditor(bool undo, uint64_t openedProject,
                                                  std::shared_ptr<HistoryTurns::Turn> turn) {
    Project& p = project();
    p.keepRefusedSteps();
    const UndoManager& history = p.undoManager();
    // The cursor stands on the step in effect, so an undo takes back that one and a redo brings
    // the next. With the cursor at 4, undo looks at step 4 and redo at step 5.
    const uint32_t step = undo ? history.cursor() : history.cursor() + 1;
    if ((undo ? history.hasUndo() : history.hasRedo()) &&
        history.getUndoTypeForCursor(step) == AudioEditor::kUndoTypeEdited) {
        if (!loadUndoPoint(undo, openedProject, std::move(turn)) && !history.lastChangeFailed())
            showUndoErrorPopupTitle(platform::L(undo ? "Undo failed" : "Redo failed"));
        return;
    }
    // The project's history went on since that edit: the file takes the song as shown as a step.
    turn.reset();
    p.saveWithUndoType(AudioEditor::kUndoTypeEdited, 1);
}

// Loads the neighbouring state of the project with a message on screen and rendering stopped. Runs
// off the main thread, as it sleeps and waits for the renderer. Returns false if the history could
// not make the change or threw an exception.
bool ToolBarView::loadUndoPoint(bool undo, std::optional<uint64_t> openedProject,
                                std::shared_ptr<HistoryTurns::Turn> turn) {
    Project& p = project();
    // A large project gets a popup, held by this variable until the function returns; a smaller
    // one gets the hint that fades by itself.
    ScopedPopup info;
    if (p.isLarge())
        info = showUndoInfoPopup(undo);
    else
        showUndoInfoOverlay(undo);
    // Rendering is still on here, which gives the message time to appear before the picture
    // freezes.
    std::this_thread::sleep_for(kUndoInfoPause);
    PWThread& render = pixwell_.renderThread();
    render.waitUntilAfterRendering();
    render.setAllowRendering(false);
    // The second wait catches a frame that began between the first wait and the switch. After it,
    // no frame is being drawn from the song about to be replaced.
    render.waitUntilAfterRendering();
    // Both are noted before the change, so that each recall matches its remember even if an editor
    // opens or closes in the meantime.
    const bool editing = shown(midiEditor_);
    const bool editingAudio = shown(audioEditor_);
    // The song's objects are replaced by the loading, so the editor notes its region now and finds
    // the matching one again afterwards. The effect rack does the same through its two
    // notifications.
    if (editing) midiEditor_->rememberRegion();
    platform::post("effectRackRemember");
    bool done = false;
    // An exception is logged and counts as a failure. It must not leave the function, or the views
    // would not be recalled and rendering would stay off.
    try {
        done = undo ? p.undo(openedProject, std::move(turn)) : p.redo(openedProject, std::move(turn));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", undo ? "undo" : "redo", e.what());
    }
    if (editing) midiEditor_->recallRegion();
    if (editingAudio) onMainThread(*this, [this] { audioEditor_->followReloadedSong(); });
    platform::post("effectRackRecall");
    render.setAllowRendering(true);
    return done;
}

// Saves what was changed in the hosted unit view now open: effect, instrument or MIDI effect, the
// first that matches. A set change flag makes a step with an undo type; without it the project is
// saved plainly. If none of these views is open, nothing is saved.
void ToolBarView::saveHostedUnitChanges() {
    Project& p = project();
    if (effectRack_ && effectRack_->visible() && effectRack_->isAUXVisible()) {
        const auto effect = std::dynamic_pointer_cast<SNEffectAU>(effectRack_->getEffect());
        const auto node = effect ? effect->node() : nullptr;
        if (node && node->paramChangeFlag()) {
            // The flag is cleared before saving, so the same change does not make a second step at
            // the next undo.
            node->setParamChangeFlag(false);
            const int32_t target = effectRack_->getTargetId();
            // Target 305 gives track 3 and target 42 gives 0. The comparison is signed, so a
            // negative target also ends up as 0.
            p.saveWithUndoType(kUndoTypePluginEffect, target >= int32_t(kFirstTrackTargetId)
                                                          ? uint16_t(target / kTargetIdsPerTrack)
                                                          : 0);
        } else {
            p.save();
        }
    } else if (instrRack_ && instrRack_->visible() && instrRack_->isAUXVisible()) {
        const auto track = song().selectedMidiTrack();
        const auto instr = track ? track->instr() : nullptr;
        const auto& node = instr ? instr->auNode() : nullptr;
        if (node && node->paramChangeFlag()) {
            node->setParamChangeFlag(false);
            // The track is not null here, as the unit was reached through it.
            p.saveWithUndoType(kUndoTypePluginInstr, track->trackNumber());
        } else {
            p.save();
        }
    } else if (shown(midiEffectRack_)) {
        const auto track = song().selectedMidiTrack();
        const uint8_t slot = midiEffectRack_->slot();
        if (track && track->isMidiEffectParamChangeFlag(slot)) {
            track->setMidiEffectParamChangeFlag(slot, false);
            // A MIDI effect's change is stored under the same undo type as an instrument's, with
            // the track's number.
            p.saveWithUndoType(kUndoTypePluginInstr, track->trackNumber());
        } else {
            p.save();
        }
    }
}

namespace {

// An empty description becomes none, so the callers have one case to test and show no message
// without text.
std::optional<std::string> nextDescription(bool undo) {
    const UndoManager& history = Project::sharedInstance().undoManager();
    std::optional<std::string> text =
        undo ? history.getDescriptionForNextUndo() : history.getDescriptionForNextRedo();
    if (text && text->empty()) text.reset();
    return text;
}

} // namespace

void ToolBarView::showUndoInfoOverlay(bool undo) {
    if (const std::optional<std::string> description = nextDescription(undo))
        showUndoInfoText(undo, *description);
}

void ToolBarView::showUndoInfoText(bool undo, const std::string& text) {
    PWNode* button = undo ? btnUndo_ : btnRedo_;
    const platform::CGRect f = button->frame();
    // Below the bar, in the note layer's screen coordinates.
    const platform::CGRect own = rootGroup()->frame();
    // The hint starts a tenth of the button's width inside the button and one bar height below the
    // bar's lower edge: for a bar at y = 700 with a height of 40, at 660.
    groupUndoInfo_->setPosition(
        {own.origin.x + f.origin.x + 0.1 * f.size.width, own.origin.y - own.size.height});
    undoInfoLabel_->setText(platform::L(undo ? "Undo" : "Redo") + ": " + text);
    // Starts from the stored position each time, so the lift does not add up over several hints.
    // The text must be set before the lines are counted. At a font size of 20, a second line
    // raises the label by 0.45 * 20 = 9.
    platform::CGPoint at = GuiConstants::sharedInstance().getPoint(kUndoInfoLabelEntry);
    if (undoInfoLabel_->multilineCount() >= 2) at.y += std::round(kHintLift * bar::fontSize(undoInfoLabel_));
    undoInfoLabel_->setPosition(at);
    groupUndoInfo_->setVisible(true);
    // A fade still running from an earlier hint is removed, or it would go on dimming the new text
    // and hide it too soon.
    groupUndoInfo_->removeAnimations();
    PWAnimation fade = PWAnimation::fade(kUndoInfoSeconds, 1.0f, 0.0f);
    fade.setExponent(kUndoInfoExponent);
    fade.setHideWhenFinished(true);
    groupUndoInfo_->addAnimation(fade);
}

// Returns an empty holder if there is nothing to describe. The popup has no button, so it stays
// until the returned holder lets it go; a caller that drops the result would close it at once.
ScopedPopup ToolBarView::showUndoInfoPopup(bool undo) {
    const std::optional<std::string> description = nextDescription(undo);
    if (!description) return {};
    auto popup = std::make_shared<PopupView>();
    popup->setHasOkBtn(false);
    popup->setTitle(platform::L(undo ? "Undo" : "Redo"));
    popup->setText(formatWithStrings(platform::L("Loading %@ point:\n%@"),
                                     {platform::L(undo ? "undo" : "redo"), *description}));
    popup->setIcon("popup_icon_progress");
    // It holds the touches meant for the views below it: each is an edit not made, told as theirs.
    popup->setUnansweredTouchBlock([] { EditRefusalWhileRebuilding().tell(); });
    PopupController& popups = PopupController::sharedInstance();
    popups.showPopup(popup, true);
    return ScopedPopup(popups, popup);
}

// For an undo or redo that was refused before it changed anything; the reason is passed in already
// localized.
void ToolBarView::showNotMadePopup(bool undo, const std::string& why) {
    auto popup = std::make_shared<PopupView>();
    popup->setHasOkBtn(true);
    popup->setHasCancelBtn(false);
    popup->setTitle(platform::L(undo ? "Undo not made" : "Redo not made"));
    popup->setText(why);
    popup->setIcon("popup_icon_warning");
    PopupController::sharedInstance().showPopup(popup, true);
}

void ToolBarView::showUndoErrorPopupTitle(const std::string& title) {
    auto popup = std::make_shared<PopupView>();
    popup->setHasOkBtn(true);
    popup->setHasCancelBtn(false);
    popup->setTitle(title);
    // Only the file's name is shown, without folder and extension: "songs/Demo.abc" becomes
    // "Demo".
    const std::string name = std::filesystem::path(project().projectFileName()).stem().string();
    popup->setText(formatWithStrings(platform::L("Could not locate the backup file of\n%@"), {name}));
    popup->setIcon("popup_icon_error");
    PopupController::sharedInstance().showPopup(popup, true);
}

// Popups

void ToolBarView::transposeBtnTouched() {
    // With the time stretch popup open, the tap only closes it. The quantize edit and snap buttons
    // behave in the same way.
    if (isPopupShown(timeStretchPopup_)) {
        stretchBtnTouched();
        return;
    }
    audioTransposePopup_->reset();
    const SongRegionEditor regions(song());
    const bool allAudio = regions.areRegionsSelected() && regions.areAllRegionsSelectedAudio();
    quitDrawAndSelectModes();
    // Only a selection made up entirely of audio regions gets the audio popup. A mixed one goes to
    // the MIDI popup with all of its regions.
    if (!allAudio) {
        const std::shared_ptr<MidiRegion> region = editedRegion();
        transposePopup_->setHasOkBtn(true);
        transposePopup_->setApplyImmediately(false);
        transposePopup_->setApplyToSelectedNotes(region && region->areNotesSelected());
        transposePopup_->setRegions(shown(midiEditor_) ? PopupToolView::RegionList{region}
                                                       : regions.getSelectedRegions());
        showBehind(transposePopup_);
    } else {
        audioTransposePopup_->setRegions(regions.getSelectedRegions());
        // The popup can show one set of values, so for several regions it starts with those of the
        // top left one.
        if (const auto topLeft = regions.getTopLeftSelectedAudioRegion()) {
            const SNStretchParams& stretch = topLeft->elastiqueParams();
            audioTransposePopup_->setPitch(stretch.pitch);
            audioTransposePopup_->setOrder(stretch.formantOrder);
            audioTransposePopup_->setAlgorithm(stretch.algo);
            audioTransposePopup_->setShift(stretch.formantShift);
        }
        showBehind(audioTransposePopup_);
    }
    btnTranspose_->setState(kActive);
}

// In the MIDI editor the edited region alone is the target, limited to its selected notes if there
// are any. Elsewhere it is the selected MIDI regions in full, so audio regions in the selection
// are left out.
void ToolBarView::loadQuantizeTargets() {
    if (const std::shared_ptr<MidiRegion> region = editedRegion()) {
        quantizePopup_->setApplyToSelectedNotes(region->areNotesSelected());
        quantizePopup_->setRegions({region});
    } else {
        quantizePopup_->setApplyToSelectedNotes(false);
        quantizePopup_->setRegions(SongRegionEditor(song()).getSelectedMidiRegions());
    }
}

// Applies the popup's current grid without showing the popup. Also called for the "quantize"
// notification, so it cannot rely on the button having been enabled.
void ToolBarView::quantizeBtnTouched() {
    if (refusedWhileRebuilding()) return;
    quitDrawAndSelectModes();
    btnQuantize_->setState(kActive);
    updateQuantizeBtnZ();
    platform::DispatchQueue::main().after(platform::Seconds(kFlashSeconds),
                                          [this, alive = std::weak_ptr<bool>(alive_)] {
                                              // The bar may be gone when the timer fires, so the
                                              // weak pointer is tested before any member is used.
                                              // A state other than active means that update has
                                              // changed the button since, and that state is kept.
                                              if (alive.expired() || btnQuantize_->state() != kActive) return;
                                              btnQuantize_->setState(kNormal);
                                              updateQuantizeBtnZ();
                                          });
    // The open popup is closed first, because its targets are about to be replaced.
    if (isPopupShown(quantizePopup_)) PopupController::sharedInstance().closePopup(quantizePopup_);
    loadQuantizeTargets();
    quantizePopup_->apply();
    // Lets go of the regions, so the closed popup does not keep deleted ones alive.
    quantizePopup_->setRegions({});
    project().saveInBackgroundWithUndoType(kUndoTypeQuantize, 0);
}

void ToolBarView::quantizeEditBtnTouched() {
    if (isPopupShown(timeStretchPopup_)) {
        stretchBtnTouched();
        return;
    }
    btnQuantizeEdit_->setState(kActive);
    autoQLabel_->setColor(PWColor::colorWithHex(kLabelOpenColour));
    quantizeLabel_->setColor(PWColor::colorWithHex(kLabelOpenColour));
    quantizePopup_->setHasOkBtn(false);
    quantizePopup_->setApplyImmediately(false);
    loadQuantizeTargets();
    platform::CGRect rect = btnQuantize_->frame();
    // The button's frame is relative to the bar; adding the bar's origin gives the screen
    // coordinates the popup is handed. A button at x = 500 in a bar at (0, 700) ends up at (500,
    // 700).
    rect.origin.x += rootGroup()->frame().origin.x;
    rect.origin.y += rootGroup()->frame().origin.y;
    quantizePopup_->setQuantBtnRect(rect);
    showBehind(quantizePopup_);
}

void ToolBarView::snapBtnTouched() {
    if (isPopupShown(timeStretchPopup_)) {
        stretchBtnTouched();
        return;
    }
    // Keeps the part of the state that shows the grid is on, in the same sum as in updateSnap.
    btnSnap_->setState(project().snapTicks() != 0 ? uint16_t(kSnapOn + kActive) : kActive);
    snapLabel_->setColor(PWColor::colorWithHex(kLabelOpenColour));
    showBehind(snapPopup_);
}

// Works as a toggle: a second call closes the popup. Other methods use it to close, so they must
// first test that the popup is shown, or they would open it.
void ToolBarView::stretchBtnTouched() {
    if (isPopupShown(timeStretchPopup_)) {
        btnStretch_->setState(kNormal);
        PopupController::sharedInstance().closePopup(timeStretchPopup_);
        return;
    }
    platform::post("closeTrovary");
    btnStretch_->setState(kActive);
    loadTimeStretchPopup();
    showBehind(timeStretchPopup_);
}

// Called on opening and again from update while the popup is shown, so it follows a changed
// selection. As in the transpose popup, the values come from the top left audio region.
void ToolBarView::loadTimeStretchPopup() {
    const SongRegionEditor regions(song());
    timeStretchPopup_->setRegions(regions.getSelectedRegions());
    if (const auto topLeft = regions.getTopLeftSelectedAudioRegion()) {
        timeStretchPopup_->setAutoStretch(topLeft->autoStretch());
        timeStretchPopup_->setAlgorithm(topLeft->elastiqueParams().algo);
    }
    const auto& list = timeStretchPopup_->regions();
    const bool anyAuto =
        std::any_of(list.begin(), list.end(), [](const std::shared_ptr<RegionTemplate>& region) {
            const auto audio = std::dynamic_pointer_cast<AudioRegion>(region);
            return audio && audio->autoStretch();
        });
    // Manual stretch is switched on if none of the regions stretches automatically, which includes
    // an empty list. If one does, the popup's setting stays as it was.
    if (!anyAuto) timeStretchPopup_->setManStretch(true);
}

void ToolBarView::closeTimeStretchPopup() {
    if (isPopupShown(timeStretchPopup_)) stretchBtnTouched();
}

// Touches

void ToolBarView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGPoint p = bar::localPoint(touch, rootGroup()->frame());
    /** A button, its action, whether it reacts when disabled and whether it lets the touch go. */
    struct Target {
        PWNode* button;
        void (ToolBarView::*action)();
        bool anyState, releasesTouch;
    };
    // The four buttons that open a popup let the touch go, so the bar does not hold on to it while
    // the popup is up. The snap button reacts in any state: its state is a sum of kActive and
    // kSnapOn and has no disabled value to compare with.
    const Target targets[] = {
        {btnSelect_, &ToolBarView::selectBtnTouched, false, false},
        {btnSplit_, &ToolBarView::splitBtnTouched, false, false},
        {btnGlue_, &ToolBarView::glueBtnTouched, false, false},
        {btnErase_, &ToolBarView::eraseBtnTouched, false, false},
        {btnDraw_, &ToolBarView::drawBtnTouched, false, false},
        {btnMute_, &ToolBarView::muteBtnTouched, false, false},
        {btnCopy_, &ToolBarView::copyBtnTouched, false, false},
        {btnPaste_, &ToolBarView::pasteBtnTouched, false, false},
        {btnUndo_, &ToolBarView::undoBtnTouched, false, false},
        {btnRedo_, &ToolBarView::redoBtnTouched, false, false},
        {btnTranspose_, &ToolBarView::transposeBtnTouched, false, true},
        {btnQuantize_, &ToolBarView::quantizeBtnTouched, false, false},
        {btnQuantizeEdit_, &ToolBarView::quantizeEditBtnTouched, false, true},
        {btnSnap_, &ToolBarView::snapBtnTouched, true, true},
        {btnStretch_, &ToolBarView::stretchBtnTouched, false, true},
    };
    for (const Target& target : targets) {
        if (!target.anyState && target.button->state() == kDisabled) continue;
        if (!platform::CGRectContainsPoint(target.button->frame(), p)) continue;
        (this->*target.action)();
        if (target.releasesTouch) {
            // Done after the action, in both places that know the touch: the bar's own list and
            // the touch handler.
            removeTouchId(touch.touchId());
            bar::removeFromTouchHandler(pixwell_, touch);
        }
        return;
    }
}

void ToolBarView::touchMoved(const PWTouch&) {}

// Actions have already run when the touch began, so only the record of the touch is cleared.
void ToolBarView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
}

} // namespace tonaro
