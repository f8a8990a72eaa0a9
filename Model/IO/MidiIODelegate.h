#pragma once

#include <cstdint>
#include <memory>

namespace tonaro {

class MidiEvent;

/** Receives what MidiIO reads: input events and connection changes. */
class MidiIODelegate {
public:
    virtual ~MidiIODelegate() = default;

    /** MIDI input queue (or the releasing thread). An accepted input event, or a note-off
        that releases a held input key, with its port (a CoreMIDI source index, 127 for the
        app's virtual destination, or a routing source's unique id). */
    virtual void midiInput(const std::shared_ptr<MidiEvent>& event, uint32_t port) = 0;
    /** Default-priority global queue. The connection status was updated. */
    virtual void midiConnectionChanged() {}
};

} // namespace tonaro
