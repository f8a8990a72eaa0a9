// The playing side of the on-screen keyboard: hit test, velocity, touch routing between the
// minimap and the keys, releasing on demand and chord editing.
#include "View/Input/KeyboardView.h"

#include "Model/Project/Chord.h"
#include "Model/Project/MidiTrack.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"

namespace tonaro {
namespace {


} // namespace

// The point is relative to the root group, as are the frames in the hit area; callers subtract the
// root's origin first.
int16_t KeyboardView::getKeyIndexFromPoint(platform::CGPoint p) const {
    return KeyboardKeyRow::keyIndexAt(p, hitArea(), keyboard_.touchBetweenBlackKeys());
}

float KeyboardView::getVelocityFromPoint(platform::CGPoint p, bool keyIsWhite) const {
    return KeyboardKeyRow::velocityAt(p, hitArea(), keyIsWhite, keyboard_.touchBetweenBlackKeys());
}

// Passes itself as the touch surface, along with the root's origin for bringing the handler's
// touch points into this view's coordinates.
int KeyboardView::getNumTouchesOnKey(uint8_t key) const {
    return KeyboardKeyPlayer::countTouchesOnKey(pixwell_.touchHandler(), rootGroup()->frame().origin, *this, key);
}

// Decides what the touch will do until it ends. Handles are tested first because their doubled
// rectangles may reach over the keys or the small keys. Handle and minimap touches keep flag 0,
// and touchMoved and touchEnded tell them from key touches by that.
void KeyboardView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    PWTouch& t = const_cast<PWTouch&>(touch); // the flag is this view's record of the touch
    const platform::CGPoint p = platform::CGPointMinus(touch.pos(), rootGroup()->frame().origin);
    if (platform::CGRectContainsPoint(minimap_->handleTouchRect(minimap_->handleLeft()), p)) {
        minimap_->touchIdLeft().store(touch.touchId());
        return;
    }
    if (platform::CGRectContainsPoint(minimap_->handleTouchRect(minimap_->handleRight()), p)) {
        minimap_->touchIdRight().store(touch.touchId());
        return;
    }
    if (platform::CGRectContainsPoint(keyboardBg_->frame(), p)) {
        const int16_t k = getKeyIndexFromPoint(p);
        if (k < 0) {
            t.setFlag(kNoKeyFlag);
            return;
        }
        // One is added so that position 0 does not look like flag 0, a touch without a key:
        // positions 0 to 84 become 1 to 85.
        t.setFlag(k + 1);
        player_->pressKey(uint8_t(k), p);
        if (chordEditMode_.load() != 0) toggleChordButtonKey(uint8_t(k + Keyboard::kFirstMidiKey));
        return;
    }
    minimapTouchBeganAt(p);
}

// Flags from 1 up glide over the keys; negative ones are ignored. With flag 0 the handle ids are
// tried first, then a drag of the window.
void KeyboardView::touchMoved(const PWTouch& touch) {
    PWTouch& t = const_cast<PWTouch&>(touch);
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = platform::CGPointMinus(touch.pos(), origin);
    const int32_t flag = touch.flag();
    if (flag >= 1) {
        player_->glide(t, p);
        return;
    }
    if (flag < 0 || minimapHandleTouchMovedTo(touch, p)) return;
    // The starting point decides, so a drag begun on the small keys goes on when the finger leaves
    // the strip.
    if (platform::CGRectContainsPoint(minimap_->keysRect(), platform::CGPointMinus(touch.posStart(), origin)))
        minimapDraggedTo(p);
}

void KeyboardView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    // A nonzero flag means the touch began in the key area, so the player finishes it.
    if (touch.flag() != 0) {
        player_->endTouch(touch, platform::CGPointMinus(touch.pos(), origin));
    } else if (platform::CGRectContainsPoint(minimap_->keysRect(), platform::CGPointMinus(touch.posStart(), origin))) {
        minimap_->touchIdLeft().store(0);
        minimap_->touchIdRight().store(0);
    }
    // Reached on every path, to balance the addTouchId in touchBegan.
    removeTouchId(touch.touchId());
}

void KeyboardView::releaseAllTouchedKeys() {
    player_->releaseAllTouchedKeys();
}

void KeyboardView::releaseAllButTouchedKeys() {
    player_->releaseAllButTouchedKeys();
}

void KeyboardView::toggleChordButtonKey(uint8_t key) {
    const uint8_t mode = chordEditMode_.load();
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || mode == 0) return;
    {
        // The inner block frees the chord lock before updateChordEditMode, which takes it again
        // and afterwards the player's lock.
        platform::MonitorGuard chords(track->chordButtonsLock());
        MidiTrack::ChordButtons& buttons = track->chordButtons();
        if (buttons.size() < mode) return;
        ChordKeys& chord = buttons[mode - 1];
        // A failed erase means the key was absent: toggling 64 in a chord of 60 and 64 leaves 60,
        // and toggling it again restores both.
        if (!chord.erase(key)) chord.insert(key);
    }
    updateChordEditMode();
}

} // namespace tonaro
