#pragma once

#include <cstdint>
#include <vector>

namespace tonaro {

class MidiEvent;

/** MIDI input and output of the app (CoreMIDI ports, Audiobus MIDI, MIDI clock). Minimal
    form: releasing held keys, the bytes of the system messages the transport sends, and
    an output that sends nothing yet; ports and the other conversions come with MIDI I/O. */
class MidiIO {
public:
    /** Port argument that sends to every output. */
    static constexpr uint8_t kAnyPort = 126;

    MidiIO() = default;
    virtual ~MidiIO() = default;
    MidiIO(const MidiIO&) = delete;
    MidiIO& operator=(const MidiIO&) = delete;

    static MidiIO& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(MidiIO* instance);

    /** The bytes of a clock (F8), start (FA), continue (FB), stop (FC) or song position
        (F2, then the 14-bit position in sixteenths, low 7 bits first); empty for other types. */
    static std::vector<uint8_t> getSystemMessageBytes(const MidiEvent& event);

    /** Sends an event to an output port (126: all); minimal form: sends nothing. */
    virtual void midiOut(const MidiEvent& /*event*/, uint8_t /*port*/) {}
    /** Some output is connected. */
    virtual bool hasConnection() const { return false; }
    /** Sends a note-off through the input handling for every key held on MIDI input and
        forgets them. */
    virtual void releaseMidiInKeys() {}
    /** The same for the keys held on MIDI output. */
    virtual void releaseMidiOutKeys() {}
};

} // namespace tonaro
