/*
 * Builds the piano keys, their labels and the minimap, fits them to a frame, and shows which keys
 * are down or marked. The constructor makes the nodes, then sets zoom and scroll, and only then
 * listens for notices. Key states live in the key nodes and are changed through the key player,
 * under its lock. Zoom is a horizontal scale on the key group and scrolling is its x position, so
 * the keys are placed once and hit tests read the group's current frame.
 */
#include "View/Input/KeyboardView.h"

#include <cmath>

#include "Model/Instr/Instrument.h"
#include "Model/Project/Chord.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"

namespace tonaro {
namespace {

// Index of the GuiConstants size whose height is the key height before the group is scaled.
constexpr uint32_t kKeyHeightEntry = 264;
// Share of the key height between a label's bottom and the front edge of its key: a key 200 high
// lifts it by 6.
constexpr double kLabelLift = 0.03;
constexpr uint32_t kKeyboardLabelColor = 0xAAAAAA;
constexpr uint8_t kBottomCentre = 1;

} // namespace

KeyboardView::KeyboardView(Pixwell& pixwell) : KeyboardView(pixwell, nullptr, 1) {}

// The order matters: setZoom and scrollToKey use the nodes, the key width and the minimap that
// build creates, and the handlers registered by observe use all of these.
KeyboardView::KeyboardView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z)
    : KeyboardWindowView(pixwell, {kMinZoom, kMaxZoom}, false) {
    build(group, z);
    setZoom(kInitialZoom, false);
    scrollToKey(kInitialKey, false);
    observe();
}

// The handlers capture `this`, so their tokens are dropped before the player, the minimap and the
// other members they reach are destroyed.
KeyboardView::~KeyboardView() {
    observers_.clear();
}

void KeyboardView::build(PWNodeGroup* group, uint16_t z) {
    PWNodeGroup& root = buildKeyArea(group, z);
    groupKeyLabelsC_ = groupKeys_->addGroupAtZ(2);
    groupKeyLabelsNonC_ = groupKeys_->addGroupAtZ(2);
    groupKeyLabelsNonC_->setVisible(false);
    groupKeyLabelsNonC_->setAlpha(0);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const bool white = keyboard_.isKeyWhite(i);
        // One texture per key state 0, 1 and 2, so a marked key looks like one that is down. Black
        // keys sit one z higher because they overlap the white ones.
        keys_[i] = white ? groupKeys_->addNodeAtZ(1, std::vector<std::string>{"key_white_0", "key_white_1", "key_white_1"})
                         : groupKeys_->addNodeAtZ(2, std::vector<std::string>{"key_black_0", "key_black_1", "key_black_1"});
        keys_[i]->setAutoSetSize(false);
        keys_[i]->setAlignment(0);
        keys_[i]->setOpaque(white);
    }
    // Position 0 is a C and therefore white: its texture gives `whiteKeyWidth_`, which placeKeys
    // needs afterwards. The player in turn takes the minimap's small keys, so it comes after the
    // minimap.
    buildMinimap(root, *keys_[0]);
    player_ = std::make_unique<KeyboardKeyPlayer>(keyboard_, keys_, minimap_->keys(), *this);
    placeKeys();
}

// Places everything at zoom 1 and full key height; setZoom and setFrame later change only the
// group's scale. It adds new labels on each call, so it is meant to run once, from build.
void KeyboardView::placeKeys() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double e = whiteKeyWidth_;
    const double f = gc.getSize(kKeyHeightEntry).height;
    // This width also enters scrollToKey, where the width minus that of the key area is the
    // divisor for the animation's exponent.
    groupKeys_->setSize({3 * e * KeyboardKeyRow::kLastWhiteIndex, f});
    for (PWNodeGroup* labels : {groupKeyLabelsC_, groupKeyLabelsNonC_}) {
        labels->setAlignment(0);
        labels->setPosition({0, 0});
        labels->setSize(groupKeys_->size());
        labels->setRenderOffScreenNodes(true);
    }
    // Position 0 is MIDI key 24, a C, so multiples of 12 are the Cs: position 12 (MIDI 36) gets
    // its label in the C group, position 2 (MIDI 26) in the other, and each group can be shown or
    // faded by itself.
    KeyboardKeyRow::place(keys_, e, f, [&](uint8_t i, double x) {
        PWNodeGroup* labels = i % 12 == 0 ? groupKeyLabelsC_ : groupKeyLabelsNonC_;
        PWLabel* label = labels->addLabelAtZ(1, gc.fontSmall());
        label->setAlignment(kBottomCentre);
        label->setTextAlignment(1);
        label->setColor(PWColor::colorWithHex(kKeyboardLabelColor));
        // Anchored at the middle of the key: with a key at x 80 and a width of 40, the label
        // stands at x 100.
        label->setPosition({x + e / 2, f * kLabelLift});
        label->setSize({e, e});
        label->setText(keyboard_.getStringForKey(i + Keyboard::kFirstMidiKey));
        keyLabels_[i] = label;
    });
}

void KeyboardView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(handler)));
    };
    on("drawKeyboardKey", [this](const platform::Notification& n) {
        const std::shared_ptr<MidiTrack> track = selectedTrack();
        // A notice without a track number reads as −1; notices for tracks other than the selected
        // one are ignored.
        if (!track || n.userInfo.intValue("trackNumber", -1) != track->trackNumber()) return;
        drawKey(uint8_t(n.userInfo.intValue("key") & 0xFF), n.userInfo.boolValue("down"));
    });
    on("releaseAllButTouchedKeys", [this](const auto&) { releaseAllButTouchedKeys(); });
    on("releaseAllTouchedKeys", [this](const auto&) { releaseAllTouchedKeys(); });
    on("applyKeyboardViewParams", [this](const auto&) { applyKeyboardViewParams(); });
    on("chordEditModeChanged", [this](const auto&) { updateChordEditMode(); });
    // A different instrument or track can bring a different key range, so the window is clamped
    // again.
    on("instrChanged", [this](const auto&) { clampKeyboard(); });
    on("trackSelected", [this](const auto&) { clampKeyboard(); });
}

void KeyboardView::setVisible(bool visible) {
    ViewTemplate::setVisible(visible);
}

void KeyboardView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup& root = *rootGroup();
    // An unchanged frame returns before the render pause and the layout work.
    if (root.frame() == frame) return;
    InputRenderPause pause(pixwell_.renderThread());
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    const double width = frame.size.width;
    // The minimap goes first, because its y position afterwards is the height left for the keys
    // and their background.
    minimap_->layOut(width, frame.size.height, KeyboardMinimap::kKeysEntry, pixwell_.screenScale());
    const double keyHeightAtOne = keys_[0]->size().height;
    groupKeys_->setPosition({groupKeys_->position().x, 0});
    // Vertical scale fits the keys below the minimap, whatever the zoom: with the minimap at y 150
    // and keys 200 high it is 0.75.
    groupKeys_->setScale({zoom_.load(), minimap_->group()->position().y / keyHeightAtOne});
    keyboardBg_->setPosition({0, 0});
    keyboardBg_->setSize({width, minimap_->group()->position().y});
    updateMinimap();
}

double KeyboardView::keyHeight() const {
    return keys_[0]->size().height * groupKeys_->scale().height;
}

// Built anew for each hit test from the frame and zoom of the moment, so touches follow a scrolled
// or zoomed row.
KeyboardKeyRow::HitArea KeyboardView::hitArea() const {
    const platform::CGRect keys = groupKeys_->frame();
    return {keyboardBg_->frame(), keys.origin.x, keys.origin.y, whiteKeyWidth_ * zoom_.load(), keyHeight()};
}

KeyboardWindowView::KeyRange KeyboardView::windowRange() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    if (!instr) return KeyboardWindowView::windowRange();
    // Turns MIDI keys into keyboard positions: an instrument from 36 to 96 gives 12 to 72.
    return {float(instr->lowestKey()) - Keyboard::kFirstMidiKey, float(instr->highestKey()) - Keyboard::kFirstMidiKey};
}

std::shared_ptr<MidiTrack> KeyboardView::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// Key display

uint16_t KeyboardView::keyState(uint8_t i) const {
    return player_->keyState(i);
}

bool KeyboardView::keyTouched(uint8_t i) const {
    return player_->keyTouched(i);
}

uint16_t KeyboardView::minimapKeyState(uint8_t i) const {
    return player_->minimapKeyState(i);
}

void KeyboardView::drawKey(uint8_t key, bool down) {
    player_->drawKey(key, down);
}

void KeyboardView::drawAllKeysUp() {
    player_->drawAllKeysUp();
}

void KeyboardView::updateChordEditMode() {
    // The chord is copied first: the chord lock is never taken under the keys lock.
    ChordKeys chord;
    // The mode is read once, so the size check and the index agree. It counts from 1: mode 2 edits
    // `buttons[1]`, and mode 0 leaves the chord empty, which just clears the marks.
    const uint8_t mode = chordEditMode_.load();
    if (const std::shared_ptr<MidiTrack> track = selectedTrack(); track && mode > 0) {
        platform::MonitorGuard chords(track->chordButtonsLock());
        const MidiTrack::ChordButtons& buttons = track->chordButtons();
        if (buttons.size() >= mode) chord = buttons[mode - 1];
    }
    std::lock_guard guard(player_->lock());
    // Only marked keys are reset here; keys that are down keep their state.
    for (uint8_t i = 0; i < kKeyCount; ++i)
        if (keys_[i]->state() == kKeyMarked) player_->setKeyStateLocked(i, kKeyUp);
    for (const uint8_t key : chord) {
        // A MIDI key below 24 wraps to a large number and fails the range test: 20 becomes 252,
        // while 60 becomes position 36.
        const uint8_t position = uint8_t(int(key) - Keyboard::kFirstMidiKey);
        if (position < kKeyCount) player_->setKeyStateLocked(position, kKeyMarked);
    }
}

} // namespace tonaro
