#pragma once

#include <cstdint>

namespace tonaro {

class MidiTrack;

/** The arpeggiator of one MIDI track. Minimal form: the link to the track it plays, the
    song tick it is fed and its settings; the note generation comes with note repeat. */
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

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int32_t mode() const { return mode_; }
    void setMode(int32_t mode) { mode_ = mode; }
    /** Ticks of one step. */
    uint32_t grid() const { return grid_; }
    void setGrid(uint32_t ticks) { grid_ = ticks; }
    /** Tuplet code of the step. */
    uint8_t tuplet() const { return tuplet_; }
    void setTuplet(uint8_t tuplet) { tuplet_ = tuplet; }

private:
    MidiTrack* midiTrack_;
    bool enabled_ = false;
    int32_t mode_ = 0;
    uint32_t grid_ = 0;
    uint8_t tuplet_ = 0;
};

} // namespace tonaro
