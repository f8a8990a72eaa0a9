/*
 * Serves a track's plug-in chunk from memory while its synth is unchanged and writes it anew
 * otherwise. chunkOf() reads the synth's state before and after the writing and keeps the bytes
 * only when both agree.
 */
#include "Model/File/KeptPluginChunks.h"

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectPluginChunk.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"

namespace tonaro {

// The address of a freed synth can be given to a new one, so equal addresses count only while both
// links are alive.
bool KeptPluginChunks::SynthState::sameAs(const SynthState& other) const {
    return trackNumber == other.trackNumber && address == other.address && !synth.expired() &&
           !other.synth.expired() && edits == other.edits;
}

std::optional<KeptPluginChunks::SynthState> KeptPluginChunks::synthStateOf(const MidiTrack& track) {
    const std::shared_ptr<Instrument> instr = track.instr();
    if (!instr || instr->type() != Instrument::kSynth) return std::nullopt;
    const std::shared_ptr<SNSynthTemplate> synth = instr->synth();
    const auto* synthelle = dynamic_cast<const Synthelle*>(synth.get());
    if (!synthelle) return std::nullopt;
    SynthState state;
    state.trackNumber = track.trackNumber();
    state.synth = synth;
    state.address = synth.get();
    state.edits = synthelle->stateEdits();
    return state;
}

ProjectBytes::Piece KeptPluginChunks::write(const MidiTrack& track) {
    std::string bytes;
    auto file = ChunkFile::createInMemory(bytes);
    ProjectPluginChunk::write(*file, track);
    if (bytes.empty()) return nullptr;
    return std::make_shared<const std::string>(std::move(bytes));
}

ProjectBytes::Piece KeptPluginChunks::chunkOf(const std::shared_ptr<TrackTemplate>& track,
                                              const MidiTrack& midiTrack) {
    // Read before the chunk is written: an edit made meanwhile moves the count on.
    std::optional<SynthState> before = synthStateOf(midiTrack);
    // Without a Synthelle there is no edit count to compare, so an entry from an earlier synth is
    // dropped and nothing is kept.
    if (!before) {
        kept_.drop(track.get());
        return write(midiTrack);
    }
    if (ProjectBytes::Piece kept =
            kept_.find(track, [&](const SynthState& state) { return state.sameAs(*before); }))
        return kept;
    ProjectBytes::Piece chunk = write(midiTrack);
    std::optional<SynthState> after = synthStateOf(midiTrack);
    // If the count went from 7 to 8 during the writing, the bytes may hold either state: they are
    // returned for this call, but the next one writes again.
    if (!chunk || !after || !before->sameAs(*after)) {
        kept_.drop(track.get());
        return chunk;
    }
    kept_.keep(track, std::move(*after), chunk);
    return chunk;
}

} // namespace tonaro
