// Zoom and scrolling of the sampler keyboard, its stored window and the minimap's covers,
// handles and drags. The key-range row moves and scales with the keys.
#include "View/Sampler/SamplerKeyboardView.h"

#include <algorithm>
#include <cmath>

#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Input/InputRenderPause.h"

namespace tonaro {
namespace {

constexpr float kScrollSeconds = 0.5f;
constexpr float kScrollStartProgress = 0.1f;
// A float copy, so that std::min and the window arithmetic get operands of one type.
constexpr float kKeyCountF = SamplerKeyboardView::kKeyCount;

// Both limits are allowed values. A NaN zoom fails the comparisons and is refused.
bool zoomAllowed(float zoom) {
    return zoom >= SamplerKeyboardView::kMinZoom && zoom <= SamplerKeyboardView::kMaxZoom;
}

} // namespace

void SamplerKeyboardView::setZoom(float zoom, bool) {
    if (zoom == zoom_.load()) return;
    // Read before the zoom changes, because afterwards the same x can stand for another key.
    // Scrolling back to this key keeps the left edge in place while the keys grow or shrink.
    const float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x));
    zoom_.store(zoom);
    groupKeys_->setScale({zoom, groupKeys_->scale().height});
    groupKeyRanges_->setScale({zoom, 1});
    scrollToKey(left, false);
    updateMinimap();
}

void SamplerKeyboardView::clampKeyLeft(float& left, float& right) const {
    // The number of white keys that fit the visible width: 700 wide with keys of 50 at zoom 2
    // gives a span of 7.
    const float span = float(keyboardBg_->frame().size.width / (whiteKeyWidth_ * zoom_.load()));
    KeyboardKeyRow::clampWindow(left, right, span, 0, kKeyCountF);
}

void SamplerKeyboardView::storeWindow(float left, float right) {
    // Before its first layout the keyboard shows no keys: the window the other keyboards
    // share is kept.
    if (keyboardBg_->frame().size.width <= 0) return;
    keyboard_.storeWindow(left, right);
}

void SamplerKeyboardView::scrollToKey(float key, bool animated) {
    float left = key, right = key;
    clampKeyLeft(left, right);
    // Stored before anything moves, so during an animated scroll the shared window already holds
    // the target.
    storeWindow(left, right);
    const float x = getKeyboardXForKey(left);
    const double from = groupKeys_->frame().origin.x;
    if (!animated) {
        groupKeys_->setPosition({x, groupKeys_->position().y});
        groupKeyRanges_->setPosition({x, rowY(true)});
        updateMinimap();
        return;
    }
    const double travel = groupKeys_->size().width - keyboardBg_->frame().size.width;
    PWAnimation move = PWAnimation::move(kScrollSeconds, {from, 0}, {x, 0});
    // The exponent drops from 0.5 the further start and target lie from position 0. With a travel
    // of 1000, from -200 to -300 gives 0.5 - 0.3 * 0.5 = 0.35.
    move.setExponent(float(0.5 - 0.3 * std::fabs((from + x) / travel)));
    move.setProgress(kScrollStartProgress);
    // A scroll still running is dropped first, or two moves would pull at the same node. Both rows
    // then get the same move and stay aligned.
    groupKeys_->removeAnimations();
    groupKeyRanges_->removeAnimations();
    groupKeys_->addAnimation(move);
    groupKeyRanges_->addAnimation(move);
}

void SamplerKeyboardView::clampKeyboard() {
    float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x)), right = left;
    clampKeyLeft(left, right);
    // applyKeyboardViewParams reads the window back from keyboard_, so the clamped one has to be
    // stored first.
    storeWindow(left, right);
    applyKeyboardViewParams();
}

void SamplerKeyboardView::applyKeyboardViewParams() {
    // Both keys are read up front because setZoom scrolls, and that scroll overwrites the stored
    // window.
    const float left = keyboard_.lowerRowLeftKey();
    const float zoom = getZoomFromLeftKey(left, keyboard_.lowerRowRightKey());
    {
        InputRenderPause pause(pixwell_.renderThread());
        // Waits for a frame in progress to finish, so the nodes are not rescaled while they are
        // drawn. setZoom reaches updateMinimap, which opens a second pause inside this one.
        pixwell_.renderThread().waitUntilAfterRendering();
        // An empty or reversed window gives an infinite or negative zoom: the limits take it.
        setZoom(std::isnan(zoom) ? kMaxZoom : std::clamp(zoom, kMinZoom, kMaxZoom), false);
    }
    // setZoom holds the old left edge, or does nothing when the zoom is unchanged, so the wanted
    // key is scrolled to here.
    scrollToKey(left, false);
}

void SamplerKeyboardView::updateMinimap() {
    InputRenderPause pause(pixwell_.renderThread());
    const platform::CGRect area = keyboardBg_->frame();
    minimap_->update(getKeyboardKeyForX(float(area.origin.x)), getKeyboardKeyForX(float(area.origin.x + area.size.width)));
}

void SamplerKeyboardView::minimapTouchBeganAtX(float x) {
    if (minimap_->beginTouchAtX(x)) minimapTouchedAtX(x);
}

void SamplerKeyboardView::minimapTouchedAtX(float x) {
    scrollToKey(minimap_->scrollKeyForX(x), true);
    flagKeyboardTouchesAsScrolled();
}

void SamplerKeyboardView::minimapHandleLeftMovedToX(float x) {
    const float k = minimap_->keyForX(x);
    // The zoom that would result is tested before the model is touched, so a drag past the limits
    // leaves the window as it was. The test uses the fractional key, but the whole one is stored:
    // 12.7 becomes 12.
    if (!zoomAllowed(getZoomFromLeftKey(k, keyboard_.lowerRowRightKey()))) return;
    keyboard_.setLowerRowLeftKey(uint8_t(k));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

void SamplerKeyboardView::minimapHandleRightMovedToX(float x) {
    const float k = std::min(minimap_->keyForX(x), kKeyCountF + 1);
    if (!zoomAllowed(getZoomFromLeftKey(keyboard_.lowerRowLeftKey(), k))) return;
    keyboard_.setLowerRowRightKey(uint8_t(k));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

void SamplerKeyboardView::flagKeyboardTouchesAsScrolled() {
    // Takes the absolute frame, since touches carry absolute positions and not ones relative to
    // the root group.
    KeyboardKeyPlayer::flagTouchesAsScrolled(pixwell_.touchHandler(), keyboardBg_->getAbsoluteFrame());
}

} // namespace tonaro
