#pragma once

#include <cstdint>
#include <memory>

namespace tonaro {

class MidiTrack;

/** What the MIDI-effect rack asks of the model and the engine: the selected MIDI track, undo
    steps, the sequencer's play state and the engine's idle permission. The shared instance
    forwards to the app's services; tests install their own. Any thread. */
class MidiEffectServices {
public:
    virtual ~MidiEffectServices() = default;
    static MidiEffectServices& shared();
    /** nullptr: the app's again. */
    static void install(MidiEffectServices* services);

    /** nullptr when the selected track is no MIDI track. */
    virtual std::shared_ptr<MidiTrack> selectedMidiTrack();
    /** A background save that becomes one undo step. */
    virtual void saveInBackground(int32_t undoType, uint16_t trackNumber);
    virtual bool projectLoading();
    virtual bool sequencerPlaying();
    /** The engine may go idle, or not (and is woken). */
    virtual void setEngineIdleAllowed(bool allowed);
    virtual bool audioUnitExtAvailable();
};

} // namespace tonaro
