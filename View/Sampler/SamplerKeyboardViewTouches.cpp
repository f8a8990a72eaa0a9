// Touch routing of the sampler keyboard between the minimap, the key-range row and the keys,
// playing the keys, the last touched key with its record marker and releasing on demand.
#include "View/Sampler/SamplerKeyboardView.h"

#include <cmath>

#include "Model/Instr/Sampler.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"

namespace tonaro {
namespace {


} // namespace

// Touch positions are absolute, so the root group's origin goes along to bring them into this
// view's coordinates.
int SamplerKeyboardView::getNumTouchesOnKey(uint8_t key) const {
    return KeyboardKeyPlayer::countTouchesOnKey(pixwell_.touchHandler(), rootGroup()->frame().origin, *this, key);
}

// Tests the areas in a fixed order, and the first that holds the point takes the touch: left
// handle, right handle, range row, keys, then the minimap for whatever is left. Only touches in
// the key area get a flag here; the others keep theirs, which touchMoved and touchEnded use to
// tell the two apart.
void SamplerKeyboardView::touchBegan(const PWTouch& touch) {
    // Nothing plays or edits while a take is recorded.
    if (sampler_.recording()) return;
    PWTouch& t = const_cast<PWTouch&>(touch); // the flag is this view's record of the touch
    const platform::CGPoint p = platform::CGPointMinus(touch.pos(), rootGroup()->frame().origin);
    // The id is added after the recording check, so touchMoved and touchEnded drop a touch that
    // began during a take.
    addTouchId(touch.touchId());
    // The first finger clears the range picked by the last gesture, while further fingers leave it
    // as it is. The lock ends with this block, before setLastTouchedKey takes it again.
    if (pixwell_.touchHandler().getTouchCount() <= 1) {
        std::lock_guard guard(rangesLock_);
        indexTouchedRangeView_ = kNoRange;
        rangeTouchedIn_ = kTouchedNothing;
    }
    if (platform::CGRectContainsPoint(minimap_->handleTouchRect(minimap_->handleLeft()), p)) {
        minimap_->touchIdLeft().store(touch.touchId());
        return;
    }
    if (platform::CGRectContainsPoint(minimap_->handleTouchRect(minimap_->handleRight()), p)) {
        minimap_->touchIdRight().store(touch.touchId());
        return;
    }
    if (platform::CGRectContainsPoint(groupKeyRanges_->frame(), p)) {
        selectBarByRow(p, platform::CGPointMinus(touch.posStart(), rootGroup()->frame().origin));
        return;
    }
    if (platform::CGRectContainsPoint(keyboardBg_->frame(), p)) {
        const int16_t index = getKeyIndexFromPoint(p);
        if (!ghostRangeActive_.load() && index >= 0) selectBarByKey(uint8_t(index));
        // The point lies in the key area but hits no key. The flag keeps touchMoved from treating
        // this finger as a range or minimap drag.
        if (index < 0) {
            t.setFlag(KeyboardKeyPlayer::kNoKeyFlag);
            return;
        }
        setLastTouchedKey(uint8_t(index));
        // Stored one higher than the index, because 0 means that no key was touched: key 0 gives
        // flag 1, key 11 gives 12.
        t.setFlag(index + 1);
        player_->pressKey(uint8_t(index), p);
        return;
    }
    minimapTouchBeganAt(p);
}

void SamplerKeyboardView::touchMoved(const PWTouch& touch) {
    if (!isTouchedBy(touch)) return; // began while recording
    PWTouch& t = const_cast<PWTouch&>(touch);
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = platform::CGPointMinus(touch.pos(), origin);
    // Sideways travel in either direction calls off a ghost range that has not started yet; one
    // already active stays.
    if (std::fabs(touch.pos().x - touch.posStart().x) > kGhostCancelTravel && !ghostRangeActive_.load())
        ghostRangeCancelled_.store(true);
    const int32_t flag = touch.flag();
    if (flag > 0) {
        player_->glide(t, p);
        return;
    }
    if (flag < 0 || minimapHandleTouchMovedTo(touch, p)) return;
    // Where the touch started decides what it drags, so a finger that wanders into or out of the
    // minimap keeps its job.
    if (!platform::CGRectContainsPoint(minimap_->keysRect(), platform::CGPointMinus(touch.posStart(), origin)))
        rangeDrag(touch);
    else
        minimapDraggedTo(p);
}

void SamplerKeyboardView::touchEnded(const PWTouch& touch) {
    if (!isTouchedBy(touch)) return;
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = platform::CGPointMinus(touch.pos(), origin);
    // Negative flags go to the player as well, unlike in touchMoved, where only positive ones do.
    if (touch.flag() != 0) {
        player_->endTouch(touch, p);
    } else {
        if (platform::CGRectContainsPoint(minimap_->keysRect(), platform::CGPointMinus(touch.posStart(), origin))) {
            minimap_->touchIdLeft().store(0);
            minimap_->touchIdRight().store(0);
        }
        // Here the end position counts, not the start: the finger has to lift over the range row.
        if (platform::CGRectContainsPoint(groupKeyRanges_->frame(), p)) rangeTap(touch);
    }
    // The id must go before isTouched is asked, so that endGesture runs when the last finger lifts
    // and not while another one is still down.
    removeTouchId(touch.touchId());
    if (!isTouched()) {
        endGesture();
        mediaDragIsHovering_.store(false);
    }
}

void SamplerKeyboardView::releaseAllKeys() {
    // Does nothing while the view is not really visible; the two methods below keep the same rule.
    if (rootGroup()->isReallyVisible()) player_->releaseAllKeys();
}

void SamplerKeyboardView::releaseAllTouchedKeys() {
    if (rootGroup()->isReallyVisible()) player_->releaseAllTouchedKeys();
}

void SamplerKeyboardView::releaseAllButTouchedKeys() {
    if (rootGroup()->isReallyVisible()) player_->releaseAllButTouchedKeys();
}

void SamplerKeyboardView::drawKey(uint8_t key, bool down) {
    player_->drawKey(key, down);
}

// Hides the marker on the old key before it sets the one on the new key. In that order, touching
// the same key twice in record mode leaves its marker visible.
void SamplerKeyboardView::setLastTouchedKey(uint8_t key) {
    {
        std::lock_guard guard(rangesLock_);
        const uint8_t previous = lastTouchedKey_.load();
        if (previous < kKeyCount) setGhostOverlay(previous, kColGhostRangeAllowed, 0, false);
        lastTouchedKey_.store(key);
        sampler_.setLastTouchedKey(keyboard_.getStringForKey(key + Keyboard::kFirstMidiKey));
        if (key < kKeyCount) setGhostOverlay(key, kColGhostRecMode, 1, recMode_.load());
    }
    // Posted after the lock is released, so the notification never goes out with rangesLock_ held
    // by this call.
    platform::post("lastTouchedKeyChanged");
}

void SamplerKeyboardView::setRecMode(bool on) {
    // The flag changes before the lock is taken. A setLastTouchedKey running at the same time
    // either reads the new value or finishes first, and then the lines below update its key.
    if (recMode_.exchange(on) == on) return;
    std::lock_guard guard(rangesLock_);
    const uint8_t key = lastTouchedKey_.load();
    if (key < kKeyCount) setGhostOverlay(key, kColGhostRecMode, on ? 1 : 0, on);
}

// Both setLastTouchedKey and setRecMode call this with rangesLock_ held. An index outside the keys
// is ignored.
void SamplerKeyboardView::setGhostOverlay(int index, uint32_t color, float alpha, bool shown) {
    if (index < 0 || index >= kKeyCount) return;
    PWNode* overlay = keysGhostOverlay_[size_t(index)];
    overlay->setColor(PWColor::colorWithHex(color));
    overlay->setAlpha(alpha);
    overlay->setVisible(shown);
}

} // namespace tonaro
