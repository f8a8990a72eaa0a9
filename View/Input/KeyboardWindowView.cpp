// Zoom and scrolling of an on-screen keyboard, its stored window and the minimap's covers,
// handles and drags.
#include "View/Input/KeyboardWindowView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputRenderPause.h"
#include "View/Input/KeyboardKeyPlayer.h"
#include "View/Input/KeyboardKeyRow.h"

namespace tonaro {
namespace {

// These two entries give the space taken off the screen width for the minimap's default width.
constexpr uint32_t kMinimapLeftEntry = 155;
constexpr uint32_t kWheelGroupEntry = 258;
constexpr float kScrollSeconds = 0.5f;
constexpr float kScrollStartProgress = 0.1f;

} // namespace

// Only stores the settings. A derived view must call buildKeyArea and then buildMinimap before it
// zooms or scrolls, since those create the nodes used here.
KeyboardWindowView::KeyboardWindowView(Pixwell& pixwell, ZoomLimits limits, bool pauseRenderingToZoom)
    : ViewTemplate(pixwell), keyboard_(Keyboard::sharedInstance()), limits_(limits),
      pauseRenderingToZoom_(pauseRenderingToZoom) {}

// Creates the hidden root with a black background at z 1 and the empty key group above it at z 2.
// The derived view fills the group, then passes one white key to buildMinimap.
PWNodeGroup& KeyboardWindowView::buildKeyArea(PWNodeGroup* group, uint16_t z) {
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
    return root;
}

void KeyboardWindowView::buildMinimap(PWNodeGroup& root, PWNode& whiteKey) {
    // The width is a divisor in the zoom and span calculations, so it is kept at 1 or more.
    // Without a texture the member keeps its earlier value.
    if (std::shared_ptr<PWTexture> texture = whiteKey.getTextureForState(0))
        whiteKeyWidth_ = std::max(1.0, texture->contentSize().width);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    minimap_ = std::make_unique<KeyboardMinimap>(
        root, keyboard_,
        pixwell_.screenSize().width - gc.getPoint(kMinimapLeftEntry).x - gc.getSize(kWheelGroupEntry).width);
}

// The default for views without a range of their own. Clamping and both handle drags ask this
// method, so an override changes all of them together.
KeyboardWindowView::KeyRange KeyboardWindowView::windowRange() const {
    return {0, float(KeyboardKeyRow::kKeyCount)};
}

// Inverse in use to getKeyboardKeyForX: scrollToKey makes the result the x of the key group, so
// the origin is the fixed area and not the moving row.
float KeyboardWindowView::getKeyboardXForKey(float key) const {
    return KeyboardKeyRow::xForKey(key, keyboardBg_->frame().origin.x, whiteKeyWidth_ * zoom_.load());
}

float KeyboardWindowView::getKeyboardKeyForX(float x) const {
    return KeyboardKeyRow::keyForX(x, groupKeys_->frame().origin.x, whiteKeyWidth_ * zoom_.load());
}

// Does not depend on the current zoom, so the handle drags can try a window before storing it.
float KeyboardWindowView::getZoomFromLeftKey(float left, float right) const {
    return KeyboardKeyRow::zoomFor(left, right, keyboardBg_->frame().size.width, whiteKeyWidth_);
}

// Zooms about the left edge: the key there is noted under the old zoom and scrolled back to under
// the new one. The second parameter is ignored, and the change is immediate.
void KeyboardWindowView::setZoom(float zoom, bool) {
    if (zoom == zoom_.load()) return;
    const float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x));
    zoom_.store(zoom);
    groupKeys_->setScale({zoom, groupKeys_->scale().height});
    // The following row is optional. It takes the same horizontal zoom, to stay in line with the
    // keys, but keeps its own height.
    if (followingRow_) followingRow_->setScale({zoom, 1});
    scrollToKey(left, false);
    updateMinimap();
}

void KeyboardWindowView::clampKeyLeft(float& left, float& right) const {
    // A width of 900 with white keys of 45 at zoom 0.5 gives a span of 40 white keys.
    const float span = float(keyboardBg_->frame().size.width / (whiteKeyWidth_ * zoom_.load()));
    const KeyRange range = windowRange();
    KeyboardKeyRow::clampWindow(left, right, span, range.lo, range.hi);
}

void KeyboardWindowView::storeWindow(float left, float right) {
    // Before its first layout the keyboard shows no keys: the window the other keyboards
    // share is kept for it.
    if (keyboardBg_->frame().size.width <= 0) return;
    keyboard_.storeWindow(left, right);
}

// Both ends start at `key`, and clampKeyLeft adjusts them by reference. The left end then sets the
// position, while the pair is stored for applyKeyboardViewParams and the handle drags to read.
void KeyboardWindowView::scrollToKey(float key, bool animated) {
    float left = key, right = key;
    clampKeyLeft(left, right);
    storeWindow(left, right);
    const float x = getKeyboardXForKey(left);
    const double from = groupKeys_->frame().origin.x;
    if (!animated) {
        groupKeys_->setPosition({x, groupKeys_->position().y});
        if (followingRow_) followingRow_->setPosition({x, followingRowY()});
        updateMinimap();
        return;
    }
    const double travel = groupKeys_->size().width - keyboardBg_->frame().size.width;
    PWAnimation move = PWAnimation::move(kScrollSeconds, {from, 0}, {x, 0});
    // Positions are normally negative once scrolled, hence the absolute value: from −300 to −900
    // with a travel of 2400 gives 0.5 and an exponent of 0.35.
    move.setExponent(float(0.5 - 0.3 * std::fabs((from + x) / travel)));
    move.setProgress(kScrollStartProgress);
    // Both groups get the same move, so they stay aligned while scrolling; the following row may
    // be null.
    for (PWNodeGroup* group : {groupKeys_, followingRow_}) {
        if (!group) continue;
        group->removeAnimations();
        group->addAnimation(move);
    }
}

// Keeps the left key if the range allows it, and otherwise moves the window. Before the first
// layout storeWindow does nothing, so the window stored earlier is what gets applied.
void KeyboardWindowView::clampKeyboard() {
    float left = getKeyboardKeyForX(float(keyboardBg_->frame().origin.x)), right = left;
    clampKeyLeft(left, right);
    storeWindow(left, right);
    applyKeyboardViewParams();
}

// Makes the view match the stored window, whichever code stored it. The left key is held in a
// local because setZoom scrolls and stores a window of its own.
void KeyboardWindowView::applyKeyboardViewParams() {
    const float left = keyboard_.lowerRowLeftKey();
    const float zoom = getZoomFromLeftKey(left, keyboard_.lowerRowRightKey());
    {
        // The optional lets the pause depend on the view's setting. It ends with this block,
        // before the final scroll, and it overlaps the pause taken in updateMinimap, so pauses
        // must be able to nest.
        std::optional<InputRenderPause> pause;
        if (pauseRenderingToZoom_) {
            pause.emplace(pixwell_.renderThread());
            // Pausing comes first, then the wait for the frame already being drawn, so that no new
            // frame begins in between.
            pixwell_.renderThread().waitUntilAfterRendering();
        }
        // An empty or reversed window gives an infinite or negative zoom: the limits take it.
        setZoom(std::isnan(zoom) ? limits_.max : std::clamp(zoom, limits_.min, limits_.max), false);
    }
    scrollToKey(left, false);
}

// Converts both edges of the key area to fractional keys, so the covers and handles follow the row
// where it stands now, even partway through a scroll.
void KeyboardWindowView::updateMinimap() {
    InputRenderPause pause(pixwell_.renderThread());
    const platform::CGRect area = keyboardBg_->frame();
    minimap_->update(getKeyboardKeyForX(float(area.origin.x)), getKeyboardKeyForX(float(area.origin.x + area.size.width)));
}

void KeyboardWindowView::minimapTouchBeganAtX(float x) {
    if (minimap_->beginTouchAtX(x)) minimapTouchedAtX(x);
}

// Keys shift under fingers still resting on them, so the touches in the key area are flagged once
// the scroll has been set up.
void KeyboardWindowView::minimapTouchedAtX(float x) {
    scrollToKey(minimap_->scrollKeyForX(x), true);
    flagKeyboardTouchesAsScrolled();
}

// The zoom is tested with the fractional key, but the whole key is stored: 20.8 is kept as 20, and
// applyKeyboardViewParams then limits the zoom again.
void KeyboardWindowView::minimapHandleLeftMovedToX(float x) {
    const float key = std::max(windowRange().lo, minimap_->keyForX(x));
    if (!zoomAllowed(getZoomFromLeftKey(key, keyboard_.lowerRowRightKey()))) return;
    keyboard_.setLowerRowLeftKey(uint8_t(std::max(key, 0.0f)));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

void KeyboardWindowView::minimapHandleRightMovedToX(float x) {
    // The right edge may lie one past the range's top, so that the last key is fully inside: a top
    // of 72 allows 73.
    const float key = std::min(minimap_->keyForX(x), windowRange().hi + 1);
    if (!zoomAllowed(getZoomFromLeftKey(keyboard_.lowerRowLeftKey(), key))) return;
    keyboard_.setLowerRowRightKey(uint8_t(std::max(key, 0.0f)));
    applyKeyboardViewParams();
    flagKeyboardTouchesAsScrolled();
}

// Counts touches by where they began, so a finger that slid in from the keys does not count. With
// two fingers on the strip, scrolling stops.
bool KeyboardWindowView::oneTouchOnMinimap() const {
    return pixwell_.touchHandler().getTouchCountWithStartPosInRect(minimap_->bg()->getAbsoluteFrame()) == 1;
}

// The minimap measures x from the left edge of its small keys, not from the root: a point at 130
// with the keys starting at 100 gives 30.
float KeyboardWindowView::minimapX(platform::CGPoint p) const {
    return float(p.x - minimap_->keysRect().origin.x);
}

void KeyboardWindowView::minimapTouchBeganAt(platform::CGPoint p) {
    if (oneTouchOnMinimap() && platform::CGRectContainsPoint(minimap_->keysRect(), p)) minimapTouchBeganAtX(minimapX(p));
}

// True means the touch belongs to a handle, and the caller must not also treat it as a drag of the
// window.
bool KeyboardWindowView::minimapHandleTouchMovedTo(const PWTouch& touch, platform::CGPoint p) {
    if (touch.touchId() == minimap_->touchIdLeft().load())
        minimapHandleLeftMovedToX(minimapX(p));
    else if (touch.touchId() == minimap_->touchIdRight().load())
        minimapHandleRightMovedToX(minimapX(p));
    else
        return false;
    return true;
}

// Does not test where the finger is now; touchMoved has already checked where it began.
void KeyboardWindowView::minimapDraggedTo(platform::CGPoint p) {
    if (oneTouchOnMinimap()) minimapTouchedAtX(minimapX(p));
}

void KeyboardWindowView::flagKeyboardTouchesAsScrolled() {
    // The absolute frame is used because the handler's touches are in scene coordinates, not
    // relative to this view's root.
    KeyboardKeyPlayer::flagTouchesAsScrolled(pixwell_.touchHandler(), keyboardBg_->getAbsoluteFrame());
}

} // namespace tonaro
