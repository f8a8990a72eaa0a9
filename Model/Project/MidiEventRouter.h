#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "Model/Project/KeyboardKeyNotices.h"

namespace tonaro {

class MidiEvent;
class MidiTrack;
class SNAudioUnitExtNode;
class TrackMediator;

/** Where each MIDI event played on a track goes: the note repeat, the instrument, the
    hosted insert effects, the MIDI-effect chain, the on-screen keyboard, the recording
    and the MIDI output; which voices the sustain pedal holds and when the engine may
    idle. Also routes MIDI input to the listening tracks, re-binds the tracks' MIDI ports
    by name, schedules delayed key-ups and silences everything on panic.
    Any thread: the sustained voices and the held-keys flag are guarded by stateLock_. */
class MidiEventRouter final {
public:
    /** What produced an event. */
    enum Source : int32_t {
        kProjectReader = 0,
        kInputControls = 1,
        kOnScreen = 2,
        kMidiInput = 3,
        kMidiEffect = 4, // the source id is the sending slot
        kNoteRepeat = 5,
        kSequencer = 6,
        kPreview = 7,
        kHostedInstrument = 8,
    };

    /** The decisions made for one event before anything is done with it. */
    struct Decisions {
        bool noteRepeat = false; // the track's arpeggiator takes the event
        bool midiOut = false;    // a copy goes to the track's MIDI output
        bool notice = false;     // the on-screen keyboard is told
        bool record = false;     // recorded while the track records
        bool playOnInstrument = false;
        /** The MIDI effect that gets the event; null for none. */
        std::shared_ptr<SNAudioUnitExtNode> midiEffect;
    };

    explicit MidiEventRouter(TrackMediator& mediator) : mediator_(mediator) {}

    /** The decisions for an event of `source` on the track; `hostConnected` says whether
        the Audio Unit host is connected (the MIDI-effect chain runs only then). */
    static Decisions decide(const MidiTrack& track, const MidiEvent& event, int32_t source, uint32_t sourceId,
                            bool hostConnected);

    /** Routes one event; ignored kinds (6..11, 13) are dropped, and so is live input (MIDI
        input, the on-screen keyboard and controls, previews) while a mixdown renders. */
    void route(MidiTrack& track, const std::shared_ptr<MidiEvent>& event, int32_t source, uint32_t sourceId);
    /** External MIDI input to every listening track; a note-on reaching a track that hears
        all inputs through a second port is dropped. */
    void routeInput(const std::shared_ptr<MidiEvent>& event, uint32_t port);
    /** A note-off of the key on the track with that id after `seconds`, on a main-run-loop
        timer. */
    void scheduleKeyUp(uint32_t trackId, uint8_t key, int32_t source, double seconds);
    /** Releases the held MIDI keys and looks the tracks' ports up again by name. */
    void rebindPorts();
    /** Stops every voice, the MIDI output's notes, every unit's keys and the held keys. */
    void panic();

private:
    struct Context;

    void routeNow(MidiTrack& track, const std::shared_ptr<MidiEvent>& event, int32_t source, uint32_t sourceId);
    void playNote(Context& c, bool& recordOverride);
    void catchUpLateNote(Context& c, bool& recordOverride);
    void playNoteOnInstrument(Context& c);
    void updatePressedKeys(Context& c);
    void updateIdling(MidiTrack& track);
    void playPitchbend(Context& c);
    void playAftertouch(Context& c);
    void playProgramChange(Context& c);
    void playController(Context& c);
    void releaseSustainedVoices(MidiTrack& track);
    void sendToInserts(Context& c);
    void sendToInstrumentNode(Context& c);
    void record(Context& c);
    void sendToMidiOut(Context& c);
    void postNotice(const char* name, const MidiTrack& track, const char* key, double value) const;
    /** "drawKeyboardKey": at once while stopped, once per display frame during playback,
        never during an offline mixdown. */
    void showKey(uint16_t trackNumber, uint8_t key, bool down);

    TrackMediator& mediator_;
    std::mutex stateLock_;
    std::map<uint32_t, std::set<uint32_t>> sustainedVoices_; // track id -> voice ids; guarded by stateLock_
    bool heldKeys_ = false; // pressed keys forbid idling; guarded by stateLock_
    KeyboardKeyNotices keyNotices_;
};

} // namespace tonaro
