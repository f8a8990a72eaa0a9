#pragma once

namespace tonaro {

/** MIDI input and output of the app (CoreMIDI ports, Audiobus MIDI, MIDI clock). Minimal
    form: releasing the keys held on input and output, which holds none yet; ports,
    conversion and sending come with the transport. */
class MidiIO {
public:
    MidiIO() = default;
    virtual ~MidiIO() = default;
    MidiIO(const MidiIO&) = delete;
    MidiIO& operator=(const MidiIO&) = delete;

    static MidiIO& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(MidiIO* instance);

    /** Sends a note-off through the input handling for every key held on MIDI input and
        forgets them. */
    virtual void releaseMidiInKeys() {}
    /** The same for the keys held on MIDI output. */
    virtual void releaseMidiOutKeys() {}
};

} // namespace tonaro
