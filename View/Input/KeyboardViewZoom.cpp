// Zoom and scrolling of the on-screen keyboard, its window inside the instrument's range,
// the stored window and the minimap's covers, handles and drag.
#include "View/Input/KeyboardView.h"

#include <algorithm>
#include <cmath>

#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"

namespace tonaro {
namespace {

constexpr float kKeyboardScrollSeconds = 0.5f;
constexpr float kKeyboardScrollStartProgress = 0.1f;
constexpr float kKeyboardKeyCountF = KeyboardView::kKeyCount;
constexpr float kKeyboardLastPositionF = KeyboardView::kKeyCount - 1;
constexpr uint32_t kHandleLeftShiftEntry = 29, kHandleRightShiftEntry = 30;

bool keyboardZoomAllowed(float zoom) {
    return zoom >= KeyboardView::kMinZoom && zoom <= KeyboardView::kMaxZoom;
}

} // namespace

float KeyboardView::getKeyboardXForKey(float key) const {
    const float white = Keyboard::getWhiteKeyIndexOfFloatKey(std::clamp(key, 0.0f, kKeyboardLastPositionF));
    return float(keyboardBg_->frame().origin.x - white * whiteKeyWidth_ * zoom_.load());
}

float KeyboardView::getKeyboardKeyForX(float x) const {
    const double white = (x - groupKeys_->frame().origin.x) / (whiteKeyWidth_ * zoom_.load());
    return Keyboard::getKeyIndexOfWhiteFloatKey(std::clamp(float(white), 0.0f, kKeyboardLastPositionF));
}

float KeyboardView::getZoomFromLeftKey(float left, float right) const {
    const float whites = Keyboard::getWhiteKeyIndexOfFloatKey(right) - Keyboard::getWhiteKeyIndexOfFloatKey(left);
    return float(keyboardBg_->frame().size.width / (whites * whiteKeyWidth_));
}

void KeyboardView::setZoom(float zoom, bool) {
    if (zoom == zoom_.load()) return;
    const float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x));
    zoom_.store(zoom);
    groupKeys_->setScale({zoom, groupKeys_->scale().height});
    scrollToKey(left, false);
    updateMinimap();
}

KeyboardView::KeyRange KeyboardView::instrumentRange() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Instrument> instr = track ? track->instr() : nullptr;
    if (!instr) return {0, kKeyboardKeyCountF};
    return {float(instr->lowestKey()) - Keyboard::kFirstMidiKey, float(instr->highestKey()) - Keyboard::kFirstMidiKey};
}

void KeyboardView::clampKeyLeft(float& left, float& right) const {
    const float span = float(keyboardBg_->frame().size.width / (whiteKeyWidth_ * zoom_.load()));
    right = Keyboard::getKeyIndexOfWhiteFloatKey(Keyboard::getWhiteKeyIndexOfFloatKey(left) + span);
    const KeyRange range = instrumentRange();
    if (left < range.lo) left = range.lo;
    if (right > range.hi + 1) {
        right = range.hi;
        const float lowest = std::max(Keyboard::getWhiteKeyIndexOfFloatKey(range.lo),
                                      Keyboard::getWhiteKeyIndexOfFloatKey(range.hi + 1) - span);
        left = std::max(range.lo, Keyboard::getKeyIndexOfWhiteFloatKey(lowest));
    }
}

void KeyboardView::storeWindow(float left, float right) {
    // Before its first layout the keyboard shows no keys: the stored window is kept for it.
    if (keyboardBg_->frame().size.width <= 0) return;
    keyboard_.setLowerRowLeftKey(uint8_t(std::lround(std::max(left, 0.0f))));
    const float stored = keyboard_.lowerRowLeftKey();
    keyboard_.setLowerRowRightKey(uint8_t(std::max(left > stored ? std::floor(right) : std::ceil(right), 0.0f)));
}

void KeyboardView::scrollToKey(float key, bool animated) {
    float left = key, right = key;
    clampKeyLeft(left, right);
    storeWindow(left, right);
    const float x = getKeyboardXForKey(left);
    const double from = groupKeys_->frame().origin.x;
    if (!animated) {
        groupKeys_->setPosition({x, groupKeys_->position().y});
        updateMinimap();
        return;
    }
    const double travel = groupKeys_->size().width - keyboardBg_->frame().size.width;
    PWAnimation move = PWAnimation::move(kKeyboardScrollSeconds, {from, 0}, {x, 0});
    move.setExponent(float(0.5 - 0.3 * std::fabs((from + x) / travel)));
    move.setProgress(kKeyboardScrollStartProgress);
    groupKeys_->removeAnimations();
    groupKeys_->addAnimation(move);
}

void KeyboardView::clampKeyboard() {
    float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x)), right = left;
    clampKeyLeft(left, right);
    storeWindow(left, right);
    applyKeyboardViewParams();
}

void KeyboardView::applyKeyboardViewParams() {
    const float left = keyboard_.lowerRowLeftKey();
    const float zoom = getZoomFromLeftKey(left, keyboard_.lowerRowRightKey());
    // An empty or reversed window gives an infinite or negative zoom: the limits take it.
    setZoom(std::isnan(zoom) ? kMaxZoom : std::clamp(zoom, kMinZoom, kMaxZoom), false);
    scrollToKey(left, false);
}

void KeyboardView::updateMinimap() {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    InputRenderPause pause(pixwell_.renderThread());
    const platform::CGRect keys = groupMinimapKeys_->frame();
    const double w = keys.size.width, h = keys.size.height;
    const platform::CGRect area = keyboardBg_->frame();
    const float leftKey = getKeyboardKeyForX(float(area.origin.x));
    const float rightKey = getKeyboardKeyForX(float(area.origin.x + area.size.width));
    minimapCoverLeft_->setSize({std::clamp(leftKey / kKeyboardKeyCountF, 0.0f, 1.0f) * w, h});
    minimapCoverRight_->setSize({std::clamp(1 - rightKey / kKeyboardKeyCountF, 0.0f, 1.0f) * w, h});
    const platform::CGPoint leftShift = gc.getPoint(kHandleLeftShiftEntry);
    const platform::CGPoint rightShift = gc.getPoint(kHandleRightShiftEntry);
    minimapHandleLeft_->setPosition(
        {keys.origin.x + minimapCoverLeft_->size().width + leftShift.x, keys.origin.y + leftShift.y});
    minimapHandleRight_->setPosition(
        {keys.origin.x + w - minimapCoverRight_->size().width + rightShift.x, keys.origin.y + rightShift.y});
}

void KeyboardView::minimapTouchBeganAtX(float x) {
    const double leftCover = minimapCoverLeft_->size().width;
    const double rightCoverX = minimapCoverRight_->frame().origin.x;
    if (x < leftCover || x > rightCoverX) {
        minimapTouchOffsetX_ = 0;
        minimapTouchedAtX(x);
        return;
    }
    minimapTouchOffsetX_ = float(x - (leftCover + (rightCoverX - leftCover) / 2));
}

void KeyboardView::minimapTouchedAtX(float x) {
    const double w = groupMinimapKeys_->frame().size.width;
    const double window = w - minimapCoverLeft_->size().width - minimapCoverRight_->size().width;
    const double v = std::clamp(x - minimapTouchOffsetX_ - window / 2, 0.0, std::max(0.0, minimapBg_->size().width - window));
    scrollToKey(float(v * kKeyboardKeyCountF / w), true);
    flagKeyboardTouchesAsScrolled();
}

void KeyboardView::minimapHandleLeftMovedToX(float x) {
    const float w = float(groupMinimapKeys_->frame().size.width);
    const float f = std::max(instrumentRange().lo, std::clamp(x, 0.0f, w) * kKeyboardKeyCountF / w);
    if (!keyboardZoomAllowed(getZoomFromLeftKey(f, keyboard_.lowerRowRightKey()))) return;
    keyboard_.setLowerRowLeftKey(uint8_t(std::max(f, 0.0f)));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

void KeyboardView::minimapHandleRightMovedToX(float x) {
    const float w = float(groupMinimapKeys_->frame().size.width);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const float top = track && track->instr() ? instrumentRange().hi + 1 : kKeyboardKeyCountF + 1;
    const float f = std::min(std::clamp(x, 0.0f, w) * kKeyboardKeyCountF / w, top);
    if (!keyboardZoomAllowed(getZoomFromLeftKey(keyboard_.lowerRowLeftKey(), f))) return;
    keyboard_.setLowerRowRightKey(uint8_t(std::max(f, 0.0f)));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

} // namespace tonaro
