/*
 * Turns finger positions into note events of the selected track and keeps the matching key nodes
 * in step. A finger goes through pressKey, glide and endTouch, and the flag on its touch carries
 * the held key from one call to the next; pressKey gets no touch, so its caller has to set that
 * flag. Notes played elsewhere come in through drawKey, which redraws without sending. The bulk
 * releases differ in which keys they pick and in whether they send note-offs. Methods ending in
 * Locked count on the caller holding the lock.
 */
#include "View/Input/KeyboardKeyPlayer.h"

#include "Model/IO/MidiIO.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"

namespace tonaro {
namespace {

constexpr uint8_t kAnyVelocity = 255;
constexpr int kKeyCount = KeyboardKeyRow::kKeyCount;

} // namespace

KeyboardKeyPlayer::KeyboardKeyPlayer(const Keyboard& keyboard, const KeyboardKeyRow::KeyNodes& keys,
                                     const KeyboardKeyRow::KeyNodes& minimapKeys, const KeyboardTouchSurface& surface)
    : keyboard_(keyboard), keys_(keys), minimapKeys_(minimapKeys), surface_(surface) {}

// Flags 5 and -5 both give key 4. 0 and 127 lie outside 1..85 in either sign and give -1.
int KeyboardKeyPlayer::flagKey(int32_t flag) {
    if (flag >= 1 && flag <= kKeyCount) return flag - 1;
    if (flag <= -1 && flag >= -kKeyCount) return -flag - 1;
    return -1;
}

// The handler's points are moved into the surface's coordinates by subtracting the origin before
// the hit test.
int KeyboardKeyPlayer::countTouchesOnKey(const PWTouchHandler& handler, platform::CGPoint origin,
                                         const KeyboardTouchSurface& surface, uint8_t key) {
    int count = 0;
    for (const platform::CGPoint& p : handler.getAllTouchPoints())
        if (surface.getKeyIndexFromPoint({p.x - origin.x, p.y - origin.y}) == int(key)) ++count;
    return count;
}

// Only positive flags are negated, so a second call doesn't turn a scrolled touch back into a
// playing one. 127 becomes -127, which flagKey still reads as no key.
void KeyboardKeyPlayer::flagTouchesAsScrolled(const PWTouchHandler& handler, const platform::CGRect& absoluteArea) {
    for (const std::shared_ptr<PWTouch>& touch : handler.getTouchesWithStartPosInRect(absoluteArea))
        if (touch->flag() > 0) touch->setFlag(-touch->flag());
}

std::shared_ptr<MidiTrack> KeyboardKeyPlayer::selectedTrack() const {
    return Project::sharedInstance().song().selectedMidiTrack();
}

uint8_t KeyboardKeyPlayer::velocityAt(platform::CGPoint p, uint8_t position) const {
    if (!keyboard_.velocityEnabled()) return kFixedVelocity;
    // The fraction is cut off: 0.5 gives 63.
    return uint8_t(surface_.getVelocityFromPoint(p, keyboard_.isKeyWhite(position)) * 127);
}

// Position 0 is sent as MIDI key 24. With no selected track nothing is sent, though callers have
// already updated the key nodes.
void KeyboardKeyPlayer::sendNote(uint8_t position, bool on, uint8_t velocity) const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    auto event = std::make_shared<MidiEvent>();
    event->setType(on ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
    event->setKey(uint8_t(position + Keyboard::kFirstMidiKey));
    event->setValue(on ? velocity : 0);
    TrackMediator::triggerMidiTrack(track.get(), event, kKeyboardSource);
}

void KeyboardKeyPlayer::setKeyStateLocked(uint8_t position, uint16_t state) {
    keys_[position]->setState(state);
    minimapKeys_[position]->setState(state);
}

// The node is flagged and redrawn before the note goes out, because the note's echo can re-enter
// on this thread and must find the new state. A marked key sounds but keeps its look.
void KeyboardKeyPlayer::pressKeyLocked(uint8_t position, platform::CGPoint p) {
    keys_[position]->setTouched(true);
    if (keys_[position]->state() != kKeyMarked) setKeyStateLocked(position, kKeyDown);
    sendNote(position, true, velocityAt(p, position));
}

void KeyboardKeyPlayer::releaseKeyLocked(uint8_t position) {
    keys_[position]->setTouched(false);
    if (keys_[position]->state() != kKeyMarked) setKeyStateLocked(position, kKeyUp);
    sendNote(position, false, 0);
}

bool KeyboardKeyPlayer::pressKey(uint8_t position, platform::CGPoint p) {
    // One lock spans the check and the press, so two fingers landing on a key can't both start its
    // note.
    std::lock_guard guard(lock_);
    if (keys_[position]->touched()) return false;
    pressKeyLocked(position, p);
    return true;
}

void KeyboardKeyPlayer::glide(PWTouch& touch, platform::CGPoint p) {
    const int32_t flag = touch.flag();
    const int16_t g = surface_.getKeyIndexFromPoint(p);
    // Off the keys the old note goes on sounding; on the same key there is nothing to do. Flag 5
    // stands for key 4, hence g + 1.
    if (g < 0 || flag == g + 1) return;
    std::lock_guard guard(lock_);
    // The new key sounds before the old one stops, so a glissando never falls silent.
    if (!keys_[g]->touched()) pressKeyLocked(uint8_t(g), p);
    const int old = flagKey(flag);
    if (old >= 0 && keys_[old]->touched()) releaseKeyLocked(uint8_t(old));
    touch.setFlag(g + 1);
}

// First tries the key named by the flag, then the key under the end point. A count of 1 is taken
// as the lifting finger itself, so it takes 2 to keep a key sounding. A negative flag skips that
// count and releases at once.
void KeyboardKeyPlayer::endTouch(const PWTouch& touch, platform::CGPoint p) {
    const int32_t flag = touch.flag();
    std::lock_guard guard(lock_);
    const int j = flagKey(flag);
    if (j >= 0 && keys_[j]->touched()) {
        // Another finger still on the key keeps it sounding.
        if (!(flag > 0 && surface_.getNumTouchesOnKey(uint8_t(j)) >= 2)) releaseKeyLocked(uint8_t(j));
        return;
    }
    // Reached when the flag names no key, as with 127, or when its key is no longer touched.
    const int16_t g = surface_.getKeyIndexFromPoint(p);
    if (g >= 0 && keys_[g]->touched() && surface_.getNumTouchesOnKey(uint8_t(g)) <= 1) releaseKeyLocked(uint8_t(g));
}

void KeyboardKeyPlayer::drawKey(uint8_t midiKey, bool down) {
    // Computed as int so that MIDI keys below 24 turn negative and are rejected instead of
    // wrapping round to a large index.
    const int i = int(midiKey) - Keyboard::kFirstMidiKey;
    if (i < 0 || i >= kKeyCount) return;
    std::lock_guard guard(lock_);
    if (keys_[i]->state() < kKeyMarked) setKeyStateLocked(uint8_t(i), down ? kKeyDown : kKeyUp);
}

// Changes the drawing and the touched flags only; no note-off is sent.
void KeyboardKeyPlayer::drawAllKeysUp() {
    std::lock_guard guard(lock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (keys_[i]->state() != kKeyDown) continue;
        keys_[i]->setTouched(false);
        setKeyStateLocked(i, kKeyUp);
    }
}

// Note-offs go out for marked keys and for keys already up as well, so a note that the drawing
// doesn't show is also stopped.
void KeyboardKeyPlayer::releaseAllKeys() {
    std::lock_guard guard(lock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (keys_[i]->state() != kKeyMarked) setKeyStateLocked(i, kKeyUp);
        sendNote(i, false, 0);
    }
}

void KeyboardKeyPlayer::releaseAllTouchedKeys() {
    std::lock_guard guard(lock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (!keys_[i]->touched()) continue;
        if (keys_[i]->state() != kKeyMarked) setKeyStateLocked(i, kKeyUp);
        sendNote(i, false, 0);
    }
}

void KeyboardKeyPlayer::releaseAllButTouchedKeys() {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    MidiIO& midi = MidiIO::sharedInstance();
    const bool hearsMidiInput = track && midi.hasConnection() && track->midiInPort() != MidiTrack::kNoPort &&
                                track->midiInChannel() != 0;
    std::lock_guard guard(lock_);
    for (uint8_t i = 0; i < kKeyCount; ++i) {
        if (keys_[i]->touched() || keys_[i]->state() != kKeyDown) continue;
        const uint8_t key = uint8_t(i + Keyboard::kFirstMidiKey);
        // hearsMidiInput is false when track is null, and the short circuit then keeps track from
        // being dereferenced. A key still held on the track's input port and channel stays down.
        if (hearsMidiInput && midi.isInputKeyDown(key, kAnyVelocity, track->midiInChannel(), track->midiInPort()))
            continue;
        setKeyStateLocked(i, kKeyUp);
        sendNote(i, false, 0);
    }
}

uint16_t KeyboardKeyPlayer::keyState(uint8_t i) const {
    std::lock_guard guard(lock_);
    // An index past 84 reads as 0, the same value as a key that is up.
    return i < kKeyCount ? keys_[i]->state() : 0;
}

bool KeyboardKeyPlayer::keyTouched(uint8_t i) const {
    std::lock_guard guard(lock_);
    return i < kKeyCount && keys_[i]->touched();
}

uint16_t KeyboardKeyPlayer::minimapKeyState(uint8_t i) const {
    std::lock_guard guard(lock_);
    return i < kKeyCount ? minimapKeys_[i]->state() : 0;
}

} // namespace tonaro
