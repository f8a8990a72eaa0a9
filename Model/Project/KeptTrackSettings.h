#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Model/Project/Chord.h"
#include "Pixwell/Nodes/PWColor.h"

namespace tonaro {

class Song;
class TrackTemplate;

/** The settings of one track that undo and redo of the project keep across the reload:
    mixer, colour and notes for every track; envelope, arpeggio, MIDI routing, pads and the
    synth sound for a MIDI track; the input and monitoring for an audio track. Also the
    rules that line the kept records up with the reloaded tracks when the undone change
    added or removed a track. */
class KeptTrackSettings final {
public:
    /** Which setting the undone change itself concerned on its track; that one stays as read. */
    struct Exceptions {
        bool pan = false;
        bool volume = false;
        bool instrument = false;
        /** The undone step recorded automation: the synths' sounds stay as read, since their
            knobs were moved into the lanes without a step of their own. */
        bool recordedAutomation = false;
    };

    /** The track's settings now (pad lists copied under their locks). */
    static KeptTrackSettings capture(TrackTemplate& track);
    /** Applies the settings; a track of another kind gets only the mixer, colour and notes. */
    void applyTo(TrackTemplate& track, const Exceptions& exceptions, double tempo) const;

    /** For reloaded tracks 1..trackCount the index of the record each gets, -1 for none:
        a track reappearing at `changedTrack` keeps the values from the file, a track gone
        from there skips its record, and tracks beyond the records get nothing. */
    static std::vector<int> recordIndexForTracks(uint16_t trackCount, size_t recordCount,
                                                 uint16_t changedTrack, bool trackReappears,
                                                 bool trackDisappears);
    /** The number of the track to select after the reload when `selected` was selected. */
    static uint16_t selectedTrackAfterReload(uint16_t selected, uint16_t trackCount, uint16_t changedTrack,
                                             bool trackReappears, bool trackDisappears);

    bool isMidi() const { return isMidi_; }

private:
    void applyMidiSettingsTo(TrackTemplate& track, const Exceptions& exceptions, double tempo) const;
    void applyAudioSettingsTo(TrackTemplate& track) const;

    bool isMidi_ = false;
    bool isAudio_ = false;
    bool mute_ = false;
    bool solo_ = false;
    bool armed_ = false;
    float pan_ = 0.0f;
    float volume_ = 1.0f;
    PWColor color_;
    std::string textNotes_;

    // MIDI tracks
    float attackDuration_ = 0.0f;
    float releaseDuration_ = 0.0f;
    uint16_t arpGrid_ = 0; // 0: no enabled arpeggiator
    uint8_t arpTuplet_ = 0;
    uint32_t midiInPort_ = 0;
    uint8_t midiInChannel_ = 0;
    uint8_t midiOutPort_ = 0;
    uint8_t midiOutChannel_ = 0;
    bool midiThru_ = false;
    std::vector<uint8_t> drumPads_;
    std::vector<ChordKeys> chordPads_;
    std::vector<ChordKeys> chordButtons_;
    std::optional<std::vector<uint8_t>> presetData_; // only for a built-in synth
    std::optional<std::string> presetName_;
    std::optional<std::string> presetPath_;

    // Audio tracks
    int32_t inputType_ = 0;
    uint32_t inputId_ = 0;
    bool stereo_ = false;
    bool monitoring_ = false;
};

} // namespace tonaro
