/*
 * Builds a control bar as a hidden node tree, places its parts by fractions of the bar's size, and
 * turns touches and named notices into transport actions and view toggles. A view button does not
 * switch its view directly: it posts a notice such as "toggleMixer", which comes back through the
 * observers registered in the constructor, so touches and other senders share one path. The toggle
 * handlers record the new state before they post the toggles of views that must close. Transport
 * handlers change the sequencer, song or metronome, and the buttons are redrawn from that state on
 * "playbackChanged".
 */
#include "View/MenuBars/MenuBarView.h"

#include <cmath>
#include <cstdio>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Sonnery.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectRackView.h"
#include "View/Instr/InstrRackView.h"
#include "View/MenuBars/BarArtwork.h"
#include "View/MenuBars/BarHelpers.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Notepad/NotepadView.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTempoView.h"
#include "View/Sampler/SamplerEditorView.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tonaro {
namespace {

constexpr uint32_t kDisplayTextColour = 0x9DA7AD;
constexpr uint32_t kHintTextColour = 0x0A394F;
constexpr uint8_t kAlignBottomLeft = 0, kAlignLeftMiddle = 3, kAlignCentre = 4, kAlignRightMiddle = 5,
                  kAlignTopLeft = 6;
constexpr int32_t kTextLeft = 0, kTextRight = 2;
// Doubles as the order of a button's two pictures, see addButton, and as the closed and open mark
// of the lower views.
constexpr uint16_t kStateOff = 0, kStateOn = 1;
constexpr int32_t kPadsInput = 1;
constexpr uint32_t kDefaultInstrId = 1;
constexpr int32_t kUndoTypeAddTrack = 1;
constexpr float kKeyHintSeconds = 3.0f, kTrovaryHintSeconds = 8.0f, kHintFadeExponent = 4.0f;
constexpr float kPunchPulseSeconds = 2.0f, kPunchPulseLowAlpha = 0.5f;
// In time mode the display is rewritten on one position notice in four while the song plays, see
// updateLcdCursor.
constexpr uint8_t kLcdTimeStride = 4;
constexpr int kRoutingRewindWhileRecording = 2;

// Placement of the bar's elements as fractions of its width w and height h.
constexpr double kViewButtonWidth = 0.98, kViewButtonHeight = 0.8;
// Centres of the view buttons along the bar's width. The pads button has no entry because it takes
// the place of the keyboard button at kKeysX.
constexpr double kTrovaryX = 0.0371, kKeysX = 0.0986, kMixerX = 0.1587, kSetupX = 0.8945, kHelpX = 0.9556;
constexpr double kTransportWidth = 1.06, kTransportCentre = 0.4898;
constexpr double kLcdWidth = 2.55, kLcdHeight = 0.63, kCursorLcdX = 0.2578, kTempoLcdX = 0.7246;
// Share of a display's width by which its touch area reaches out on either side.
constexpr double kLcdTouchMargin = 0.1;
constexpr double kHintWidth = 5.2, kHintHeight = 0.9, kHintDrop = 0.82;

using platform::post;

Project& project() {
    return Project::sharedInstance();
}

Song& song() {
    return Project::sharedInstance().song();
}

Sequencer& sequencer() {
    return Sequencer::sharedInstance();
}

Metronome& metronome() {
    return InstrLibrary::sharedInstance().metronome();
}

} // namespace

uint8_t MenuBarView::lcdUpdateStride = 0;

MenuBarView::MenuBarView() : MenuBarView(Pixwell::sharedInstance()) {}

// The order matters: the nodes hang in the root group, so that has to exist first, and the
// observers come last because their handlers use the nodes without testing them for null.
MenuBarView::MenuBarView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    createRootGroupAtZ(kDepth);
    rootGroup()->setRenderOffScreenNodes(true);
    rootGroup()->setVisible(false);
    buildNodes();
    tempoPopup_ = std::make_shared<PopupTempoView>();
    tempoPopup_->setHasOkBtn(false);
    tempoPopup_->setHasCancelBtn(false);
    observeNotifications();
}

// The observers and the rewind timer both hold a bare `this`, so both have to be gone before the
// object is.
MenuBarView::~MenuBarView() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    cancelRewindTimer();
}

// Loads the pictures in the order of kStateOff and kStateOn: "btn_play" gives "btn_play_0" and
// "btn_play_1". A new button therefore needs both pictures under those names.
PWNode* MenuBarView::addButton(const std::string& baseName, uint8_t alignment) {
    PWNode* node = rootGroup()->addNodeAtZ(
        2, BarArtwork::textures(pixwell_.textureManager(), {baseName + "_0", baseName + "_1"}));
    node->setAlignment(alignment);
    return node;
}

PWLabel* MenuBarView::addLabel(uint16_t z, std::shared_ptr<PWFont> font, uint8_t alignment,
                               int32_t textAlignment, uint32_t colour) {
    PWLabel* label = rootGroup()->addLabelAtZ(z, std::move(font));
    label->setAlignment(alignment);
    label->setTextAlignment(textAlignment);
    label->setColor(PWColor::colorWithHex(colour));
    return label;
}

// Sizes and positions are left to setFrame, apart from the background's origin. Depths decide what
// covers what: the background lies at 1, buttons and display frames at 2, display texts at 3 and
// the hints at 10, above everything else in the bar.
void MenuBarView::buildNodes() {
    PWTextureManager& textures = pixwell_.textureManager();
    const GuiConstants& constants = GuiConstants::sharedInstance();
    PWNodeGroup* group = rootGroup();
    menuBg_ = group->addNodeAtZ(1, BarArtwork::texture(textures, "menu_bg"));
    menuBg_->setAlignment(kAlignBottomLeft);
    menuBg_->setPosition({0, 0});
    menuBg_->setOpaque(true);

    btnRewind_ = addButton("btn_rewind", kAlignBottomLeft);
    btnForward_ = addButton("btn_forward", kAlignBottomLeft);
    btnLoop_ = addButton("btn_loop", kAlignBottomLeft);
    btnPlay_ = addButton("btn_play", kAlignBottomLeft);
    btnRec_ = addButton("btn_rec", kAlignBottomLeft);
    btnMetronome_ = addButton("btn_metronome", kAlignBottomLeft);

    cursorLcd_ = group->addNodeAtZ(2, BarArtwork::texture(textures, "frame_lcd"));
    cursorLcd_->setAlignment(kAlignCentre);
    labelCursor_ = addLabel(3, constants.fontBig(), kAlignRightMiddle, kTextRight, kDisplayTextColour);
    // A placeholder, like the tempo and signature texts below, until the first notice brings real
    // values.
    labelCursor_->setText("1.1.1");
    tempoLcd_ = group->addNodeAtZ(2, BarArtwork::texture(textures, "frame_tempo_0"));
    tempoLcd_->setAlignment(kAlignCentre);
    labelTempo_ = addLabel(3, constants.fontSmall(), kAlignLeftMiddle, kTextLeft, kDisplayTextColour);
    labelTempo_->setText("120.0 BPM");
    labelSignature_ = addLabel(3, constants.fontSmall(), kAlignRightMiddle, kTextRight, kDisplayTextColour);
    labelSignature_->setText("4/4");

    btnTrovary_ = addButton("btn_trovary", kAlignCentre);
    btnKeys_ = addButton("btn_keyboard", kAlignCentre);
    btnPads_ = addButton("btn_pads", kAlignCentre);
    // Keyboard and pads buttons lie on the same spot, so one of them has to be hidden.
    // updateKeysPadsButton swaps them.
    btnPads_->setVisible(false);
    btnMixer_ = addButton("btn_mixer", kAlignCentre);
    btnSetup_ = addButton("btn_setup", kAlignCentre);
    btnHelp_ = addButton("btn_help", kAlignCentre);

    // Fills the three members passed by reference, so both hints get the same structure and differ
    // in their font and in what is set afterwards.
    auto addHint = [&](PWNodeGroup*& hint, PWNode*& bg, PWLabel*& label, std::shared_ptr<PWFont> font) {
        hint = group->addGroupAtZ(10);
        hint->setAlignment(kAlignBottomLeft);
        hint->setVisible(false);
        bg = hint->addNodeAtZ(1, BarArtwork::texture(textures, "keyboard_warning"));
        bg->setAlignment(kAlignBottomLeft);
        bg->setAlpha(1.0f);
        label = hint->addLabelAtZ(2, std::move(font));
        label->setAlignment(kAlignTopLeft);
        label->setTextAlignment(kTextLeft);
        label->setColor(PWColor::colorWithHex(kHintTextColour));
        label->setMultiline(true);
    };
    addHint(groupKeyBtnInfo_, keyBtnInfoBg_, keyBtnInfoLabel_, constants.fontSmall());
    addHint(groupTrovaryInfo_, trovaryInfoBg_, trovaryInfoLabel_, constants.fontTiny());
    // This text comes from the sender of "showTrovaryInfoOverlay" and has to be wrapped here,
    // while the keyboard hint's texts carry their own line breaks.
    trovaryInfoLabel_->setAutoLineBreaks(true);
    trovaryInfoLabel_->setAutoLineBreakLimit(2);
    trovaryInfoLabel_->setTrimming(true);
}

// The names are the contract with the senders: a misspelt one raises no error, the handler is just
// not called. Each toggle posted in this class under one of these names comes back here.
void MenuBarView::observeNotifications() {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, void (MenuBarView::*handler)()) {
        center.addMainObserver(this, name, nullptr,
                               [this, handler](const platform::Notification&) { (this->*handler)(); });
    };
    on("closeBottomView", &MenuBarView::closeBottomView);
    on("closeTrovary", &MenuBarView::closeTrovary);
    on("toggleTrovary", &MenuBarView::toggleTrovary);
    on("toggleInputView", &MenuBarView::toggleInputView);
    on("toggleMixer", &MenuBarView::toggleMixer);
    on("toggleInstrRack", &MenuBarView::toggleInstrRack);
    on("toggleMidiEditor", &MenuBarView::toggleMidiEditor);
    on("toggleAudioEditor", &MenuBarView::toggleAudioEditor);
    on("toggleSetup", &MenuBarView::toggleSetup);
    on("toggleNotepad", &MenuBarView::toggleNotepad);
    on("toggleHelp", &MenuBarView::toggleHelp);
    on("closeHelp", &MenuBarView::closeHelp);
    on("trackSelected", &MenuBarView::updateKeysPadsButton);
    on("instrChanged", &MenuBarView::updateKeysPadsButton);
    on("playbackChanged", &MenuBarView::updateTransportButtons);
    on("playheadChanged", &MenuBarView::updateLcdCursor);
    // Time mode converts ticks to seconds, so a new tempo changes the position text even if the
    // playhead stands still. That is why this notice has two handlers.
    on("tempoChanged", &MenuBarView::updateLcdCursor);
    on("tempoChanged", &MenuBarView::updateTempoLabels);
    on("SNTogglePlayback", &MenuBarView::playBtnTouched);
    on("SNToggleRecording", &MenuBarView::SNToggleRecording);
    on("SNRewind", &MenuBarView::rewindBtnTouched);
    on("samplerViewOpened", &MenuBarView::samplerViewOpened);
    center.addMainObserver(this, "showTrovaryInfoOverlay", nullptr, [this](const platform::Notification& n) {
        showTrovaryInfoOverlay(n.userInfo.stringValue("text"));
    });
}

// The buttons are refreshed on a real change, so a bar that is shown again starts from the current
// transport state.
void MenuBarView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ViewTemplate::setVisible(visible);
    updateTransportButtons();
}

// Layout

void MenuBarView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    // Background first, since its size gives the w and h of the layout, and hints last, since they
    // are placed from the frames of the view buttons.
    ViewTemplate::setFrame(frame);
    menuBg_->setSize(frame.size);
    const double w = menuBg_->size().width, h = menuBg_->size().height;
    layoutViewButtons(w, h);
    layoutTransportButtons(w, h);
    layoutDisplays(w, h);
    layoutHints(h);
}

// Buttons are centred on their positions. In a bar of 1000 by 50 each is 49 by 40, and the
// keyboard button's centre lies at (98.6, 25).
void MenuBarView::layoutViewButtons(double w, double h) {
    const platform::CGSize size{kViewButtonWidth * h, kViewButtonHeight * h};
    const std::pair<PWNode*, double> buttons[] = {{btnTrovary_, kTrovaryX}, {btnKeys_, kKeysX},
                                                  {btnPads_, kKeysX},       {btnMixer_, kMixerX},
                                                  {btnSetup_, kSetupX},     {btnHelp_, kHelpX}};
    for (const auto& [button, x] : buttons) {
        button->setSize(size);
        button->setPosition({w * x, 0.5 * h});
    }
}

// The buttons sit edge to edge, with c at the left edge of the fourth one, play, because they are
// aligned by their lower-left corners. In a bar of 1000 by 50, b is 53 and c is 489.8, so rewind
// starts at 330.8, play at 489.8 and metronome at 595.8. The order of the array is the order on
// screen.
void MenuBarView::layoutTransportButtons(double w, double h) {
    const double b = kTransportWidth * h, c = kTransportCentre * w;
    PWNode* buttons[] = {btnRewind_, btnForward_, btnLoop_, btnPlay_, btnRec_, btnMetronome_};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setSize({b, h});
        buttons[i]->setPosition({c + (i - 3) * b, 0});
    }
}

void MenuBarView::layoutDisplays(double w, double h) {
    const platform::CGSize size{kLcdWidth * h, kLcdHeight * h};
    auto placeDisplay = [&](PWNode* lcd, double x, platform::CGRect& touchRect) {
        lcd->setSize(size);
        lcd->setPosition({w * x, 0.5 * h});
        // The touch area is wider than the drawn frame and as tall as the bar. With h = 50 the
        // frame is 127.5 by 31.5, and the area gains 12.75 on either side, which makes it 153 by
        // 50. It is in the root group's coordinates, like the point that touchBegan tests.
        const platform::CGRect f = lcd->frame();
        touchRect = {{f.origin.x - kLcdTouchMargin * f.size.width, 0},
                     {(1 + 2 * kLcdTouchMargin) * f.size.width, h}};
        return f;
    };
    const platform::CGRect cursor = placeDisplay(cursorLcd_, kCursorLcdX, cursorLcdTouchRect_);
    // The label is right-aligned, so its position is the right end of the text: 0.94 of the
    // frame's width. The factors here and below are relative to the display's frame, not to the
    // bar.
    labelCursor_->setSize({0.9 * cursor.size.width, bar::fontSize(labelCursor_)});
    labelCursor_->setPosition(
        {cursor.origin.x + 0.94 * cursor.size.width, cursor.origin.y + 0.53 * cursor.size.height});

    const platform::CGRect tempo = placeDisplay(tempoLcd_, kTempoLcdX, tempoLcdTouchRect_);
    labelTempo_->setSize({0.65 * tempo.size.width, bar::fontSize(labelTempo_)});
    labelTempo_->setPosition(
        {tempo.origin.x + 0.066 * tempo.size.width, tempo.origin.y + 0.5 * tempo.size.height});
    labelSignature_->setSize({0.35 * tempo.size.width, bar::fontSize(labelSignature_)});
    labelSignature_->setPosition(
        {tempo.origin.x + 0.95 * tempo.size.width, tempo.origin.y + 0.5 * tempo.size.height});
}

// A hint starts at its button's left edge and hangs mostly below the bar. The button's lower edge
// is at 0.1 h, so the hint reaches from -0.72 h up to 0.18 h. The label offsets are relative to
// the hint group.
void MenuBarView::layoutHints(double h) {
    const platform::CGSize size{kHintWidth * h, kHintHeight * h};
    auto placeHint = [&](PWNodeGroup* hint, PWNode* bg, PWNode* button) {
        const platform::CGRect f = button->frame();
        hint->setSize(size);
        hint->setPosition({f.origin.x, f.origin.y - kHintDrop * h});
        bg->setSize(size);
        bg->setPosition({0, 0});
    };
    placeHint(groupKeyBtnInfo_, keyBtnInfoBg_, btnKeys_);
    keyBtnInfoLabel_->setSize(size);
    keyBtnInfoLabel_->setPosition({0.86 * h, 0.74 * h});
    placeHint(groupTrovaryInfo_, trovaryInfoBg_, btnTrovary_);
    trovaryInfoLabel_->setSize({size.width - 0.96 * h, size.height});
    trovaryInfoLabel_->setPosition({0.96 * h, 0.64 * h});
}

// Display updates

void MenuBarView::updateTransportButtons() {
    Sequencer& seq = sequencer();
    Metronome& click = metronome();
    const bool recording = seq.recording();
    btnLoop_->setState(song().looping() ? kStateOn : kStateOff);
    btnPlay_->setState(seq.playing() ? kStateOn : kStateOff);
    btnRec_->setState(recording ? kStateOn : kStateOff);
    btnMetronome_->setState((recording ? click.enabledAtRec() : click.enabledAtPlay()) ? kStateOn
                                                                                       : kStateOff);
    updatePunchBlink();
    mirrorTransportToRouting();
}

// Pulses the record button while a punch-in recording is outside the marker range. With markers at
// 1920 and 3840 it pulses at 1918 and at 3841, but not from 1919 to 3840.
void MenuBarView::updatePunchBlink() {
    const Song& s = song();
    const int64_t cursor = s.cursor();
    // Widened to 64 bits before the subtraction, so a left marker at 0 gives -1 and does not wrap.
    const bool outsidePunch = cursor < int64_t(s.markerLeft()) - 1 || cursor > int64_t(s.markerRight());
    const bool blink = sequencer().recording() && metronome().punchIn() && outsidePunch;
    const bool pulsing = btnRec_->isAnimationTypeActive(PWAnimation::kPulseAlpha);
    // A pulse that already runs is left alone, since adding it again on a further update would
    // start it over.
    if (blink && !pulsing) {
        PWAnimation pulse(PWAnimation::kPulseAlpha, kPunchPulseSeconds);
        pulse.setStartValue(kPunchPulseLowAlpha);
        pulse.setEndValue(1.0f);
        pulse.setLoop(true);
        btnRec_->addAnimation(pulse);
    } else if (!blink && pulsing) {
        btnRec_->removeAnimations();
        // The pulse may have been stopped at any alpha between its low value and 1, so full
        // opacity has to be restored by hand.
        btnRec_->setAlpha(1.0f);
    }
}

// Passes the transport state on to the audio bus, if there is one. Rewind gets its own value
// during a recording, when forwardRewindBtnTouched refuses to jump.
void MenuBarView::mirrorTransportToRouting() {
    SNAudioBus* routing = Sonnery::sharedInstance().audiobus();
    if (!routing) return;
    const bool recording = sequencer().recording();
    routing->setRecButtonState(recording ? 1 : 0);
    routing->setPlayButtonState(sequencer().playing() ? 1 : 0);
    routing->setRewindButtonState(recording ? kRoutingRewindWhileRecording : 0);
}

// Bars, beats and sixteenths count from 1. With 480 ticks to the beat and 4 beats to the bar, tick
// 2520 lies 600 ticks into the second bar, which is 120 ticks into its second beat: "2.2.2".
std::string MenuBarView::barsText(int32_t t) const {
    const Song& s = song();
    const float P = s.ticksPerBar(), Q = s.ticksPerBeat(), S = Q / 4;
    const float tf = float(t);
    const float f = std::floor(tf / P) + 1;
    // There is no bar 0. Tick -120 gives f = 0, which becomes -1, and tick -1921 gives f = -1,
    // which becomes -2.
    const int bar = int(f < 1 ? f - 1 : f);
    const float inBar = std::fmod(tf, P), inBeat = std::fmod(tf, Q);
    int beat, sixteenth;
    if (t >= 0) {
        beat = int(std::floor(inBar / Q)) + 1;
        sixteenth = int(std::floor(inBeat / S)) + 1;
    } else {
        // fmod keeps the sign of the tick, so a whole bar is added to count from the start of the
        // negative bar. At 480 ticks to the beat, tick -120 gives (1920 - 120) / 480 = 3.75, so
        // beat 4, and likewise sixteenth 4: "-1.4.4".
        beat = int(std::floor((P + inBar) / Q)) + 1;
        // On an exact bar line the remainder is 0 and the added bar counts one beat too far: tick
        // -1920 yields 5 in a bar of 4, which wraps to 1. The sixteenth below wraps for the same
        // reason.
        if (beat > s.signature()) beat -= s.signature();
        sixteenth = int(std::floor((Q + inBeat) / S)) + 1;
        if (sixteenth > 4) sixteenth -= 4;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%i.%u.%u", bar, unsigned(uint8_t(beat)), unsigned(uint8_t(sixteenth)));
    return text;
}

std::string MenuBarView::timeText(float s) {
    const float m = std::floor(std::fabs(s) / 60.0f);
    const float seconds = std::fabs(s) - 60.0f * m;
    // Works on the absolute value and puts the sign back here. Negating a float 0 gives -0, which
    // prints with its sign, so -5.25 seconds reads "-0:05.250" and -75.5 reads "-1:15.500". An
    // integer would lose the sign in the first minute.
    const float minutes = s < 0 ? -m : m;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f:%06.3f", double(minutes), double(seconds));
    return text;
}

void MenuBarView::updateLcdCursor() {
    if (Mixdown::sharedInstance().running()) return;
    Sequencer& seq = sequencer();
    int32_t t = song().cursor();
    // During the count-in the position is shown relative to the start of the recording: a cursor
    // 480 ticks before that start becomes -480, which reads as a negative bar or time.
    if (seq.precounting()) t -= seq.recordingStartTick();
    if (cursorShowsBars_) {
        labelCursor_->setText(barsText(t));
        return;
    }
    // Three notices are skipped and the fourth one writes the text. When the sequencer is stopped
    // the counter is not touched and each notice is shown, so the display comes to rest on the
    // exact position.
    if (seq.playing() && ++lcdUpdateStride < kLcdTimeStride) return;
    lcdUpdateStride = 0;
    const std::string text = timeText(song().convertTicksToSeconds(t));
    // Leaves the label alone when the text would stay the same.
    if (labelCursor_->getText() != text) labelCursor_->setText(text);
}

void MenuBarView::updateTempoLabels() {
    char tempo[32], signature[16];
    std::snprintf(tempo, sizeof tempo, "%.1f BPM", double(song().tempo()));
    // The song stores just the number of beats, and the denominator is fixed: 3 shows as "3/4".
    std::snprintf(signature, sizeof signature, "%u/4", unsigned(song().signature()));
    labelTempo_->setText(tempo);
    labelSignature_->setText(signature);
}

// Without a selected MIDI track, or while a project loads, the last choice stands. keysBtnTouched
// relies on that to word its hint for the button on screen.
void MenuBarView::updateKeysPadsButton() {
    if (project().loading()) return;
    const std::shared_ptr<MidiTrack> track = song().selectedMidiTrack();
    if (!track) return;
    const bool pads = track->inputType() == kPadsInput;
    btnPads_->setVisible(pads);
    btnKeys_->setVisible(!pads);
}

// Transport

void MenuBarView::rewindBtnTouched() {
    forwardRewindBtnTouched(false, false);
}

// Shared by the touches, the hold timer and the "SNRewind" notice. `fully` has no effect when
// `forward` is set. Loading and recording refuse the jump, and then the button does not flash
// either.
void MenuBarView::forwardRewindBtnTouched(bool forward, bool fully) {
    Sequencer& seq = sequencer();
    if (project().loading() || seq.recording()) return;
    const bool wasPlaying = seq.playing();
    // Playback is stopped around the jump and started again after it, so the cursor is not moved
    // under a playing sequencer. `wasPlaying` has to be read before the stop.
    if (wasPlaying)
        seq.setPlaying(false);
    else
        Sonnery::sharedInstance().setIdle(false);
    Song& s = song();
    if (forward)
        s.jumpToNextMarker();
    else if (fully)
        s.rewind();
    else
        s.jumpToPrevMarker();
    post("centerPlayhead");
    if (wasPlaying) {
        seq.setPlaying(true);
    } else {
        // Has to follow the jump, since both calls concern the new position. This branch runs when
        // playback was stopped beforehand.
        seq.sendSongPosOverMidi();
        s.updateTrackEventCursors();
    }
    (forward ? btnForward_ : btnRewind_)->overrideState(kStateOn, kFlashSeconds);
}

void MenuBarView::rewindBtnTimerFire() {
    // Set before the jump and kept until touchEnded, so that further presses on rewind are ignored
    // while the finger still rests there.
    rewindBtnTimerFired_ = true;
    forwardRewindBtnTouched(false, true);
    cancelRewindTimer();
}

// The timer belongs to the main run loop, and the caller may be on another thread, hence the
// detour.
void MenuBarView::startRewindTimer() {
    platform::runOnMainWithoutDeadlocking([this] {
        rewindBtnTimer_ = platform::RunLoop::main().addTimer(
            platform::Seconds(kRewindHoldSeconds), platform::Seconds(0), [this] { rewindBtnTimerFire(); });
    });
}

// Does nothing without a timer, so the destructor, the end of a touch and the timer itself can
// call it in any order. The timer is invalidated before the pointer is dropped, because letting go
// of the pointer alone need not stop it.
void MenuBarView::cancelRewindTimer() {
    if (!rewindBtnTimer_) return;
    rewindBtnTimer_->invalidate();
    rewindBtnTimer_.reset();
}

// Changes the song and leaves the button alone: updateTransportButtons draws it from the song's
// state. Play, record and metronome work the same way.
void MenuBarView::loopBtnTouched() {
    song().setLooping(!song().looping());
}

void MenuBarView::playBtnTouched() {
    if (project().loading()) return;
    sequencer().setPlaying(!sequencer().playing());
}

void MenuBarView::recBtnTouched() {
    if (project().loading()) return;
    sequencer().setRecording(!sequencer().recording());
}

void MenuBarView::SNToggleRecording() {
    recBtnTouched();
}

// The playback setting leads and the recording setting is made equal to it. If the click was on
// for playback and off for recording, one touch turns both off.
void MenuBarView::metronomeBtnTouched() {
    Metronome& click = metronome();
    click.setEnabledAtPlay(!click.enabledAtPlay());
    click.setEnabledAtRec(click.enabledAtPlay());
}

// Displays

void MenuBarView::lcdTouched() {
    cursorShowsBars_ = !cursorShowsBars_;
    // Keeps the audio editor's ruler in the same unit as the display.
    if (audioEditor_) audioEditor_->setRulerShowsBars(cursorShowsBars_);
    updateLcdCursor();
}

void MenuBarView::tempoLcdTouched() {
    post("closeTimeStretch");
    PopupController::sharedInstance().showPopup(tempoPopup_, false);
}

// Keyboard button and hints

void MenuBarView::keysBtnTouched() {
    Song& s = song();
    if (std::dynamic_pointer_cast<MidiTrack>(s.selectedTrack())) {
        post("toggleInputView");
        return;
    }
    if (s.getMidiTrackCount() > 0) {
        keyBtnInfoLabel_->setText(platform::L(
            btnPads_->visible() ? "The pads can only be opened\nif a MIDI track is selected."
                                : "The keyboard can only be opened\nif a MIDI track is selected."));
        flashHint(groupKeyBtnInfo_, kKeyHintSeconds);
        return;
    }
    if (EditRefusalWhileRebuilding().refused()) return;
    PWThread& renderThread = pixwell_.renderThread();
    // Rendering is held back while the track is added and selected, so no frame shows the
    // half-finished state. Each way out from here on has to allow it again, as the failure branch
    // below does, or the screen stays frozen.
    renderThread.setAllowRendering(false);
    const std::shared_ptr<MidiTrack> track = SongTrackList(s).addMidiTrackWithInstr(
        InstrLibrary::sharedInstance().getInstrWithId(kDefaultInstrId), true);
    if (!track) {
        renderThread.setAllowRendering(true);
        return;
    }
    track->setArmed(true);
    TrackMediator::selectTrack(track);
    renderThread.setAllowRendering(true);
    project().saveInBackgroundWithUndoType(kUndoTypeAddTrack, track->trackNumber());
    // Comes after the selection, because toggleInputView ends in updateKeysPadsButton, which picks
    // the button from the selected MIDI track.
    post("toggleInputView");
}

void MenuBarView::flashHint(PWNodeGroup* group, float seconds) {
    group->setVisible(true);
    // An earlier fade may still be running and would hide the group when it ends, so it is removed
    // before the new one starts at full alpha. A repeated touch thus shows the hint for its full
    // time again.
    group->removeAnimations();
    PWAnimation fade = PWAnimation::fade(seconds, 1.0f, 0.0f);
    fade.setExponent(kHintFadeExponent);
    fade.setHideWhenFinished(true);
    group->addAnimation(fade);
}

void MenuBarView::showTrovaryInfoOverlay(const std::string& text) {
    // Written before the test, so an empty text clears the label but starts no new fade.
    trovaryInfoLabel_->setText(text);
    if (text.empty()) return;
    flashHint(groupTrovaryInfo_, kTrovaryHintSeconds);
}

// View arbitration

bool MenuBarView::isOpen(const PWNode* button) {
    return button->state() == kStateOn;
}

// A view that has not been set counts as not shown, so callers need no null test of their own.
bool MenuBarView::isShown(const ViewTemplate* view) {
    return view && view->visible();
}

bool MenuBarView::isInputViewOpen() const {
    return isOpen(btnKeys_) || isOpen(btnPads_);
}

bool MenuBarView::flipOpen(PWNode* button) {
    const bool opens = !isOpen(button);
    button->setState(opens ? kStateOn : kStateOff);
    return opens;
}

void MenuBarView::closeHelpIfOpen() {
    if (isOpen(btnHelp_)) post("toggleHelp");
}

// Posted without asking whether the panels are open, so the receivers have to cope with a hide
// notice for a hidden panel.
void MenuBarView::hideEditorPanels(bool midiEffectView) {
    post("hideAutomationEditor");
    post("hideEffectRack");
    if (midiEffectView) post("hideMidiEffectView");
}

namespace {

/** A lower view that may have to close: its toggle and whether it is open now. */
struct OpenView {
    const char* toggle;
    bool open;
};

/** Posts the toggle of the first open view of the list. */
void postFirstOpen(std::initializer_list<OpenView> views) {
    for (const OpenView& view : views)
        if (view.open) {
            post(view.toggle);
            return;
        }
}

} // namespace

// The button is flipped before anything is posted. The views told to close then take their closing
// branch, which posts none of these toggles, so two views cannot keep closing and reopening each
// other. The other toggles depend on the same order.
void MenuBarView::toggleTrovary() {
    if (flipOpen(btnTrovary_)) {
        // The instrument rack stays if the sampler editor is shown as well.
        if (isShown(instrRack_) && !isShown(samplerEditorView_)) post("toggleInstrRack");
        if (isShown(notepadView_)) post("toggleNotepad");
        if (isOpen(btnSetup_)) post("toggleSetup");
        postFirstOpen({{"toggleInputView", isInputViewOpen()},
                       {"toggleMixer", isOpen(btnMixer_)},
                       {"toggleMidiEditor", isShown(midiEditor_)},
                       {"toggleAudioEditor", isShown(audioEditor_)}});
        hideEditorPanels(true);
        post("closeTimeStretch");
    }
    closeHelpIfOpen();
}

// Both buttons are flipped together so that their states stay equal. Whichever of the two is
// visible after a change of track then shows the right state.
void MenuBarView::toggleInputView() {
    const bool opens = flipOpen(btnKeys_);
    flipOpen(btnPads_);
    if (opens) {
        if (isShown(notepadView_)) post("toggleNotepad");
        if (isOpen(btnSetup_)) post("toggleSetup");
        if (isOpen(btnMixer_)) post("toggleMixer");
        postFirstOpen({{"toggleTrovary", isOpen(btnTrovary_)},
                       {"toggleMidiEditor", isShown(midiEditor_)},
                       {"toggleAudioEditor", isShown(audioEditor_)}});
        if (isShown(samplerEditorView_)) post("toggleSamplerEditor");
        // Unlike the other openings, this one leaves the MIDI effect view alone.
        hideEditorPanels(false);
    }
    closeHelpIfOpen();
    updateKeysPadsButton();
}

void MenuBarView::toggleMixer() {
    const bool opens = flipOpen(btnMixer_);
    // Called directly and outside the opening branch, so a shown sampler editor is toggled when
    // the mixer closes as well as when it opens.
    if (isShown(samplerEditorView_)) samplerEditorView_->toggle();
    if (opens) {
        if (isShown(instrRack_)) post("toggleInstrRack");
        if (isShown(notepadView_)) post("toggleNotepad");
        if (isOpen(btnSetup_)) post("toggleSetup");
        postFirstOpen({{"toggleInputView", isInputViewOpen()},
                       {"toggleTrovary", isOpen(btnTrovary_)},
                       {"toggleMidiEditor", isShown(midiEditor_)},
                       {"toggleAudioEditor", isShown(audioEditor_)}});
        hideEditorPanels(true);
    }
    closeHelpIfOpen();
}

void MenuBarView::toggleInstrRack() {
    // The rack has no button here, so its own visibility is the test. That works as long as this
    // handler runs before the rack changes its visibility; afterwards the meaning would be
    // reversed.
    if (isShown(instrRack_)) return; // it is about to close
    if (isShown(notepadView_)) post("toggleNotepad");
    if (isOpen(btnSetup_)) post("toggleSetup");
    postFirstOpen({{"toggleTrovary", isOpen(btnTrovary_)},
                   {"toggleMixer", isOpen(btnMixer_)},
                   {"toggleMidiEditor", isShown(midiEditor_)},
                   {"toggleAudioEditor", isShown(audioEditor_)}});
    hideEditorPanels(true);
}

void MenuBarView::toggleMidiEditor() {
    toggleEditor(midiEditor_, "toggleAudioEditor", isShown(audioEditor_));
}

void MenuBarView::toggleAudioEditor() {
    toggleEditor(audioEditor_, "toggleMidiEditor", isShown(midiEditor_));
}

// Switches the editor itself, unlike the rack and the notepad, which are merely observed. The
// other editor is passed as a toggle name and a flag, so both editors share this code and neither
// is told to close itself.
void MenuBarView::toggleEditor(ViewTemplate* editor, const char* otherEditorToggle, bool otherEditorShown) {
    if (!editor) return;
    editor->setVisible(!editor->visible());
    if (editor->visible()) {
        if (isShown(instrRack_)) post("toggleInstrRack");
        if (isShown(notepadView_)) post("toggleNotepad");
        if (isOpen(btnSetup_)) post("toggleSetup");
        postFirstOpen({{"toggleInputView", isInputViewOpen()},
                       {"toggleMixer", isOpen(btnMixer_)},
                       {"toggleTrovary", isOpen(btnTrovary_)},
                       {otherEditorToggle, otherEditorShown}});
        hideEditorPanels(true);
    }
    closeHelpIfOpen();
}

void MenuBarView::toggleSetup() {
    // The setup can lie over an open lower view such as the mixer, which therefore stays. A rack
    // is asked to close just when its AUX side is visible.
    const bool opens = flipOpen(btnSetup_);
    closeHelpIfOpen();
    if (!opens) return;
    post("hideMidiEffectView");
    if (effectRack_ && effectRack_->visible() && effectRack_->isAUXVisible()) post("hideEffectRack");
    if (instrRack_ && instrRack_->visible() && instrRack_->isAUXVisible()) post("toggleInstrRack");
    if (isShown(notepadView_)) post("toggleNotepad");
}

void MenuBarView::toggleNotepad() {
    if (isShown(notepadView_)) return; // it is about to close
    if (isOpen(btnSetup_)) post("toggleSetup");
    postFirstOpen({{"toggleInputView", isInputViewOpen()},
                   {"toggleTrovary", isOpen(btnTrovary_)},
                   {"toggleMixer", isOpen(btnMixer_)},
                   {"toggleMidiEditor", isShown(midiEditor_)},
                   {"toggleAudioEditor", isShown(audioEditor_)}});
    if (isShown(instrRack_)) post("toggleInstrRack");
    hideEditorPanels(true);
}

void MenuBarView::toggleHelp() {
    if (!flipOpen(btnHelp_)) return;
    post("hideMidiEffectView");
    if (effectRack_ && effectRack_->visible() && effectRack_->isAUXVisible()) post("hideEffectRack");
    if (instrRack_ && instrRack_->visible() && instrRack_->isAUXVisible()) post("toggleInstrRack");
    if (isShown(notepadView_)) post("toggleNotepad");
}

void MenuBarView::closeHelp() {
    if (isOpen(btnHelp_)) btnHelp_->setState(kStateOff);
}

// Closes one entry of the list per call: with mixer and setup both open, the mixer goes first and
// the setup needs another call. Instrument rack and notepad are handled in addition to the list.
void MenuBarView::closeBottomView() {
    if (isShown(instrRack_)) post("toggleInstrRack");
    if (isShown(notepadView_)) post("toggleNotepad");
    postFirstOpen({{"toggleInputView", isInputViewOpen()},
                   {"toggleMixer", isOpen(btnMixer_)},
                   {"toggleTrovary", isOpen(btnTrovary_)},
                   {"toggleSetup", isOpen(btnSetup_)},
                   {"toggleMidiEditor", isShown(midiEditor_)},
                   {"toggleAudioEditor", isShown(audioEditor_)}});
    hideEditorPanels(true);
}

void MenuBarView::closeTrovary() {
    if (isOpen(btnTrovary_)) post("toggleTrovary");
}

void MenuBarView::samplerViewOpened() {
    if (isInputViewOpen()) post("toggleInputView");
}

// Touches

void MenuBarView::touchBegan(const PWTouch& touch) {
    // Node frames and the stored touch areas are relative to the root group, so the touch has to
    // be brought into the same coordinates.
    const platform::CGPoint p = bar::localPoint(touch, rootGroup()->frame());
    auto hits = [&p](PWNode* node) { return platform::CGRectContainsPoint(node->frame(), p); };
    // At a bar height of 50 a view button of 49 by 40 reacts over 58.8 by 48. Where such areas
    // overlap a neighbour, the order of the tests below decides.
    auto hitsEnlarged = [&p](PWNode* node) {
        return platform::CGRectContainsPoint(bar::enlarged(node->frame(), kViewButtonTouchFactor), p);
    };
    if (hits(btnRewind_)) {
        // The hold has already rewound to the start and that finger is still down, so another
        // press would merely jump again.
        if (rewindBtnTimerFired_) return;
        addTouchId(touch.touchId());
        // The jump to the previous marker happens at once. If the press lasts kRewindHoldSeconds,
        // the timer then goes on to the song start.
        forwardRewindBtnTouched(false, false);
        startRewindTimer();
    } else if (hits(btnForward_)) {
        forwardRewindBtnTouched(true, false);
    } else if (hits(btnLoop_)) {
        loopBtnTouched();
    } else if (hits(btnPlay_)) {
        playBtnTouched();
    } else if (hits(btnRec_)) {
        recBtnTouched();
    } else if (hits(btnMetronome_)) {
        metronomeBtnTouched();
    } else if (platform::CGRectContainsPoint(cursorLcdTouchRect_, p)) {
        // Stands for the pads button too, which has the same frame and is not tested separately.
        lcdTouched();
    } else if (hitsEnlarged(btnKeys_)) {
        keysBtnTouched();
    } else if (hitsEnlarged(btnMixer_)) {
        post("toggleMixer");
    } else if (hitsEnlarged(btnTrovary_)) {
        post("toggleTrovary");
    } else if (hitsEnlarged(btnSetup_)) {
        post("toggleSetup");
    } else if (hitsEnlarged(btnHelp_)) {
        post("toggleHelp");
    } else if (platform::CGRectContainsPoint(tempoLcdTouchRect_, p)) {
        // Before the popup opens, so that its nodes do not take up the touch that called it.
        bar::removeFromTouchHandler(pixwell_, touch);
        tempoLcdTouched();
    }
}

void MenuBarView::touchMoved(const PWTouch&) {}

void MenuBarView::touchEnded(const PWTouch& touch) {
    // A release before the hold time is over leaves it at the marker jump. Clearing the flag lets
    // the next rewind press through.
    cancelRewindTimer();
    rewindBtnTimerFired_ = false;
    removeTouchId(touch.touchId());
}

} // namespace tonaro
