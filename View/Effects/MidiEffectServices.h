#pragma once

#include <cstdint>
#include <memory>

namespace tonaro {

class MidiTrack;
class PopupView;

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
    /** The project is performing an undo or a redo. */
    virtual bool undoRedoActive();
    /** Shows the popup in front of the others (on the main thread). */
    virtual void showPopup(std::shared_ptr<PopupView> popup);
    /** Tells the user (the popup shows on the main thread) and answers true while a load or an
        undo or a redo rebuilds the song; the view asks it before an edit it saves. */
    bool refusedWhileRebuilding();
    virtual bool sequencerPlaying();
    /** The engine may go idle, or not (and is woken). */
    virtual void setEngineIdleAllowed(bool allowed);
    virtual bool audioUnitExtAvailable();
};

} // namespace tonaro
