#pragma once

#include <cstdint>

namespace tonaro {

class MidiTrack;

/** The arpeggiator of one MIDI track. Minimal form: the link to the track it plays and the
    song tick it is fed; modes, grid and the note generation come with note repeat. */
class Arpeggiator {
public:
    explicit Arpeggiator(MidiTrack& track) : midiTrack_(&track) {}
    virtual ~Arpeggiator() = default;
    Arpeggiator(const Arpeggiator&) = delete;
    Arpeggiator& operator=(const Arpeggiator&) = delete;

    /** The track it plays; the track owns the arpeggiator. */
    MidiTrack& midiTrack() const { return *midiTrack_; }
    /** Playback thread. The sequencer reached a tick. */
    virtual void triggerSongTick(int32_t /*tick*/) {}

private:
    MidiTrack* midiTrack_;
};

} // namespace tonaro
