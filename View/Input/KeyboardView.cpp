#include "View/Input/KeyboardView.h"

#include <cmath>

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

constexpr uint32_t kKeyHeightEntry = 264;
constexpr uint32_t kMinimapHeightEntry = 265;
constexpr uint32_t kMinimapShadowEntry = 266;
constexpr uint32_t kMinimapLineEntry = 267;
constexpr uint32_t kMinimapKeysEntry = 268;
constexpr uint32_t kMinimapHandleEntry = 269;
constexpr uint32_t kMinimapLeftEntry = 155;
constexpr uint32_t kWheelGroupEntry = 258;
constexpr double kBlackKeyHeightShare = 0.57;
constexpr double kBlackKeyWidthShare = 0.63;
constexpr double kBlackKeyShift = 0.1;
constexpr double kLabelLift = 0.03;
constexpr double kMinimapInset = 0.00966;
constexpr double kMinimapKeysShare = 0.98068;
/** Positions 0..84 hold 50 white keys; the last starts at white index 49. */
constexpr double kLastWhiteIndex = 49;
constexpr uint32_t kKeyboardLabelColor = 0xAAAAAA;
constexpr uint32_t kMinimapBgColor = 0x21282C;
constexpr uint32_t kMinimapLineColor = 0x525252;
constexpr uint32_t kMinimapCoverColor = 0x16262F;
constexpr float kMinimapCoverAlpha = 0.85f;
constexpr uint8_t kTopLeft = 6, kBottomRight = 2, kBottomCentre = 1;

/** x shift of a black key's node by its pitch class: C# and F# lean left, D# and A# right. */
double blackKeyShift(unsigned pitch, double visibleWidth) {
    if (pitch == 1 || pitch == 6) return -kBlackKeyShift * visibleWidth;
    if (pitch == 3 || pitch == 10) return kBlackKeyShift * visibleWidth;
    return 0;
}

} // namespace

KeyboardView::KeyboardView(Pixwell& pixwell) : KeyboardView(pixwell, nullptr, 1) {}

KeyboardView::KeyboardView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z)
    : ViewTemplate(pixwell), keyboard_(Keyboard::sharedInstance()) {
    build(group, z);
    setZoom(kInitialZoom, false);
    scrollToKey(kInitialKey, false);
    observe();
}

KeyboardView::~KeyboardView() {
    observers_.clear();
}

void KeyboardView::build(PWNodeGroup* group, uint16_t z) {
    createRootGroupInGroup(group, z);
    PWNodeGroup& root = *rootGroup();
    root.setVisible(false);
    keyboardBg_ = root.addNodeWithBlankTextureAtZ(1);
    keyboardBg_->setAlignment(0);
    keyboardBg_->setColor(PWColor::black());
    keyboardBg_->setOpaque(true);
    groupKeys_ = root.addGroupAtZ(2);
    groupKeys_->setAlignment(0);
    groupKeys_->setRenderOffScreenNodes(true);
    groupKeyLabelsC_ = groupKeys_->addGroupAtZ(2);
    groupKeyLabelsNonC_ = groupKeys_->addGroupAtZ(2);
    groupKeyLabelsNonC_->setVisible(false);
    groupKeyLabelsNonC_->setAlpha(0);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const bool white = keyboard_.isKeyWhite(i);
        keys_[i] = white ? groupKeys_->addNodeAtZ(1, std::vector<std::string>{"key_white_0", "key_white_1", "key_white_1"})
                         : groupKeys_->addNodeAtZ(2, std::vector<std::string>{"key_black_0", "key_black_1", "key_black_1"});
        keys_[i]->setAutoSetSize(false);
        keys_[i]->setAlignment(0);
        keys_[i]->setOpaque(white);
    }
    if (std::shared_ptr<PWTexture> texture = keys_[0]->getTextureForState(0))
        whiteKeyWidth_ = std::max(1.0, texture->contentSize().width);
    buildMinimap();
    placeKeys();
    placeMinimapKeys();
}

void KeyboardView::buildMinimap() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    groupMinimap_ = rootGroup()->addGroupAtZ(3);
    groupMinimap_->setAlignment(0);
    minimapBg_ = groupMinimap_->addNodeWithBlankTextureAtZ(1);
    minimapBg_->setAlignment(0);
    minimapBg_->setColor(PWColor::colorWithHex(kMinimapBgColor));
    minimapBg_->setOpaque(true);
    minimapShadow_ = groupMinimap_->addNodeAtZ(5, std::string("shadow_top"));
    minimapShadow_->setAutoSetSize(false);
    minimapShadow_->setAlignment(kTopLeft);
    const uint32_t lineColors[3] = {0x000000, kMinimapLineColor, kMinimapLineColor};
    for (int i = 0; i < 3; ++i) {
        minimapBorderLine_[i] = groupMinimap_->addNodeWithBlankTextureAtZ(6);
        minimapBorderLine_[i]->setAlignment(i == 2 ? kBottomRight : 0);
        minimapBorderLine_[i]->setColor(PWColor::colorWithHex(lineColors[i]));
        minimapBorderLine_[i]->setOpaque(true);
    }
    for (PWNode** cover : {&minimapCoverLeft_, &minimapCoverRight_}) {
        *cover = groupMinimap_->addNodeWithBlankTextureAtZ(3);
        (*cover)->setColor(PWColor::colorWithHex(kMinimapCoverColor, kMinimapCoverAlpha));
    }
    minimapCoverLeft_->setAlignment(0);
    minimapCoverRight_->setAlignment(kBottomRight);
    minimapHandleLeft_ = groupMinimap_->addNodeAtZ(4, std::string("keyboard_marker_left"));
    minimapHandleLeft_->setAutoSetSize(false);
    minimapHandleLeft_->setAlignment(kBottomRight);
    minimapHandleRight_ = groupMinimap_->addNodeAtZ(4, std::string("keyboard_marker_right"));
    minimapHandleRight_->setAutoSetSize(false);
    minimapHandleRight_->setAlignment(0);
    groupMinimapKeys_ = groupMinimap_->addGroupAtZ(2);
    groupMinimapKeys_->setAlignment(0);
    groupMinimapKeys_->setRenderOffScreenNodes(true);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const bool white = keyboard_.isKeyWhite(i);
        minimapKeys_[i] =
            white ? groupMinimapKeys_->addNodeAtZ(1, std::vector<std::string>{"key_white_0", "key_white_1", "key_small_white_2"})
                  : groupMinimapKeys_->addNodeAtZ(2, std::vector<std::string>{"key_black_0", "key_black_1", "key_small_black_2"});
        minimapKeys_[i]->setAutoSetSize(false);
        minimapKeys_[i]->setAlignment(0);
        minimapKeys_[i]->setOpaque(white);
    }
    groupMinimapDefaultWidth_ = pixwell_.screenSize().width - gc.getPoint(kMinimapLeftEntry).x -
                                gc.getSize(kWheelGroupEntry).width;
    const double x = groupMinimapDefaultWidth_ * kMinimapInset;
    groupMinimapKeys_->setPosition({x, gc.getPoint(kMinimapKeysEntry).y});
    groupMinimapKeys_->setSize({groupMinimapDefaultWidth_ - 2 * x, gc.getSize(kMinimapKeysEntry).height});
}

void KeyboardView::placeKeys() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double e = whiteKeyWidth_;
    const double f = gc.getSize(kKeyHeightEntry).height;
    const double blackHeight = std::round(f * kBlackKeyHeightShare);
    const double blackVisible = std::round(e * kBlackKeyWidthShare);
    groupKeys_->setSize({3 * e * kLastWhiteIndex, f});
    for (PWNodeGroup* labels : {groupKeyLabelsC_, groupKeyLabelsNonC_}) {
        labels->setAlignment(0);
        labels->setPosition({0, 0});
        labels->setSize(groupKeys_->size());
        labels->setRenderOffScreenNodes(true);
    }
    double x = 0;
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const unsigned pitch = i % 12;
        if (keyboard_.isKeyWhite(i)) {
            keys_[i]->setPosition({x, 0});
            keys_[i]->setSize({e, f});
            PWNodeGroup* labels = pitch == 0 ? groupKeyLabelsC_ : groupKeyLabelsNonC_;
            PWLabel* label = labels->addLabelAtZ(1, gc.fontSmall());
            label->setAlignment(kBottomCentre);
            label->setTextAlignment(1);
            label->setColor(PWColor::colorWithHex(kKeyboardLabelColor));
            label->setPosition({x + e / 2, f * kLabelLift});
            label->setSize({e, e});
            label->setText(keyboard_.getStringForKey(i + Keyboard::kFirstMidiKey));
            keyLabels_[i] = label;
            if (Keyboard::isKeyEorB(i)) x += e;
        } else {
            keys_[i]->setPosition({std::round(x + e / 2 + blackKeyShift(pitch, blackVisible)), f - blackHeight});
            keys_[i]->setSize({blackVisible / kBlackKeyHeightShare, blackHeight});
            x += e;
        }
    }
}

void KeyboardView::placeMinimapKeys() {
    const double e = groupMinimapKeys_->size().width / kLastWhiteIndex;
    const double h = groupMinimapKeys_->size().height;
    const double blackVisible = std::round(e * kBlackKeyWidthShare);
    const double blackHeight = std::round(h * kBlackKeyHeightShare);
    double x = 0;
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        const unsigned pitch = i % 12;
        if (keyboard_.isKeyWhite(i)) {
            minimapKeys_[i]->setPosition({x, 0});
            minimapKeys_[i]->setSize({e, h});
            if (Keyboard::isKeyEorB(i)) x += e;
        } else {
            minimapKeys_[i]->setPosition({std::round(x + e / 2 + blackKeyShift(pitch, blackVisible)), h - blackHeight});
            minimapKeys_[i]->setSize({blackVisible / kBlackKeyHeightShare, blackHeight});
            x += e;
        }
    }
}

void KeyboardView::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> handler) {
        observers_.push_back(center.observe(name, nullptr, std::move(handler)));
    };
    on("drawKeyboardKey", [this](const platform::Notification& n) {
        const std::shared_ptr<MidiTrack> track = selectedTrack();
        if (!track || n.userInfo.intValue("trackNumber", -1) != track->trackNumber()) return;
        drawKey(uint8_t(n.userInfo.intValue("key") & 0xFF), n.userInfo.boolValue("down"));
    });
    on("releaseAllButTouchedKeys", [this](const auto&) { releaseAllButTouchedKeys(); });
    on("releaseAllTouchedKeys", [this](const auto&) { releaseAllTouchedKeys(); });
    on("applyKeyboardViewParams", [this](const auto&) { applyKeyboardViewParams(); });
    on("chordEditModeChanged", [this](const auto&) { updateChordEditMode(); });
    on("instrChanged", [this](const auto&) { clampKeyboard(); });
    on("trackSelected", [this](const auto&) { clampKeyboard(); });
}

void KeyboardView::setVisible(bool visible) {
    ViewTemplate::setVisible(visible);
}

void KeyboardView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup& root = *rootGroup();
    if (root.frame() == frame) return;
    const GuiConstants& gc = GuiConstants::sharedInstance();
    InputRenderPause pause(pixwell_.renderThread());
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    const double width = frame.size.width;
    const double minimapHeight = gc.getSize(kMinimapHeightEntry).height;
    groupMinimap_->setSize({width, minimapHeight});
    groupMinimap_->setPosition({0, frame.size.height - minimapHeight});
    minimapBg_->setSize(groupMinimap_->size());
    minimapBg_->setPosition({0, 0});
    layOutMinimap(width);
    const double keyHeightAtOne = keys_[0]->size().height;
    groupKeys_->setPosition({groupKeys_->position().x, 0});
    groupKeys_->setScale({zoom_.load(), groupMinimap_->position().y / keyHeightAtOne});
    keyboardBg_->setPosition({0, 0});
    keyboardBg_->setSize({width, groupMinimap_->position().y});
    updateMinimap();
}

void KeyboardView::layOutMinimap(double width) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double u = std::ceil(width * kMinimapKeysShare);
    groupMinimapKeys_->setPosition({width * kMinimapInset, gc.getPoint(kMinimapKeysEntry).y});
    groupMinimapKeys_->setSize({u, gc.getSize(kMinimapKeysEntry).height});
    groupMinimapKeys_->setScale({u / groupMinimapDefaultWidth_, 1});
    const platform::CGRect keys = groupMinimapKeys_->frame();
    minimapCoverLeft_->setPosition(keys.origin);
    minimapCoverRight_->setPosition({keys.origin.x + u + pixwell_.screenScale(), keys.origin.y});
    minimapHandleLeft_->setSize(gc.getSize(kMinimapHandleEntry));
    minimapHandleRight_->setSize(gc.getSize(kMinimapHandleEntry));
    minimapShadow_->setSize({keys.size.width, gc.getSize(kMinimapShadowEntry).height});
    minimapShadow_->setPosition({keys.origin.x, keys.origin.y + keys.size.height});
    const double t = gc.getSize(kMinimapLineEntry).width;
    minimapBorderLine_[0]->setSize({t, keys.size.height});
    minimapBorderLine_[0]->setPosition(keys.origin);
    minimapBorderLine_[1]->setSize({keys.size.width, t});
    minimapBorderLine_[1]->setPosition(keys.origin);
    minimapBorderLine_[2]->setSize({t, keys.size.height});
    minimapBorderLine_[2]->setPosition({keys.origin.x + keys.size.width, keys.origin.y});
}

double KeyboardView::keyHeight() const {
    return keys_[0]->size().height * groupKeys_->scale().height;
}

std::shared_ptr<MidiTrack> KeyboardView::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

// Key display

uint16_t KeyboardView::keyState(uint8_t i) const {
    std::lock_guard guard(keysLock_);
    return i < kKeyCount ? keys_[i]->state() : 0;
}

bool KeyboardView::keyTouched(uint8_t i) const {
    std::lock_guard guard(keysLock_);
    return i < kKeyCount && keys_[i]->touched();
}

uint16_t KeyboardView::minimapKeyState(uint8_t i) const {
    std::lock_guard guard(keysLock_);
    return i < kKeyCount ? minimapKeys_[i]->state() : 0;
}

void KeyboardView::setKeyStateLocked(uint8_t position, uint16_t state) {
    keys_[position]->setState(state);
    minimapKeys_[position]->setState(state);
}

void KeyboardView::drawKey(uint8_t key, bool down) {
    const int i = int(key) - Keyboard::kFirstMidiKey;
    if (i < 0 || i >= kKeyCount) return;
    std::lock_guard guard(keysLock_);
    if (keys_[i]->state() < kKeyMarked) setKeyStateLocked(uint8_t(i), down ? kKeyDown : kKeyUp);
}

void KeyboardView::drawAllKeysUp() {
    std::lock_guard guard(keysLock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (keys_[i]->state() != kKeyDown) continue;
        keys_[i]->setTouched(false);
        setKeyStateLocked(i, kKeyUp);
    }
}

void KeyboardView::updateChordEditMode() {
    // The chord is copied first: the chord lock is never taken under the keys lock.
    ChordKeys chord;
    const uint8_t mode = chordEditMode_.load();
    if (const std::shared_ptr<MidiTrack> track = selectedTrack(); track && mode > 0) {
        platform::MonitorGuard chords(track->chordButtonsLock());
        const MidiTrack::ChordButtons& buttons = track->chordButtons();
        if (buttons.size() >= mode) chord = buttons[mode - 1];
    }
    std::lock_guard guard(keysLock_);
    for (uint8_t i = 0; i < kKeyCount; ++i)
        if (keys_[i]->state() == kKeyMarked) setKeyStateLocked(i, kKeyUp);
    for (const uint8_t key : chord) {
        const uint8_t position = uint8_t(int(key) - Keyboard::kFirstMidiKey);
        if (position < kKeyCount) setKeyStateLocked(position, kKeyMarked);
    }
}

} // namespace tonaro
