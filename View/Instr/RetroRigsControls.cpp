// The drum-machine panel's controls: pads, volume knob, velocity strip, note repeat, touches.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Input/InputView.h"
#include "View/Instr/RetroRigsView.h"
#include "platform/Touch.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;

// Skins on which a lit note-repeat icon is drawn black; on the others a lit icon is white.
constexpr int32_t kBlackIconSkinA = 2, kBlackIconSkinB = 8;
constexpr uint8_t kTriplet = 3;


// Both arguments must be in the coordinates of the node's parent group. Visibility plays no part,
// so a pad whose highlight is hidden can still be hit.
bool contains(PWNode* node, CGPoint p) {
    return platform::CGRectContainsPoint(node->frame(), p);
}

} // namespace

// Takes off the panel's offset and then groupGui_'s, so the result compares directly with the
// frames of that group's nodes and with the stored button and strip rectangles.
CGPoint RetroRigsView::guiPoint(CGPoint scene) const {
    return platform::CGPointMinus(panelPoint(scene), groupGui_->frame().origin);
}

// Pads

void RetroRigsView::sendNote(uint8_t key, bool on) const {
    // The shared pointer keeps the track alive until the event has been handed over; with no MIDI
    // track selected the note is dropped.
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    auto event = std::make_shared<MidiEvent>();
    event->setType(on ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
    event->setKey(key);
    // The velocity is read at the moment of the strike, so a finger on the velocity strip affects
    // the next pad hit. A note-off carries 0.
    event->setValue(on ? velocity_.load() : 0);
    TrackMediator::triggerMidiTrack(track.get(), event, kPadSource);
}

void RetroRigsView::triggerPad(size_t index) {
    if (index >= kPads) return;
    {
        // The lock covers the highlight change alone and is released before the note goes to the
        // track.
        std::lock_guard guard(padsLock_);
        pads_[index]->setVisible(true);
    }
    // The key depends on the current skin: pad index 5 plays 51 on skin 0 but 47 on skin 2. Keys
    // of 128 and above are outside the MIDI range and are not sent.
    const uint8_t key = padKey(skin_.load(), index);
    if (key < 128) sendNote(key, true);
}

void RetroRigsView::releasePad(size_t index) {
    if (index >= kPads) return;
    {
        std::lock_guard guard(padsLock_);
        pads_[index]->setVisible(false);
    }
    sendNote(padKey(skin_.load(), index), false);
}

// Mirrors keys played on the selected track onto the pad highlights without sending a note. On
// skin 0 a notice for key 42 finds pad index 10. The search may stop at the first match because no
// skin gives one key to two pads.
void RetroRigsView::drawKeyNotification(const platform::Notification& n) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!visible() || !track || n.userInfo.intValue("trackNumber") != int64_t(track->trackNumber())) return;
    const int64_t key = n.userInfo.intValue("key");
    const int32_t s = skin_.load();
    for (size_t i = 0; i < kPads; ++i) {
        if (padKey(s, i) != key) continue;
        std::lock_guard guard(padsLock_);
        pads_[i]->setVisible(n.userInfo.boolValue("down"));
        return;
    }
}

// Clears highlights only and sends no note-offs. A pad under a finger is spared through the
// touched flag that touchBegan and touchMoved set.
void RetroRigsView::releaseAllButTouchedKeys() {
    if (!visible()) return;
    std::lock_guard guard(padsLock_);
    for (PWNode* pad : pads_)
        if (!pad->touched()) pad->setVisible(false);
}

// Volume

void RetroRigsView::setVolume(double gain, bool onlyIfChanged) const {
    if (const std::shared_ptr<MidiTrack> track = selectedTrack())
        TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(track->trackNumber(), float(gain), true, onlyIfChanged);
}

// Closes the automation touch first, then saves the project with a volume undo entry for this
// track. Callers write the final gain before this, so the save comes after it.
void RetroRigsView::endVolumeGesture() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    TrackMediator::touchEndedForAutomationType(kAutomationTypeVolume, track->trackNumber());
    Project::sharedInstance().saveInBackgroundWithUndoType(kUndoTypeVolume, track->trackNumber());
}

// Turns the knob relative to its present angle, by the movement since the previous touch event, so
// grabbing it off-centre does not make the volume jump.
void RetroRigsView::volumeKnobTouched(const PWTouch& touch) {
    const auto phase = platform::TouchPhase(touch.phase());
    const bool ends = phase == platform::TouchPhase::Ended || phase == platform::TouchPhase::Cancelled;
    if (gestureRefused()) {
        // An automation pass the touch began still ends with it.
        const std::shared_ptr<MidiTrack> track = selectedTrack();
        if (ends && track)
            TrackMediator::touchEndedForAutomationType(kAutomationTypeVolume, track->trackNumber());
        return;
    }
    // The lower bound keeps the division below away from a zero scale.
    const double scale = std::max(0.01f, pixwell_.screenScale());
    // Movement along x and y is summed, so growth in either turns the volume up and opposite
    // movements cancel out.
    const double moved = (touch.pos().x - touch.posPrev().x) + (touch.pos().y - touch.posPrev().y);
    // Maps the angle range -150 to 150 onto 0 to 1, so an upright knob at angle 0 starts from 0.5.
    // The clamp stops the knob at both ends.
    const double v =
        std::clamp((double(volumeKnob_->rotationAngle()) + 150) / 300 + moved / scale * kKnobDragPerPoint, 0.0, 1.0);
    // The fourth power gives finer control at low volume: half way round yields 0.0625 of
    // kMaxGain. knobAngleForGain takes the fourth root, so the two must change together.
    const double gain = v * v * v * v * kMaxGain;
    // The angle is also the state the next move starts from, which is why it is set before the
    // gain is written.
    volumeKnob_->setRotationAngle(float(knobAngleForGain(gain)));
    switch (phase) {
    case platform::TouchPhase::Began:
        setVolume(gain, false);
        setVolume(gain, true);
        break;
    case platform::TouchPhase::Ended:
    case platform::TouchPhase::Cancelled:
        // The last value is written unconditionally, and before the gesture is closed and saved.
        setVolume(gain, false);
        endVolumeGesture();
        break;
    default:
        setVolume(gain, true);
        break;
    }
}

// Returns the gain to 1.0. The touched flag is cleared ahead of the early returns, so it is reset
// even when there is no track or bus.
void RetroRigsView::volumeKnobDoubleTapped() {
    volumeKnob_->setTouched(false);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || !track->bus()) return;
    const double gain = track->bus()->gain();
    if (gain == 1.0) return;
    // The present gain is written just before 1.0, both unconditionally, and one gesture end
    // covers the pair.
    setVolume(gain, false);
    setVolume(1.0, false);
    endVolumeGesture();
}

// Velocity

void RetroRigsView::velocityAreaTouched(CGPoint p) {
    const CGRect& strip = velocityAreaRect_;
    // The touch area is wider than the strip and a drag may leave it altogether, so positions
    // beyond the ends are clamped to 0 or 1.
    const double level = std::clamp((p.x - strip.origin.x) / strip.size.width, 0.0, 1.0);
    // The conversion truncates: the left end gives 0.07 and so 0, the middle gives 63.535 and so
    // 63.
    setVelocity(uint8_t(level * 126.93 + 0.07));
    velocityHighlight_->setVisible(true);
}

// The strip acts only while held; lifting the finger restores full velocity for later notes.
void RetroRigsView::velocityAreaTouchEnded() {
    setVelocity(kFullVelocity);
    velocityHighlight_->setVisible(false);
}

// Besides setting the velocity of later pad hits, this changes keys the arpeggiator is already
// repeating. The value must be stored before drawVelocity, which reads it back.
void RetroRigsView::setVelocity(uint8_t v) {
    velocity_.store(v);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (const std::shared_ptr<Arpeggiator> arp = track ? track->arpeggiator() : nullptr; arp && arp->enabled())
        arp->setVelocityForPlayingKeys(v);
    drawVelocity();
}

// Note repeat

uint32_t RetroRigsView::getGridTicksForBtnIndex(unsigned index) {
    // The grid mapping is InputView's, so this panel and that view agree on which button means
    // which grid.
    return InputView::getGridTicksForBtnIndex(index);
}

int8_t RetroRigsView::getBtnIndexForGrid(unsigned ticks) {
    return InputView::getBtnIndexForGrid(ticks);
}

// Returns -1 when note repeat is off, which covers no track, no arpeggiator and a disabled one.
int8_t RetroRigsView::getBtnIndexForCurrentGrid() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Arpeggiator> arp = track ? track->arpeggiator() : nullptr;
    return arp && arp->enabled() ? getBtnIndexForGrid(arp->grid()) : -1;
}

void RetroRigsView::updateNoteRepeatGridBtns() {
    // shows() includes the check for a selected track, which the unguarded use of the track below
    // relies on.
    if (!shows()) return;
    std::lock_guard guard(gridButtonsLock_);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Arpeggiator> arp = track->arpeggiator();
    const int8_t lit = getBtnIndexForCurrentGrid();
    const int32_t s = skin_.load();
    const PWColor highlight = s == kBlackIconSkinA || s == kBlackIconSkinB ? PWColor::black() : PWColor::white();
    const PWColor accent = PWColor::colorWithHex(skinAccent(s));
    const bool triplet = arp && arp->tuplet() == kTriplet;
    btnTriplet_->setVisible(triplet);
    btnTripletIcon_->setColor(triplet ? highlight : accent);
    for (size_t i = 0; i < kGridButtons; ++i) {
        // With repeat off lit is -1, which matches no index, so every grid button goes dark.
        const bool on = int(i) == lit;
        btnNoteRepeat_[i]->setVisible(on);
        noteIcon_[i]->setColor(on ? highlight : accent);
    }
    char text[16];
    // Button 0 reads 1/2 and button 3 reads 1/16, in step with the note icons' texture names. For
    // -1 the formatted text is ignored and OFF is shown.
    std::snprintf(text, sizeof text, "1/%.0f", std::pow(2.0, lit + 1));
    noteGridLabel_->setText(lit < 0 ? "OFF" : text);
}

void RetroRigsView::noteRepeatGridBtnTouched(unsigned index) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || index >= kGridButtons) return;
    InputView::switchNoteRepeatGrid(*track, index);
    updateNoteRepeatGridBtns();
}

void RetroRigsView::noteRepeatTripletBtnTouched() {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    InputView::switchNoteRepeatTuplet(*track);
    updateNoteRepeatGridBtns();
}

// Touches

void RetroRigsView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    editGestureBegan();
    const CGPoint p = guiPoint(touch.pos());
    // The first region that contains the point takes the touch, so the order of these tests
    // decides any overlap.
    if (platform::CGRectContainsPoint(btnPrevRect_, p)) {
        platform::post("prevInstr");
    } else if (platform::CGRectContainsPoint(btnNextRect_, p)) {
        platform::post("nextInstr");
    } else if (contains(volumeKnob_, p)) {
        volumeKnobTouched(touch);
    } else if (platform::CGRectContainsPoint(velocityAreaTouchRect_, p)) {
        velocityAreaTouched(p);
    } else {
        for (size_t i = 0; i < kPads; ++i) {
            if (!contains(pads_[i], p)) continue;
            // Marked as touched before the note is sent, so releaseAllButTouchedKeys leaves its
            // highlight on.
            pads_[i]->setTouched(true);
            triggerPad(i);
            // Stored as index plus one so that 0 can mean no pad.
            const_cast<PWTouch&>(touch).setFlag(int32_t(i + 1)); // the touch's pad, for its moves and end
            return;
        }
        if (contains(btnTriplet_, p)) {
            noteRepeatTripletBtnTouched();
            return;
        }
        for (size_t i = 0; i < kGridButtons; ++i)
            if (contains(btnNoteRepeat_[i], p)) {
                noteRepeatGridBtnTouched(unsigned(i));
                return;
            }
    }
}

void RetroRigsView::touchMoved(const PWTouch& touch) {
    // The starting point decides which control owns the gesture, so a drag begun on the knob or
    // strip keeps driving it after the finger leaves.
    const CGPoint p = guiPoint(touch.pos()), ps = guiPoint(touch.posStart());
    if (contains(volumeKnob_, ps)) {
        volumeKnobTouched(touch);
        return;
    }
    if (platform::CGRectContainsPoint(velocityAreaTouchRect_, ps)) {
        velocityAreaTouched(p);
        return;
    }
    if (const int32_t flag = touch.flag(); flag >= 1 && flag <= int32_t(kPads)) {
        const size_t held = size_t(flag - 1);
        for (size_t m = 0; m < kPads; ++m) {
            // The held pad is skipped, so moving about inside it does not strike it again. Sliding
            // from pad 2 to pad 5 releases 2, strikes 5 and changes the flag from 3 to 6.
            if (m == held || !contains(pads_[m], p)) continue;
            pads_[held]->setTouched(false);
            releasePad(held);
            pads_[m]->setTouched(true);
            triggerPad(m);
            const_cast<PWTouch&>(touch).setFlag(int32_t(m + 1));
            return;
        }
        return; // in a gap the held pad keeps sounding
    }
    int8_t slid = -1;
    // The button the touch began on is left out, since touchBegan has already switched it.
    for (size_t i = 0; i < kGridButtons; ++i)
        if (contains(btnNoteRepeat_[i], p) && !contains(btnNoteRepeat_[i], ps)) slid = int8_t(i);
    const int8_t lit = getBtnIndexForCurrentGrid();
    // A slide changes the grid only while repeat is on, and resting on the lit button does not
    // switch it again at each move.
    if (slid >= 0 && lit >= 0 && slid != lit) noteRepeatGridBtnTouched(unsigned(slid));
}

void RetroRigsView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint rp = panelPoint(touch.pos()), rps = panelPoint(touch.posStart());
    const CGRect menu = groupMenu_->frame();
    if (platform::CGRectContainsPoint(menu, rp) && platform::CGRectContainsPoint(menu, rps)) {
        // The menu's buttons have frames relative to the menu, so its origin comes off both
        // points. A button acts only if the touch began and ended on it; sliding off cancels.
        const CGPoint m = platform::CGPointMinus(rp, menu.origin), ms = platform::CGPointMinus(rps, menu.origin);
        if (contains(btnClose_, m) && contains(btnClose_, ms))
            platform::post("toggleInstrRack");
        else if (contains(btnBrowser_, m) && contains(btnBrowser_, ms))
            platform::post("toggleInstrBrowser");
        return;
    }
    const CGPoint p = guiPoint(touch.pos()), ps = guiPoint(touch.posStart());
    if (contains(volumeKnob_, ps)) {
        PWThread& clock = pixwell_.renderThread();
        // Zero means no earlier tap is waiting. The interval runs from the end of one touch to the
        // end of the next.
        const uint64_t last = lastTouchTime_.load();
        if (last != 0 && clock.getElapsedSecondsSince(last) < kDoubleTapSeconds && contains(volumeKnob_, p)) {
            // Cleared so that a third quick tap starts a new pair instead of counting as another
            // double tap.
            lastTouchTime_.store(0);
            if (!gestureRefused()) volumeKnobDoubleTapped();
        } else {
            lastTouchTime_.store(clock.getMachTime());
            volumeKnobTouched(touch);
        }
        return;
    }
    if (platform::CGRectContainsPoint(velocityAreaTouchRect_, ps)) {
        velocityAreaTouchEnded();
        return;
    }
    if (const int32_t flag = touch.flag(); flag >= 1 && flag <= int32_t(kPads)) {
        // After a slide the flag names the pad reached last, which is the one still sounding.
        pads_[size_t(flag - 1)]->setTouched(false);
        releasePad(size_t(flag - 1));
    }
}

} // namespace tonaro
