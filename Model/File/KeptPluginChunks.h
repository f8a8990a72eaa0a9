#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Model/File/KeptTrackPieces.h"
#include "Model/File/ProjectBytes.h"

namespace tonaro {

class MidiTrack;
class SNSynthTemplate;
class TrackTemplate;

/** The "KMXP" chunks of the tracks that play the synth, kept from one save to the next: a
    chunk is written again only when the track's number or its synth changed, or the synth
    counted an edit of its state, preset name or path (Synthelle::stateEdits()) since. The
    chunks of hosted units are written each time (their own views change their state apart).
    One thread at a time (the project file's writer, under its lock). */
class KeptPluginChunks final {
public:
    /** The track's "KMXP" chunk as the track is now; nothing for a track without one. */
    ProjectBytes::Piece chunkOf(const std::shared_ptr<TrackTemplate>& track, const MidiTrack& midiTrack);
    /** Forgets the tracks that no chunkOf() asked for since the last call: the end of a save. */
    void forgetOthers() { kept_.forgetOthers(); }
    /** Forgets every track: the song is replaced. */
    void clear() { kept_.clear(); }
    size_t keptCount() const { return kept_.size(); }

private:
    struct SynthState {
        uint16_t trackNumber = 0;
        std::weak_ptr<SNSynthTemplate> synth; // the chunk must not keep a replaced synth alive
        const SNSynthTemplate* address = nullptr;
        uint64_t edits = 0;
        bool sameAs(const SynthState& other) const;
    };
    /** The state of the track's synth; nothing when it plays no synth. */
    static std::optional<SynthState> synthStateOf(const MidiTrack& track);
    static ProjectBytes::Piece write(const MidiTrack& track);

    KeptTrackPieces<SynthState> kept_;
};

} // namespace tonaro
