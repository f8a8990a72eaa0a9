// The playing side of the pads: hit test, level, notes of drum and chord pads, sliding,
// keys shared by held chords, the editors' touches and the buttons, echoes from elsewhere.
#include "View/Input/PadView.h"

#include <algorithm>
#include <cmath>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Input/PadChordEditView.h"
#include "View/Input/PadDrumEditView.h"

namespace tonaro {
namespace {

// The two add up to 1, the level at a pad's centre.
constexpr float kPadEdgeLevel = 0.2f, kPadLevelRange = 0.8f;
constexpr int kPadMidiKeys = 128;

platform::CGPoint padViewPoint(platform::CGPoint p, platform::CGPoint origin) {
    return {p.x - origin.x, p.y - origin.y};
}

} // namespace

// A pad's frame is relative to its group, so the group's origin is added to get the root's
// coordinates, in which touches are compared.
platform::CGRect PadView::padFrame(uint8_t pad) const {
    platform::CGRect r = pads_[pad]->frame();
    const platform::CGPoint group = groupPads_[pad]->frame().origin;
    r.origin.x += group.x;
    r.origin.y += group.y;
    return r;
}

float PadView::getVelocityFromPoint(platform::CGPoint p, int16_t pad) const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || pad < 0 || pad >= std::min<int>(padCountOf(*track), kPadCount)) return 1.0f;
    const platform::CGRect f = padFrame(uint8_t(pad));
    const double r = f.size.width / 2;
    if (r <= 0) return 1.0f;
    const double d = std::hypot(p.x - (f.origin.x + r), p.y - (f.origin.y + f.size.height / 2));
    // The level falls in a straight line with the distance from the centre. On a pad 100 wide, a
    // touch 25 away gives 0.5 * 0.8 + 0.2 = 0.6; from 50 on it stays at 0.2, so corners are no
    // quieter than edges.
    return float((1 - std::min(d, r) / r) * kPadLevelRange + kPadEdgeLevel);
}

float PadView::levelAt(platform::CGPoint p, int16_t pad) const {
    return keyboard_.velocityEnabled() ? getVelocityFromPoint(p, pad) : kFixedLevel;
}

// Tests the groups' frames and answers -1 for a point between pads. `except` leaves out the pad a
// sliding finger came from; -1 leaves out none.
int16_t PadView::padAt(platform::CGPoint p, uint16_t count, int16_t except) const {
    for (int16_t i = 0; i < std::min<int>(count, kPadCount); ++i)
        if (i != except && platform::CGRectContainsPoint(groupPads_[i]->frame(), p)) return i;
    return -1;
}

void PadView::sendNote(MidiTrack& track, uint8_t key, bool on, uint8_t velocity) const {
    auto event = std::make_shared<MidiEvent>();
    event->setType(on ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
    event->setKey(key);
    event->setValue(on ? velocity : 0);
    TrackMediator::triggerMidiTrack(&track, event, kPadsSource);
}

void PadView::triggerPad(int16_t pad, float level) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || pad < 0 || pad >= padCountOf(*track) || pad >= kPadCount) return;
    {
        // The lock is dropped before any note goes out, so echoes on other queues can take it
        // while the mediator works.
        std::lock_guard guard(padsLock_);
        lightPadLocked(uint8_t(pad), true);
    }
    // The cast cuts off the fraction: 0.6 gives 76, and the fixed level, just under 100 when
    // multiplied, gives 99.
    const uint8_t velocity = uint8_t(level * 127);
    if (!chordMode()) {
        // A pad whose key lies outside 0 to 127 lights up but stays silent.
        if (const int16_t key = track->getKeyOfDrumPadAtIndex(uint16_t(pad)); key >= 0 && key < kPadMidiKeys)
            sendNote(*track, uint8_t(key), true, velocity);
        return;
    }
    for (uint8_t key : track->getKeysOfChordPad(uint16_t(pad)).value_or(ChordKeys{}))
        if (key < kPadMidiKeys) sendNote(*track, key, true, velocity);
}

bool PadView::popupShowsPad(int16_t pad) const {
    return (drumPadEditPopup_->visible() && drumPadEditPopup_->pad() == pad) ||
           (chordPadEditPopup_->visible() && chordPadEditPopup_->pad() == pad);
}

bool PadView::anyPopupVisible() const {
    return drumPadEditPopup_->visible() || chordPadEditPopup_->visible();
}

// The pad shown in an open editor keeps its light, but its notes still end. Callers clear the
// pad's touched flag first; this method leaves it alone.
void PadView::releasePad(int16_t pad) {
    if (pad < 0 || pad >= kPadCount) return;
    if (!popupShowsPad(pad)) {
        std::lock_guard guard(padsLock_);
        lightPadLocked(uint8_t(pad), false);
    }
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    if (!chordMode()) {
        if (const int16_t key = track->getKeyOfDrumPadAtIndex(uint16_t(pad)); key >= 0 && key < kPadMidiKeys)
            sendNote(*track, uint8_t(key), false, 0);
        return;
    }
    chordKeysOff(*track, pad);
}

// A key shared with another touched pad keeps sounding until the last of them is released. With
// pad 0 on 60, 64, 67 and pad 1 on 60, 65, 69 both held, releasing pad 0 ends 64 and 67; key 60
// ends with pad 1.
void PadView::chordKeysOff(MidiTrack& track, int16_t pad) {
    const ChordKeys keys = track.getKeysOfChordPad(uint16_t(pad)).value_or(ChordKeys{});
    const uint16_t count = std::min<uint16_t>(uint16_t(track.chordPads().count()), kPadCount);
    for (uint8_t key : keys) {
        if (key >= kPadMidiKeys) continue;
        bool heldElsewhere = false;
        for (uint16_t other = 0; other < count && !heldElsewhere; ++other)
            heldElsewhere = other != pad && padTouched(uint8_t(other)) && track.chordPad(other, key);
        if (!heldElsewhere) sendNote(track, key, false, 0);
    }
}

// The caller chooses the point: touchBegan() passes the current position, the other two the start,
// so a drag that began in an editor stays with it after leaving its frame, and one that began
// outside never enters it.
template <typename Handler> bool PadView::toPopup(const PWTouch& touch, platform::CGPoint at, Handler handler) {
    for (ViewTemplate* popup : {static_cast<ViewTemplate*>(drumPadEditPopup_.get()),
                                static_cast<ViewTemplate*>(chordPadEditPopup_.get())}) {
        if (popup->visible() && platform::CGRectContainsPoint(popup->rootGroup()->frame(), at)) {
            (popup->*handler)(touch);
            return true;
        }
    }
    return false;
}

void PadView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    if (toPopup(touch, touch.pos(), &ViewTemplate::touchBegan)) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const platform::CGPoint p = padViewPoint(touch.pos(), rootGroup()->frame().origin);
    if (!track || !platform::CGRectContainsPoint(padBg_->frame(), p)) return;
    const uint16_t count = padCountOf(*track);
    const int16_t pad = padAt(p, count, -1);
    if (pad < 0) return;
    // The chord button is changed before the pad sounds, and the touch goes on to play the pad as
    // usual.
    if (chordEditMode() != 0) assignChordButtonToPad(uint8_t(pad));
    // With an editor open the pad edited so far is still lit, since releasePad() spares it; it is
    // cleared before the new one lights.
    if (anyPopupVisible()) drawAllPadsUp();
    {
        std::lock_guard guard(padsLock_);
        pads_[pad]->setTouched(true);
    }
    triggerPad(pad, levelAt(p, pad));
    // The touch carries its pad as index plus 1, because 0 means that it holds none: pad 0 is
    // stored as 1.
    const_cast<PWTouch&>(touch).setFlag(pad + 1);
    // Both editors follow the last pad touched, open or not, so the one opened next starts on it.
    drumPadEditPopup_->setPad(uint8_t(pad));
    chordPadEditPopup_->setPad(uint8_t(pad));
}

void PadView::touchMoved(const PWTouch& touch) {
    if (toPopup(touch, touch.posStart(), &ViewTemplate::touchMoved)) return;
    const int32_t flag = touch.flag();
    // Sliding needs a touch that began on a pad, and is off while an editor is open or a chord
    // button is edited in drum mode.
    if (flag == 0 || (!chordMode() && chordEditMode() != 0) || anyPopupVisible()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    const platform::CGPoint p = padViewPoint(touch.pos(), rootGroup()->frame().origin);
    const uint16_t count = padCountOf(*track);
    const int16_t held = int16_t(flag - 1);
    // A held pad that an echo unlit meanwhile is released too, or its note would hang.
    if (held < std::min<int>(count, kPadCount) && !platform::CGRectContainsPoint(groupPads_[held]->frame(), p) &&
        (padLit(uint8_t(held)) || padTouched(uint8_t(held)))) {
        {
            std::lock_guard guard(padsLock_);
            pads_[held]->setTouched(false);
        }
        releasePad(held);
    }
    if (count == 0) return;
    // Between pads the flag keeps the pad just left, which is excluded here, so returning to it
    // does not strike it again unless another pad was entered meanwhile.
    const int16_t next = padAt(p, count, held);
    if (next < 0) return;
    // A pad already lit by another finger or an echo is not struck again, but the touch takes it
    // over all the same, and lifting the finger releases it.
    if (!padLit(uint8_t(next))) {
        {
            std::lock_guard guard(padsLock_);
            pads_[next]->setTouched(true);
        }
        triggerPad(next, levelAt(p, next));
    }
    const_cast<PWTouch&>(touch).setFlag(next + 1);
}

bool PadView::routeButtons(platform::CGPoint p, platform::CGPoint s) {
    const auto tapped = [&](const PWNode* button) {
        // The touch must both begin and end on the button. Hidden buttons are passed over, as the
        // drums/chords pair is when the instrument can't be switched.
        return button->visible() && CGRectContainsPoints(const_cast<PWNode*>(button)->frame(), p, s);
    };
    if (tapped(btnEdit_))
        editBtnTouched();
    else if (tapped(btnDrums_))
        drumsChordsBtnTouched(0);
    else if (tapped(btnChords_))
        drumsChordsBtnTouched(1);
    else
        return false;
    return true;
}

void PadView::touchEnded(const PWTouch& touch) {
    if (toPopup(touch, touch.posStart(), &ViewTemplate::touchEnded)) {
        removeTouchId(touch.touchId());
        return;
    }
    const platform::CGPoint origin = rootGroup()->frame().origin;
    const platform::CGPoint p = padViewPoint(touch.pos(), origin), s = padViewPoint(touch.posStart(), origin);
    const int32_t flag = touch.flag();
    if (flag == 0 || (!chordMode() && chordEditMode() != 0)) {
        // Buttons are tried first, so a tap on the edit button toggles the editor instead of
        // counting as a tap outside it.
        if (!routeButtons(p, s) && anyPopupVisible() && !touch.movedAmplyX() && !touch.movedAmplyY())
            closeEditPopups(); // a tap outside the editor
    }
    // A pad touched while a chord button is edited in drum mode sounded too: it is released
    // like any other, or its note would hang.
    if (flag >= 1 && flag - 1 < kPadCount) {
        const int16_t held = int16_t(flag - 1);
        bool release;
        {
            std::lock_guard guard(padsLock_);
            // A pad that a slide has already released is neither touched nor lit, so it gets no
            // second note-off.
            release = pads_[held]->touched() || pads_[held]->state() == 1;
            pads_[held]->setTouched(false);
        }
        if (release) releasePad(held);
    }
    removeTouchId(touch.touchId());
}

void PadView::releaseAllTouchedPads() {
    for (uint8_t i = 0; i < kPadCount; ++i) {
        if (!padTouched(i)) continue;
        {
            std::lock_guard guard(padsLock_);
            // Flags are cleared one pad at a time, just before each release: a key shared by two
            // held pads is kept at the first and ended at the second. Left set, the flags would
            // make each pad hold the key for the other.
            pads_[i]->setTouched(false);
        }
        releasePad(i);
    }
}

void PadView::releaseAllButTouchedPads() {
    std::lock_guard guard(padsLock_);
    for (uint8_t i = 0; i < kPadCount; ++i)
        if (!pads_[i]->touched()) pads_[i]->setState(0);
}

// Changes only the light, never the touched flag, so an echo can unlight a pad that a finger still
// holds. The track is searched before padsLock_ is taken, which keeps the track's locks out of it.
void PadView::drawKey(uint8_t key, bool down) {
    if (chordMode() || !visible()) return;
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    const int16_t pad = track->getDrumPadIndexForKey(key);
    if (pad < 0 || pad >= kPadCount) return;
    std::lock_guard guard(padsLock_);
    lightPadLocked(uint8_t(pad), down);
}

void PadView::setTrack(int32_t trackNumber, uint8_t key, bool down) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (track && track->trackNumber() == trackNumber) drawKey(key, down);
}

} // namespace tonaro
