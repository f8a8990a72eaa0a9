// The MIDI editor's navigation by touch: slides scroll time and keys, two fingers zoom,
// and a finger editing near an edge scrolls on. Nothing of it while the view is locked.

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro {

using platform::CGPoint;

namespace {

// Turns finger movement into scrolling and zooming. Time goes to the ruler, while keys go through
// scrollToKey and zoomToKeyRange. Pinches over the keys and both slides hand their change to the
// main queue through afterOnMain with the values captured at the touch, whereas auto scrolling
// acts directly. Gestures that move the view set touch_.scrolled, which marks the touch as
// navigation.
constexpr double kPinchBothAxesMinDy = 75;
constexpr double kPinchMinDx = 50;
constexpr float kPinchFewestKeys = 8, kPinchMostKeys = 127;
constexpr float kKeySlideFactor = 2;
constexpr float kAutoScrollBand = 0.1f, kAutoScrollSpeed = 0.05f;

} // namespace

void MidiEditorView::pinchGestureTouch1(const PWTouch& touch, PWNode* area, bool horizontal, bool vertical) {
    if (viewLocked_.load()) return;
    std::shared_ptr<PWTouch> other;
    // The first other finger in the area becomes the partner; further ones are ignored.
    for (const auto& held : touches().getTouchesWithPosInRect(area->getAbsoluteFrame()))
        if (held->touchId() != touch.touchId()) {
            other = held;
            break;
        }
    // The second finger has left the area: no second point, no gesture.
    if (!other) return;
    // The ruler's pinch is given the left finger first, whichever finger called. Each previous
    // point stays with its own finger.
    const bool touchIsLeft = touch.pos().x <= other->pos().x;
    const PWTouch& left = touchIsLeft ? touch : *other;
    const PWTouch& right = touchIsLeft ? *other : touch;
    const CGPoint origin = rootGroup()->frame().origin;
    const CGPoint shift{groupRuler_->position().x + origin.x, regionBg_->position().y + origin.y};
    const auto inNoteArea = [&](CGPoint p) { return CGPoint{p.x - shift.x, p.y - shift.y}; };
    const CGPoint l = inNoteArea(left.pos()), lp = inNoteArea(left.posPrev());
    const CGPoint r = inNoteArea(right.pos()), rp = inNoteArea(right.posPrev());
    // When both axes may zoom, keys join in only if the fingers are more than 75 apart vertically.
    // Fingers 60 across and 40 up therefore zoom time alone. A purely vertical pinch has no such
    // threshold here.
    if (vertical && (!horizontal || std::fabs(r.y - l.y) > kPinchBothAxesMinDy))
        afterOnMain(0, [this, l, lp, r, rp] { pianorollPinchGestureForPoints(l, lp, r, rp); });
    if (horizontal && r.x - l.x > kPinchMinDx)
        ruler_->setStartTickFromTouchPoints(l, lp, r, rp, float(groupRuler_->size().width));
    if (paramMode_.load() && parameter_.load() == kVelocity) updateEventValueLabel();
    touch_.preventDeselectOnTouchEnded = true;
    touch_.scrolled = true;
}

// Keeps the key under each finger in place. With 40 keys from key 40 on 400 pixels, fingers at 100
// and 300 hold keys 50 and 70. If the upper moves to 350, 20 keys span 250 pixels, or 0.08 per
// pixel: the range becomes 32 and the start 50 - 100 * 0.08 = 42.
void MidiEditorView::pianorollPinchGestureForPoints(CGPoint point1, CGPoint pointPrev1, CGPoint point2,
                                                    CGPoint pointPrev2) {
    // Asked again because this runs later on the main queue, and the view may have been locked
    // since the touch.
    if (viewLocked_.load()) return;
    const bool firstIsUpper = point1.y > point2.y;
    const CGPoint upper = firstIsUpper ? point1 : point2, upperPrev = firstIsUpper ? pointPrev1 : pointPrev2;
    const CGPoint lower = firstIsUpper ? point2 : point1, lowerPrev = firstIsUpper ? pointPrev2 : pointPrev1;
    if (point1.y == point2.y) return; // no vertical distance to zoom by
    const float start = pianoroll_->keyStart();
    const float keyUpper = start + pianoroll_->convertPxToKeys(float(upperPrev.y));
    const float keyLower = start + pianoroll_->convertPxToKeys(float(lowerPrev.y));
    const float keysPerPixel = (keyUpper - keyLower) / float(upper.y - lower.y);
    const float range = float(pianoroll_->size().height) * keysPerPixel;
    // A range outside the limits drops the whole step, so the start does not drift at full zoom.
    // Fingers that swap places give a negative range and end here too.
    if (range < kPinchFewestKeys || range > kPinchMostKeys) return;
    // The start is stored first, because zoomToKeyRange cuts the range by keyStartDest_.
    scrollToKey(keyLower - float(lower.y) * keysPerPixel, false);
    zoomToKeyRange(range);
}

void MidiEditorView::timelineSlideGestureDistance(float dx) {
    if (viewLocked_.load()) return;
    touch_.preventDeselectOnTouchEnded = true;
    touch_.scrolled = true;
    afterOnMain(0, [this, dx] { ruler_->scrollGesturePx(dx, true); });
    // Otherwise updatePlayhead would soon page back to the cursor and undo the slide.
    if (followPlayhead_.load() && services_.playing()) platform::post("disableFollowPlayhead");
}

void MidiEditorView::pianorollSlideGestureDistance(float dy) {
    if (viewLocked_.load() || dy == 0) return;
    const float dest = keyStartDest_.load();
    // At either end the slide stops before the touch is marked as scrolled, as it would move no
    // keys.
    if (dy > 0 && dest <= 0) return;
    if (dy < 0 && dest + regionNode_->keyRange() >= 127) return;
    touch_.scrolled = true;
    afterOnMain(0, [this, dy] {
        const float keys = pianoroll_->convertPxToKeys(dy);
        const float highest = std::max(0.0f, 127 - regionNode_->keyRange());
        // Positive distances lower the start, at twice the finger's pace: at 10 pixels per key, 20
        // pixels move it down by 4 keys.
        scrollToKey(std::clamp(pianoroll_->keyStart() - kKeySlideFactor * keys, 0.0f, highest), true);
    });
}

void MidiEditorView::autoScroll(const PWTouch& touch) {
    if (viewLocked_.load()) return;
    const int32_t held = helper_.load();
    // An edit held to one axis does not scroll the other. A finger that did not move along an axis
    // in this step does not scroll it either.
    if (held != kMoveY && touch.movedAmplyX() && touch.pos().x != touch.posPrev().x)
        ruler_->autoScrollForTick(touch_.touchCurrentTick);
    // In parameter mode the vertical position is no key, so the keys stay put.
    if (held != kMoveX && touch.movedAmplyY() && touch.pos().y != touch.posPrev().y && !paramMode_.load())
        autoScrollVertically(touch_.touchCurrentValue);
}

void MidiEditorView::autoScrollVertically(float key) {
    if (viewLocked_.load()) return;
    const float range = pianoroll_->keyRange(), start = pianoroll_->keyStart();
    const float band = kAutoScrollBand * range, speed = kAutoScrollSpeed * range;
    if (band <= 0) return;
    // Steps add to the target, not to the visible start, so they accumulate while the view is
    // still easing after it.
    const float dest = keyStartDest_.load();
    // Speed grows with the depth in the edge band. With 40 keys from key 40 the band is 4 and the
    // speed 2: key 42 is halfway in and lowers the target by 1, key 78 raises it by 1.
    if (key < start + band)
        scrollToKey(std::max(0.0f, dest + speed * (key - (start + band)) / band), true);
    else if (key > start + (1 - kAutoScrollBand) * range)
        scrollToKey(dest + speed * (key - (start + (1 - kAutoScrollBand) * range)) / band, true);
}

} // namespace tonaro
