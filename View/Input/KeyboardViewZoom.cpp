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
#include "View/Input/InputRenderPause.h"

namespace tonaro {
namespace {

constexpr float kKeyboardScrollSeconds = 0.5f;
constexpr float kKeyboardScrollStartProgress = 0.1f;
constexpr float kKeyboardKeyCountF = KeyboardView::kKeyCount;

// Both limits are allowed. NaN fails the comparisons, so a handle drag that yields one is refused.
bool keyboardZoomAllowed(float zoom) {
    return zoom >= KeyboardView::kMinZoom && zoom <= KeyboardView::kMaxZoom;
}

} // namespace

// Gives the x the key group must have for `key` to stand at the left edge of the area, hence the
// background's origin and not the group's.
float KeyboardView::getKeyboardXForKey(float key) const {
    return KeyboardKeyRow::xForKey(key, keyboardBg_->frame().origin.x, whiteKeyWidth_ * zoom_.load());
}

// Measures from the key group's present position, so the answer changes as the row scrolls.
float KeyboardView::getKeyboardKeyForX(float x) const {
    return KeyboardKeyRow::keyForX(x, groupKeys_->frame().origin.x, whiteKeyWidth_ * zoom_.load());
}

float KeyboardView::getZoomFromLeftKey(float left, float right) const {
    return KeyboardKeyRow::zoomFor(left, right, keyboardBg_->frame().size.width, whiteKeyWidth_);
}

void KeyboardView::setZoom(float zoom, bool) {
    if (zoom == zoom_.load()) return;
    // Read before the new zoom is stored, since the conversion uses `zoom_`; afterwards it would
    // name another key. The scroll below then puts this key back at the left edge, within the
    // range.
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
    // An instrument from MIDI 36 to 96 gives 12 to 72 here.
    return {float(instr->lowestKey()) - Keyboard::kFirstMidiKey, float(instr->highestKey()) - Keyboard::kFirstMidiKey};
}

void KeyboardView::clampKeyLeft(float& left, float& right) const {
    // The visible width in white keys: an area 1000 wide with keys of 50 at zoom 2 shows 10.
    const float span = float(keyboardBg_->frame().size.width / (whiteKeyWidth_ * zoom_.load()));
    const KeyRange range = instrumentRange();
    KeyboardKeyRow::clampWindow(left, right, span, range.lo, range.hi);
}

void KeyboardView::storeWindow(float left, float right) {
    // Before its first layout the keyboard shows no keys: the stored window is kept for it.
    if (keyboardBg_->frame().size.width <= 0) return;
    keyboard_.storeWindow(left, right);
}

// Stores the target window at once, even when the row is still moving towards it. An animated
// scroll does not touch the minimap here; that is left to the per-frame update.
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
    // The exponent falls from 0.5 as the two ends of the move lie further along the row: from −500
    // to −700 with a travel of 3000, the quotient is 0.4 and the exponent 0.38.
    move.setExponent(float(0.5 - 0.3 * std::fabs((from + x) / travel)));
    move.setProgress(kKeyboardScrollStartProgress);
    // An earlier scroll is dropped first, so that two moves do not compete for the position.
    groupKeys_->removeAnimations();
    groupKeys_->addAnimation(move);
}

void KeyboardView::clampKeyboard() {
    float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x)), right = left;
    clampKeyLeft(left, right);
    storeWindow(left, right);
    applyKeyboardViewParams();
}

// The left key is copied before setZoom, which scrolls and so rewrites the stored window. NaN is
// caught separately because std::clamp would hand it back unchanged.
void KeyboardView::applyKeyboardViewParams() {
    const float left = keyboard_.lowerRowLeftKey();
    const float zoom = getZoomFromLeftKey(left, keyboard_.lowerRowRightKey());
    // An empty or reversed window gives an infinite or negative zoom: the limits take it.
    setZoom(std::isnan(zoom) ? kMaxZoom : std::clamp(zoom, kMinZoom, kMaxZoom), false);
    // Still needed after setZoom, which returns early for an equal zoom and otherwise keeps the
    // old left key.
    scrollToKey(left, false);
}

void KeyboardView::updateMinimap() {
    InputRenderPause pause(pixwell_.renderThread());
    const platform::CGRect area = keyboardBg_->frame();
    minimap_->update(getKeyboardKeyForX(float(area.origin.x)), getKeyboardKeyForX(float(area.origin.x + area.size.width)));
}

// A touch inside the window only records its offset; one outside also moves the window.
void KeyboardView::minimapTouchBeganAtX(float x) {
    if (minimap_->beginTouchAtX(x)) minimapTouchedAtX(x);
}

void KeyboardView::minimapTouchedAtX(float x) {
    scrollToKey(minimap_->scrollKeyForX(x), true);
    flagKeyboardTouchesAsScrolled();
}

void KeyboardView::minimapHandleLeftMovedToX(float x) {
    // The window cannot start below the instrument's lowest key.
    const float f = std::max(instrumentRange().lo, minimap_->keyForX(x));
    if (!keyboardZoomAllowed(getZoomFromLeftKey(f, keyboard_.lowerRowRightKey()))) return;
    // Stored as a whole key, so 12.7 becomes 12; the lower bound keeps a negative value out of the
    // unsigned conversion.
    keyboard_.setLowerRowLeftKey(uint8_t(std::max(f, 0.0f)));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

void KeyboardView::minimapHandleRightMovedToX(float x) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    // One past the top of the range, to include the whole last key: a highest position of 72
    // allows 73.
    const float top = track && track->instr() ? instrumentRange().hi + 1 : kKeyboardKeyCountF + 1;
    const float f = std::min(minimap_->keyForX(x), top);
    // A window too narrow or too wide for the zoom limits leaves the stored one as it was.
    if (!keyboardZoomAllowed(getZoomFromLeftKey(keyboard_.lowerRowLeftKey(), f))) return;
    keyboard_.setLowerRowRightKey(uint8_t(std::max(f, 0.0f)));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

} // namespace tonaro
