#pragma once

namespace tonaro {

class MidiTrack;

/** The arpeggiator of one MIDI track. Minimal form: the link to the track it plays; modes,
    grid and the note generation come with the transport. */
class Arpeggiator {
public:
    explicit Arpeggiator(MidiTrack& track) : midiTrack_(&track) {}
    virtual ~Arpeggiator() = default;
    Arpeggiator(const Arpeggiator&) = delete;
    Arpeggiator& operator=(const Arpeggiator&) = delete;

    /** The track it plays; the track owns the arpeggiator. */
    MidiTrack& midiTrack() const { return *midiTrack_; }

private:
    MidiTrack* midiTrack_;
};

} // namespace tonaro
