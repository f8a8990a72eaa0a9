/*
 * Copies a track's settings into a record that holds no reference to the track, then writes them
 * onto the reloaded track, leaving out what the exceptions name. capture notes the kind of the
 * track, and applyTo writes the settings of that kind only when the target is of it too. The two
 * static functions use no record: from track numbers and counts they work out which record each
 * reloaded track gets and which track is selected afterwards.
 */
#include "Model/Project/KeptTrackSettings.h"

#include <typeinfo>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"

namespace tonaro {

namespace {

/** The built-in synth of the track's instrument; nullptr for the other kinds. */
Synthelle* synthelleOf(const MidiTrack& track) {
    const std::shared_ptr<Instrument> instr = track.instr();
    if (!instr || instr->type() != Instrument::kSynth) return nullptr;
    // The raw pointer does not keep the synth alive; the track's instrument must stay in place
    // while it is used.
    return dynamic_cast<Synthelle*>(instr->synth().get());
}

} // namespace

KeptTrackSettings KeptTrackSettings::capture(TrackTemplate& track) {
    KeptTrackSettings kept;
    // An exact type check: a track of a class derived from MidiTrack is not captured as MIDI,
    // whereas the cast for SoundLane accepts derived classes.
    kept.isMidi_ = typeid(track) == typeid(MidiTrack);
    kept.isAudio_ = dynamic_cast<SoundLane*>(&track) != nullptr;
    kept.mute_ = track.mute();
    kept.solo_ = track.solo();
    kept.armed_ = track.armed();
    // Without a bus the record keeps pan 0 and volume 1, and applyTo writes those.
    if (const std::shared_ptr<SNBus>& bus = track.bus()) {
        kept.pan_ = bus->pan();
        kept.volume_ = bus->gain();
    }
    kept.color_ = track.color();
    kept.textNotes_ = track.textNotes();
    if (kept.isMidi_) {
        auto& midi = static_cast<MidiTrack&>(track);
        kept.attackDuration_ = midi.attackDuration();
        kept.releaseDuration_ = midi.releaseDuration();
        // A missing or disabled arpeggiator leaves arpGrid_ at 0, and applyMidiSettingsTo then
        // leaves the arpeggiator as it was read.
        if (const std::shared_ptr<Arpeggiator>& arp = midi.arpeggiator(); arp && arp->enabled()) {
            kept.arpGrid_ = arp->grid();
            kept.arpTuplet_ = arp->tuplet();
        }
        kept.midiInPort_ = midi.midiInPort();
        kept.midiInChannel_ = midi.midiInChannel();
        kept.midiOutPort_ = midi.midiOutPort();
        kept.midiOutChannel_ = midi.midiOutChannel();
        kept.midiThru_ = midi.midiThru();
        kept.drumPads_ = midi.drumPads().copy();
        kept.chordPads_ = midi.chordPads().copy();
        {
            // The buttons are reached by reference, so the track's lock is held for this copy and
            // again for the assignment in applyMidiSettingsTo.
            platform::MonitorGuard lock(midi.chordButtonsLock());
            kept.chordButtons_ = midi.chordButtons();
        }
        if (const Synthelle* synth = synthelleOf(midi)) {
            kept.presetData_ = synth->savePresetToData();
            kept.presetName_ = synth->presetName();
            kept.presetPath_ = synth->presetPath();
        }
    } else if (kept.isAudio_) {
        auto& lane = static_cast<SoundLane&>(track);
        kept.inputType_ = lane.inputType();
        kept.inputId_ = lane.inputId();
        kept.stereo_ = lane.stereo();
        kept.monitoring_ = lane.isMonitoring();
    }
    return kept;
}

void KeptTrackSettings::applyTo(TrackTemplate& track, const Exceptions& exceptions, double tempo) const {
    track.setMute(mute_);
    track.setSolo(solo_);
    if (!exceptions.pan) track.setPan(pan_);
    track.setArmed(armed_);
    if (!exceptions.volume) track.setVolume(volume_);
    track.setColor(color_);
    track.setTextNotes(textNotes_);
    // These casts are what makes the static_cast at the start of each called method valid.
    if (isMidi_ && dynamic_cast<MidiTrack*>(&track))
        applyMidiSettingsTo(track, exceptions, tempo);
    else if (isAudio_ && dynamic_cast<SoundLane*>(&track))
        applyAudioSettingsTo(track);
}

void KeptTrackSettings::applyMidiSettingsTo(TrackTemplate& track, const Exceptions& exceptions,
                                            double tempo) const {
    auto& midi = static_cast<MidiTrack&>(track);
    // An undone step of the track's instrument settings takes its envelope from the file.
    if (!exceptions.instrument) {
        midi.setAttackDuration(attackDuration_);
        midi.setReleaseDuration(releaseDuration_);
    }
    if (arpGrid_ != 0) {
        // Comes before the dereference below, since a track can be without an arpeggiator, as
        // capture allows for.
        midi.addArpeggiator();
        Arpeggiator& arp = *midi.arpeggiator();
        arp.setEnabled(true);
        arp.setMode(0);
        arp.setGrid(arpGrid_);
        arp.setTuplet(arpTuplet_);
    }
    midi.setMidiInPort(midiInPort_);
    midi.setMidiInChannel(midiInChannel_);
    midi.setMidiOutPort(midiOutPort_);
    midi.setMidiOutChannel(midiOutChannel_);
    midi.setMidiThru(midiThru_);
    // An empty list is not written back, so the pads or buttons that the reload read stay.
    if (!drumPads_.empty()) midi.setDrumPadsFromArray(drumPads_);
    if (!chordPads_.empty()) midi.setChordPadsFromArray(chordPads_);
    if (!chordButtons_.empty()) {
        platform::MonitorGuard lock(midi.chordButtonsLock());
        midi.chordButtons() = chordButtons_;
    }
    Synthelle* synth = synthelleOf(midi);
    // presetData_ is unset when the captured track had no built-in synth; a synth that the reload
    // brought then keeps its own sound.
    if (synth && presetData_ && !exceptions.instrument && !exceptions.recordedAutomation) {
        synth->loadPresetFromData(*presetData_);
        synth->setTempo(tempo);
        synth->setPresetPath(presetPath_);
        synth->setPresetName(presetName_);
    }
}

void KeptTrackSettings::applyAudioSettingsTo(TrackTemplate& track) const {
    auto& lane = static_cast<SoundLane&>(track);
    lane.setInputType(inputType_, inputId_, stereo_, true, false);
    lane.setMonitoring(monitoring_, true);
}

std::vector<int> KeptTrackSettings::recordIndexForTracks(uint16_t trackCount, size_t recordCount,
                                                         uint16_t changedTrack, bool trackReappears,
                                                         bool trackDisappears) {
    std::vector<int> indexes(trackCount, -1);
    // h is the next record to hand out. With 2 records and 3 tracks, track 2 reappearing gives 0,
    // -1, 1; with 3 records and 2 tracks, track 2 gone gives 0, 2.
    size_t h = 0;
    for (uint16_t i = 1; i <= trackCount && h < recordCount; ++i) {
        if (i == changedTrack && trackReappears) continue;
        // The increment inside the condition steps over the vanished track's record; if that was
        // the last one, the remaining entries stay -1.
        if (i == changedTrack && trackDisappears && ++h == recordCount) break;
        indexes[i - 1] = int(h++);
    }
    return indexes;
}

uint16_t KeptTrackSettings::selectedTrackAfterReload(uint16_t selected, uint16_t trackCount,
                                                     uint16_t changedTrack, bool trackReappears,
                                                     bool trackDisappears) {
    // With track 3 selected, a track back at 2 or at 3 pushes it to 4, while track 2 gone moves it
    // to 2. If the selected track itself is gone, the result is trackCount.
    if (trackReappears) return changedTrack <= selected ? selected + 1 : selected;
    if (trackDisappears) {
        if (selected >= 2 && changedTrack < selected) return selected - 1;
        if (selected == changedTrack) return trackCount;
    }
    return selected;
}

} // namespace tonaro
