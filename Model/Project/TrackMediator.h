#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tonaro {

class MidiEvent;
class MidiTrack;

/** The service through which views, MIDI input and the sequencer change tracks and route
    MIDI events to them. Minimal form: the calls MIDI tracks make; the routing hands each
    event to the handler installed by a test and otherwise drops it, and hosted
    instruments are not yet connected to automation. */
class TrackMediator final {
public:
    /** Receives a routed event with its source. */
    using EventHandler = std::function<void(MidiTrack&, const std::shared_ptr<MidiEvent>&, int32_t source)>;

    /** Routes one event to the track; `source` 0..8 says what produced it (7: previews
        and the events sent when the cursor moves). Nothing for a null track or event. */
    static void triggerMidiTrack(MidiTrack* track, const std::shared_ptr<MidiEvent>& event, int32_t source);
    /** Routes a note-off of `key` to the track `after` seconds from now (0: at once).
        Minimal form: a default-priority global queue task; the track must outlive it. */
    static void triggerMidiTrack(MidiTrack* track, uint8_t key, int32_t source, double after);
    /** Connects a hosted instrument's parameter changes to the track's automation target;
        called again whenever the track number changes. */
    static void updateAutomationTargetIdOfTrack(MidiTrack* track);
    /** Selects the track with the 1-based number. Minimal form: does nothing yet. */
    static void selectTrack(uint16_t trackNumber);

    /** Tests: receives every routed event (an empty handler: none). */
    static void setEventHandlerForTesting(EventHandler handler);
};

} // namespace tonaro
