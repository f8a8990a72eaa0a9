// The playing side of the on-screen keyboard: hit test, velocity, notes, glissando, several
// fingers on one key, releasing on demand and chord editing.
#include "View/Input/KeyboardView.h"

#include <algorithm>
#include <cmath>

#include "Model/IO/MidiIO.h"
#include "Model/Project/Chord.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"

namespace tonaro {
namespace {

/** One single-precision step below 0.4: the border between the keys' lower and upper parts. */
constexpr float kKeyboardLowerPart = 0.39999998f;
constexpr double kKeyboardBlackReach = 0.63 * 0.1;
constexpr float kKeyboardHandleReach = 2.0f;
constexpr uint8_t kKeyboardAnyVelocity = 255;
constexpr int kKeyboardLastPosition = KeyboardView::kKeyCount - 1;

platform::CGPoint keyboardViewPoint(platform::CGPoint p, platform::CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

} // namespace

int KeyboardView::flagKey(int32_t flag) {
    if (flag >= 1 && flag <= kKeyCount) return flag - 1;
    if (flag <= -1 && flag >= -kKeyCount) return -flag - 1;
    return -1;
}

int16_t KeyboardView::getKeyIndexFromPoint(platform::CGPoint p) const {
    if (!platform::CGRectContainsPoint(keyboardBg_->frame(), p)) return -1;
    const double w = whiteKeyWidth_ * zoom_.load();
    const double h = keyHeight();
    const double left = groupKeys_->frame().origin.x;
    const double whiteIndex = std::floor((p.x - left) / w);
    if (whiteIndex < 0) return -1;
    const int key = int(Keyboard::getKeyIndexOfWhiteKey(unsigned(whiteIndex)));
    int result = key;
    if (p.y > kKeyboardLowerPart * h) {
        const double centre = left + w * (whiteIndex + 0.5);
        const double reach = w * kKeyboardBlackReach;
        const int pitch = key % 12;
        const bool blackOnLeft = pitch == 2 || pitch == 4 || pitch == 7 || pitch == 9 || pitch == 11;
        const bool blackOnRight = pitch == 0 || pitch == 2 || pitch == 5 || pitch == 7 || pitch == 9;
        if (p.x <= centre - reach && blackOnLeft)
            result = key - 1;
        else if (p.x >= centre + reach && blackOnRight)
            result = key + 1;
        else if (!keyboard_.touchBetweenBlackKeys())
            return -1;
    }
    return int16_t(std::min(result, kKeyboardLastPosition));
}

float KeyboardView::getVelocityFromPoint(platform::CGPoint p, bool keyIsWhite) const {
    const double h = keyHeight();
    const double y0 = groupKeys_->frame().origin.y;
    if (keyIsWhite) {
        const double range = keyboard_.touchBetweenBlackKeys() ? h : h - (1 - kKeyboardLowerPart) * h;
        return 1 - std::clamp(float((p.y - y0) / range), 0.0f, 1.0f);
    }
    return 1 - std::clamp(float((p.y - y0 - kKeyboardLowerPart * h) / (0.6 * h)), 0.0f, 1.0f);
}

uint8_t KeyboardView::velocityAt(platform::CGPoint p, uint8_t position) const {
    if (!keyboard_.velocityEnabled()) return kFixedVelocity;
    return uint8_t(getVelocityFromPoint(p, keyboard_.isKeyWhite(position)) * 127);
}

int KeyboardView::getNumTouchesOnKey(uint8_t key) const {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    int count = 0;
    for (const platform::CGPoint& p : pixwell_.touchHandler().getAllTouchPoints())
        if (getKeyIndexFromPoint(keyboardViewPoint(p, origin)) == int(key)) ++count;
    return count;
}

void KeyboardView::sendNote(uint8_t position, bool on, uint8_t velocity) const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    auto event = std::make_shared<MidiEvent>();
    event->setType(on ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
    event->setKey(uint8_t(position + Keyboard::kFirstMidiKey));
    event->setValue(on ? velocity : 0);
    TrackMediator::triggerMidiTrack(track.get(), event, kKeyboardSource);
}

void KeyboardView::pressKeyLocked(uint8_t position, platform::CGPoint p) {
    keys_[position]->setTouched(true);
    if (keys_[position]->state() != kKeyMarked) setKeyStateLocked(position, kKeyDown);
    sendNote(position, true, velocityAt(p, position));
}

void KeyboardView::releaseKeyLocked(uint8_t position) {
    keys_[position]->setTouched(false);
    if (keys_[position]->state() != kKeyMarked) setKeyStateLocked(position, kKeyUp);
    sendNote(position, false, 0);
}

platform::CGRect KeyboardView::minimapKeysRect() const {
    platform::CGRect r = groupMinimapKeys_->frame();
    const platform::CGPoint origin = groupMinimap_->frame().origin;
    r.origin.x += origin.x;
    r.origin.y += origin.y;
    return r;
}

platform::CGRect KeyboardView::handleTouchRect(PWNode* handle) const {
    platform::CGRect r = handle->frame();
    const platform::CGPoint origin = groupMinimap_->frame().origin;
    r.origin.x += origin.x;
    r.origin.y += origin.y;
    return CGRectUpsize(r, kKeyboardHandleReach);
}

void KeyboardView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    PWTouch& t = const_cast<PWTouch&>(touch); // the flag is this view's record of the touch
    const platform::CGPoint p = keyboardViewPoint(touch.pos(), rootGroup()->frame().origin);
    if (platform::CGRectContainsPoint(handleTouchRect(minimapHandleLeft_), p)) {
        minimapTouchIdLeft_.store(touch.touchId());
        return;
    }
    if (platform::CGRectContainsPoint(handleTouchRect(minimapHandleRight_), p)) {
        minimapTouchIdRight_.store(touch.touchId());
        return;
    }
    if (platform::CGRectContainsPoint(keyboardBg_->frame(), p)) {
        const int16_t k = getKeyIndexFromPoint(p);
        if (k < 0) {
            t.setFlag(kNoKeyFlag);
            return;
        }
        t.setFlag(k + 1);
        {
            std::lock_guard guard(keysLock_);
            if (!keys_[k]->touched()) pressKeyLocked(uint8_t(k), p);
        }
        if (chordEditMode_.load() != 0) toggleChordButtonKey(uint8_t(k + Keyboard::kFirstMidiKey));
        return;
    }
    const platform::CGRect keysRect = minimapKeysRect();
    if (pixwell_.touchHandler().getTouchCountWithStartPosInRect(minimapBg_->getAbsoluteFrame()) == 1 &&
        platform::CGRectContainsPoint(keysRect, p))
        minimapTouchBeganAtX(float(p.x - keysRect.origin.x));
}

void KeyboardView::touchMoved(const PWTouch& touch) {
    PWTouch& t = const_cast<PWTouch&>(touch);
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = keyboardViewPoint(touch.pos(), origin);
    const int32_t flag = touch.flag();
    if (flag >= 1) {
        const int16_t g = getKeyIndexFromPoint(p);
        if (g < 0 || flag == g + 1) return;
        std::lock_guard guard(keysLock_);
        // The new key sounds before the old one stops, so a glissando never falls silent.
        if (!keys_[g]->touched()) pressKeyLocked(uint8_t(g), p);
        const int old = flagKey(flag);
        if (old >= 0 && keys_[old]->touched()) releaseKeyLocked(uint8_t(old));
        t.setFlag(g + 1);
        return;
    }
    if (flag < 0) return;
    const platform::CGRect r = minimapKeysRect();
    const float x = float(p.x - r.origin.x);
    if (touch.touchId() == minimapTouchIdLeft_.load())
        minimapHandleLeftMovedToX(x);
    else if (touch.touchId() == minimapTouchIdRight_.load())
        minimapHandleRightMovedToX(x);
    else if (platform::CGRectContainsPoint(r, keyboardViewPoint(touch.posStart(), origin)) &&
             pixwell_.touchHandler().getTouchCountWithStartPosInRect(minimapBg_->getAbsoluteFrame()) == 1)
        minimapTouchedAtX(x);
}

void KeyboardView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const int32_t flag = touch.flag();
    if (flag != 0) {
        std::lock_guard guard(keysLock_);
        const int j = flagKey(flag);
        if (j >= 0 && keys_[j]->touched()) {
            // Another finger still on the key keeps it sounding.
            if (!(flag > 0 && getNumTouchesOnKey(uint8_t(j)) >= 2)) releaseKeyLocked(uint8_t(j));
        } else {
            const int16_t g = getKeyIndexFromPoint(keyboardViewPoint(touch.pos(), origin));
            if (g >= 0 && keys_[g]->touched() && getNumTouchesOnKey(uint8_t(g)) <= 1) releaseKeyLocked(uint8_t(g));
        }
    } else if (platform::CGRectContainsPoint(minimapKeysRect(), keyboardViewPoint(touch.posStart(), origin))) {
        minimapTouchIdLeft_.store(0);
        minimapTouchIdRight_.store(0);
    }
    removeTouchId(touch.touchId());
}

void KeyboardView::flagKeyboardTouchesAsScrolled() {
    for (const std::shared_ptr<PWTouch>& touch :
         pixwell_.touchHandler().getTouchesWithStartPosInRect(keyboardBg_->getAbsoluteFrame()))
        if (touch->flag() > 0) touch->setFlag(-touch->flag());
}

void KeyboardView::releaseAllTouchedKeys() {
    std::lock_guard guard(keysLock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (!keys_[i]->touched()) continue;
        if (keys_[i]->state() != kKeyMarked) setKeyStateLocked(i, kKeyUp);
        sendNote(i, false, 0);
    }
}

void KeyboardView::releaseAllButTouchedKeys() {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    MidiIO& midi = MidiIO::sharedInstance();
    const bool hearsMidiInput = track && midi.hasConnection() && track->midiInPort() != MidiTrack::kNoPort &&
                                track->midiInChannel() != 0;
    std::lock_guard guard(keysLock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (keys_[i]->touched() || keys_[i]->state() != kKeyDown) continue;
        const uint8_t key = uint8_t(i + Keyboard::kFirstMidiKey);
        if (hearsMidiInput &&
            midi.isInputKeyDown(key, kKeyboardAnyVelocity, track->midiInChannel(), track->midiInPort()))
            continue;
        setKeyStateLocked(i, kKeyUp);
        sendNote(i, false, 0);
    }
}

void KeyboardView::toggleChordButtonKey(uint8_t key) {
    const uint8_t mode = chordEditMode_.load();
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || mode == 0) return;
    {
        platform::MonitorGuard chords(track->chordButtonsLock());
        MidiTrack::ChordButtons& buttons = track->chordButtons();
        if (buttons.size() < mode) return;
        ChordKeys& chord = buttons[mode - 1];
        if (!chord.erase(key)) chord.insert(key);
    }
    updateChordEditMode();
}

} // namespace tonaro
