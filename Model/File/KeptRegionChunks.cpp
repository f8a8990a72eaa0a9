/*
 * Reuses a track's region chunk as long as nothing it contains has changed. chunkOf() first
 * compares the kept state with the live track; on a difference it takes a snapshot, writes the
 * chunk, takes a second snapshot and keeps the bytes only if the two agree. Regions and sounds are
 * remembered by address plus weak link, so that keeping a chunk does not prolong their lives. The
 * regions' lock guards each comparison and snapshot separately.
 */
#include "Model/File/KeptRegionChunks.h"

#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Sync.h"

namespace tonaro {

namespace {

bool sameParams(const SNStretchParams& a, const SNStretchParams& b) {
    return a.pitch == b.pitch && a.stretch == b.stretch && a.formantShift == b.formantShift &&
           a.formantOrder == b.formantOrder && a.algo == b.algo;
}

} // namespace

// A null address on both sides means that the region has no sound, which needs no live object to
// match.
bool KeptRegionChunks::AudioState::sameAs(const AudioState& other) const {
    // The sound read now is alive; the one read before may be gone and its address reused.
    return address == other.address && (address == nullptr || !sound.expired()) &&
           pathVersion == other.pathVersion && tempo == other.tempo &&
           missingFileName == other.missingFileName && inPoint == other.inPoint &&
           sameParams(params, other.params) && autoStretch == other.autoStretch;
}

bool KeptRegionChunks::RegionState::sameAs(const RegionState& other) const {
    if (audio.has_value() != other.audio.has_value() || (audio && !audio->sameAs(*other.audio))) return false;
    // The region read now is alive; the one read before may be gone and its address reused.
    return address == other.address && !region.expired() && pos == other.pos && length == other.length &&
           attack == other.attack && release == other.release && gain == other.gain && mute == other.mute &&
           name == other.name && edits == other.edits;
}

// Compares by position, so the same regions in another order count as a change.
bool KeptRegionChunks::TrackState::sameAs(const TrackState& other) const {
    if (trackNumber != other.trackNumber || regions.size() != other.regions.size()) return false;
    for (size_t i = 0; i < regions.size(); ++i)
        if (!regions[i].sameAs(other.regions[i])) return false;
    return true;
}

bool KeptRegionChunks::read(const RegionTemplate& region, RegionState& s) {
    // Read before the content: a change made while it is written moves them on.
    if (const auto* midi = dynamic_cast<const MidiRegion*>(&region)) {
        s.edits = midi->editCount().count();
    } else if (const AudioRegion* audio = asAudioRegion(&region)) {
        AudioState a;
        // Held during the read so that path version, tempo and address come from one living sound,
        // even if the region is given another meanwhile.
        const std::shared_ptr<SNSound> sound = audio->sound();
        if (sound) {
            a.pathVersion = sound->pathVersion();
            a.tempo = sound->tempo();
        }
        a.sound = sound;
        a.address = sound.get();
        a.missingFileName = audio->missingFileName();
        a.inPoint = audio->inPoint();
        a.params = audio->elastiqueParams();
        a.autoStretch = audio->autoStretch();
        s.audio = std::move(a);
    } else {
        return false;
    }
    s.address = &region;
    s.pos = region.pos();
    s.length = region.length();
    s.attack = region.attackTicks();
    s.release = region.releaseTicks();
    s.gain = region.gain();
    s.mute = region.mute();
    s.name = region.name();
    return true;
}

std::optional<KeptRegionChunks::TrackState> KeptRegionChunks::stateOf(TrackTemplate& track) {
    TrackState state;
    state.trackNumber = track.trackNumber();
    // Held for the whole loop, so that the list keeps its size and its regions while they are
    // read.
    platform::MonitorGuard lock(track.regionsLock());
    state.regions.resize(track.regions().size());
    for (size_t i = 0; i < state.regions.size(); ++i) {
        const std::shared_ptr<RegionTemplate>& region = track.regions()[i];
        // A single region of another kind leaves the whole track without a state, as its changes
        // could not be noticed by comparing.
        if (!read(*region, state.regions[i])) return std::nullopt;
        state.regions[i].region = region;
    }
    return state;
}

// Compares the live regions one by one without building a second TrackState and stops at the first
// difference.
bool KeptRegionChunks::TrackState::matches(TrackTemplate& track) const {
    if (track.trackNumber() != trackNumber) return false;
    platform::MonitorGuard lock(track.regionsLock());
    if (track.regions().size() != regions.size()) return false;
    for (size_t i = 0; i < regions.size(); ++i) {
        RegionState now;
        // The kept state must stand on the left: read() sets no weak link in now, so its region
        // counts as expired and now.sameAs() would be false for every region.
        if (!read(*track.regions()[i], now) || !regions[i].sameAs(now)) return false;
    }
    return true;
}

ProjectBytes::Piece KeptRegionChunks::write(TrackTemplate& track) {
    std::string bytes;
    auto file = ChunkFile::createInMemory(bytes);
    ProjectRegionChunk::write(*file, track);
    return std::make_shared<const std::string>(std::move(bytes));
}

ProjectBytes::Piece KeptRegionChunks::chunkOf(const std::shared_ptr<TrackTemplate>& track) {
    {
        // Held for this check only; matches() and stateOf() take the lock again for themselves.
        platform::MonitorGuard lock(track->regionsLock());
        if (track->regions().empty()) return nullptr;
    }
    if (ProjectBytes::Piece kept =
            kept_.find(track, [&](const TrackState& state) { return state.matches(*track); }))
        return kept;
    std::optional<TrackState> before = stateOf(*track);
    if (!before) {
        kept_.drop(track.get());
        return write(*track);
    }
    ProjectBytes::Piece chunk = write(*track);
    // Kept only when nothing the chunk holds moved while it was written.
    std::optional<TrackState> after = stateOf(*track);
    // A note edit during the writing, say count 12 before and 13 after, leaves open which notes
    // the bytes hold. They are returned for this call but not kept, and an older entry goes too.
    if (!after || !before->sameAs(*after)) {
        kept_.drop(track.get());
        return chunk;
    }
    kept_.keep(track, std::move(*after), chunk);
    return chunk;
}

} // namespace tonaro
