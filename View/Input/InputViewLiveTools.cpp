// Note repeat (the selected track's arpeggiator in mode 0) and the chord buttons of the
// input panel.
#include "View/Input/InputView.h"

#include <cmath>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Input/KeyboardView.h"
#include "View/Input/PadView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

// Tuplet values written to and compared with the arpeggiator's: 3 lights the triplet button, 1
// leaves it dark.
constexpr uint8_t kRepeatTriplet = 3, kRepeatStraight = 1;
constexpr uint8_t kChordVelocity = 100;

// Read from the song at each call, so the button rates follow its resolution: 480 ticks per beat
// give 1920.
uint32_t wholeNoteTicks() {
    return 4u * Project::sharedInstance().song().ticksPerBeat();
}

} // namespace

// Note repeat

uint32_t InputView::getGridTicksForBtnIndex(unsigned index) {
    // With a whole note of 1920 ticks, index 0 gives 1920 / 2 = 960 and index 5 gives 1920 / 64 =
    // 30. The index must stay small enough for the shift to fit 32 bits.
    return wholeNoteTicks() / (1u << (index + 1));
}

int8_t InputView::getBtnIndexForGrid(unsigned ticks) {
    if (ticks == 0) return -1;
    // Inverse of getGridTicksForBtnIndex: 240 ticks of 1920 give 8, log2 is 3, less one is button
    // 2. A grid between two rates falls to a button as well: 1920 / 700 is 2, hence button 0. A
    // grid of a whole note gives −1.
    return int8_t(std::floor(std::log2(double(wholeNoteTicks() / ticks)))) - 1;
}

int8_t InputView::getBtnIndexForCurrentGrid() const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Arpeggiator> arp = track ? track->arpeggiator() : nullptr;
    return arp && arp->enabled() ? getBtnIndexForGrid(arp->grid()) : -1;
}

void InputView::updateNoteRepeatGridBtns() {
    // Taken before the arpeggiator is read, not just before the buttons are set; otherwise a
    // thread could wait here with an old state and then paint it over a newer one.
    std::lock_guard guard(gridButtonsLock_);
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    const std::shared_ptr<Arpeggiator> arp = track ? track->arpeggiator() : nullptr;
    // −1 matches no button in the loop below, so a missing track, a missing arpeggiator or a
    // disabled one turns all the rate buttons off. The triplet button does not depend on
    // enabled().
    const int8_t lit = arp && arp->enabled() ? getBtnIndexForGrid(arp->grid()) : -1;
    noteRepeatTripletBtn_->setState(arp && arp->tuplet() == kRepeatTriplet ? 1 : 0);
    for (uint8_t i = 0; i < kGridButtonCount; ++i)
        noteRepeatGridBtn_[i]->setState(i == lit ? 1 : 0);
}

void InputView::noteRepeatGridBtnTouched(unsigned index) {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track || index >= kGridButtonCount) return;
    switchNoteRepeatGrid(*track, index);
    updateNoteRepeatGridBtns();
}

void InputView::switchNoteRepeatGrid(MidiTrack& track, unsigned index) {
    const uint16_t ticks = uint16_t(getGridTicksForBtnIndex(index));
    // The rate that is already running acts as an off switch: with 240 ticks on, button 2 (of
    // 1920) stops repeating. This branch writes neither grid nor tuplet.
    if (const std::shared_ptr<Arpeggiator>& arp = track.arpeggiator(); arp && arp->enabled() && arp->grid() == ticks) {
        arp->releaseAllKeys();
        arp->setEnabled(false);
        return;
    }
    if (!track.arpeggiator()) track.addArpeggiator();
    const std::shared_ptr<Arpeggiator> arp = track.arpeggiator();
    // Asked for again after addArpeggiator(), because the track may still have none; then nothing
    // is changed.
    if (!arp) return;
    arp->setGrid(ticks);
    arp->setMode(0);
    const bool playing = Sequencer::sharedInstance().playing();
    if (arp->enabled()) {
        // Another rate was on: during playback the held keys keep their phase.
        if (playing) {
            arp->setPlaybackRunning(true);
            arp->setEnabled(true);
        } else {
            // Must be read before the next line clears it. Held keys are triggered again only when
            // the arpeggiator was still set to run with playback although the sequencer has
            // stopped.
            const bool wasFollowingSong = arp->playbackRunning();
            arp->setPlaybackRunning(false);
            arp->setEnabled(true);
            if (wasFollowingSong) arp->triggerAllPressedKeys();
        }
    } else {
        // Switching on from off: the playback flag is set before enabling, then the keys already
        // held are triggered so that they start repeating without being pressed again.
        arp->setPlaybackRunning(playing);
        arp->setEnabled(true);
        arp->triggerAllPressedKeys();
    }
}

void InputView::noteRepeatTripletBtnTouched() {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    switchNoteRepeatTuplet(*track);
    updateNoteRepeatGridBtns();
}

void InputView::switchNoteRepeatTuplet(MidiTrack& track) {
    if (!track.arpeggiator()) track.addArpeggiator();
    const std::shared_ptr<Arpeggiator> arp = track.arpeggiator();
    if (!arp) return;
    // A toggle around straight: 1 becomes 3, and whatever else is set becomes 1.
    arp->setTuplet(arp->tuplet() == kRepeatStraight ? kRepeatTriplet : kRepeatStraight);
    if (!arp->enabled()) return;
    if (Sequencer::sharedInstance().playing()) {
        arp->setPlaybackRunning(true);
        return;
    }
    // Same handling of a stopped sequencer as in switchNoteRepeatGrid: remember the flag, clear
    // it, and trigger the held keys only if it had been set.
    const bool wasFollowingSong = arp->playbackRunning();
    arp->setPlaybackRunning(false);
    if (wasFollowingSong) arp->triggerAllPressedKeys();
}

// Chord buttons

void InputView::sendChordButton(uint8_t index, bool on) const {
    const std::shared_ptr<MidiTrack> track = selectedTrack();
    if (!track) return;
    // Held through the whole loop, since `buttons` is a reference into the track's own list and
    // not a copy. Triggering therefore happens under this lock too.
    platform::MonitorGuard guard(track->chordButtonsLock());
    const MidiTrack::ChordButtons& buttons = track->chordButtons();
    if (index >= buttons.size()) return;
    for (uint8_t key : buttons[index]) {
        // A fresh event for each key, so filling in the next one cannot alter one already handed
        // over.
        auto event = std::make_shared<MidiEvent>();
        event->setType(on ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
        event->setKey(key);
        event->setValue(on ? kChordVelocity : 0);
        TrackMediator::triggerMidiTrack(track.get(), event, kControlsSource);
    }
}

void InputView::chordBtnTouched(uint8_t index) {
    if (index >= kChordButtonCount) return;
    sendChordButton(index, true);
    // Mode 0 means editing is off; otherwise the mode is the button's index plus one, so index 3
    // is mode 4. The chord has already sounded by now, in either case.
    if (keyboardView_->chordEditMode() != 0) {
        previousEditedChordBtn_.store(uint8_t(index + 1));
        keyboardView_->setChordEditMode(uint8_t(index + 1));
        padView_->setChordEditMode(uint8_t(index + 1));
        platform::post("chordEditModeChanged");
        return;
    }
    btnChord_[index]->setState(1);
}

void InputView::chordBtnReleased(uint8_t index) {
    if (index >= kChordButtonCount) return;
    sendChordButton(index, false);
    // In edit mode the lit state marks the edited button, so lifting the finger must not clear it.
    if (keyboardView_->chordEditMode() == 0) btnChord_[index]->setState(0);
}

void InputView::chordEditBtnTouched() {
    // The button's own state decides the direction, and updateChordEditMode() sets that state from
    // the mode. Only leaving edit mode saves.
    if (btnChordEdit_->state() == 1) {
        keyboardView_->setChordEditMode(0);
        Project::sharedInstance().saveInBackground();
    } else {
        keyboardView_->setChordEditMode(previousEditedChordBtn_.load());
    }
    // The keyboard view's mode is the reference; copying it here keeps both views on the same
    // button.
    padView_->setChordEditMode(keyboardView_->chordEditMode());
    platform::post("chordEditModeChanged");
}

void InputView::updateChordEditMode() {
    const uint8_t mode = keyboardView_->chordEditMode();
    btnChordEdit_->setState(mode != 0 ? 1 : 0);
    // Mode 4 lights index 3 alone; mode 0 lights none, which also clears chord buttons lit by a
    // touch.
    for (uint8_t i = 0; i < kChordButtonCount; ++i)
        btnChord_[i]->setState(mode != 0 && i == mode - 1 ? 1 : 0);
}

} // namespace tonaro
