/*
 * Builds one string from several small in-memory chunk files, each made, written and closed on its
 * own, then joined in a fixed order: track, inserts by slot, regions, automation lanes. The
 * two-argument form hands the standard track writer to the three-argument form, which does all the
 * work.
 */
#include "Model/File/TrackBytes.h"

#include <cstdint>
#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectAutomationChunk.h"
#include "Model/File/ProjectEffectChunk.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"

namespace tonaro {
namespace {

constexpr int32_t kTargetsPerTrack = 100;
// Shared by the track, effect and region writers, so their chunks agree on track number 0.
constexpr ProjectTrackChunk::Place kNoPlace{}; // no number, unarmed

/** One chunk written by `write` into memory. */
template <typename Write> std::string chunkOf(Write write) {
    std::string bytes;
    {
        // The inner scope ends the file's life before the string it writes into is returned.
        const std::unique_ptr<ChunkFile> file = ChunkFile::createInMemory(bytes);
        write(*file);
    }
    return bytes;
}

} // namespace

std::string TrackBytes::of(Song& song, TrackTemplate& track) {
    return of(song, track,
              [](ChunkFile& file, Song& s, TrackTemplate& t, const ProjectTrackChunk::Place& place) {
                  // The lambda picks the overload that takes a place; the bare name of an
                  // overloaded function would not convert to the std::function.
                  ProjectTrackChunk::write(file, s, t, place);
              });
}

std::string TrackBytes::of(Song& song, TrackTemplate& track, const TrackChunkWriter& writeTrackChunk) {
    std::string bytes = chunkOf([&](ChunkFile& file) { writeTrackChunk(file, song, track, kNoPlace); });
    // A track without a bus adds no effect chunks.
    if (const auto bus = track.bus()) {
        const auto effects = bus->copyEffectsToArray();
        for (size_t i = 0; i < effects.size(); ++i)
            bytes += chunkOf([&](ChunkFile& file) {
                ProjectEffectChunk::writeEffect(*effects[i], file, int16_t(kNoPlace.trackNumber), uint8_t(i),
                                                song.automator());
            });
    }
    bytes += chunkOf([&](ChunkFile& file) { ProjectRegionChunk::write(file, track, kNoPlace.trackNumber); });

    // Each track owns a block of 100 target ids: track 3 has 300 to 399, so its target 307 is
    // written as 7 and 400 is skipped.
    const int32_t first = int32_t(track.trackNumber()) * kTargetsPerTrack;
    for (const Automator::LaneWithFlags& lane : song.automator().copyAutomationsWithFlags()) {
        if (lane.targetId < first || lane.targetId >= first + kTargetsPerTrack) continue;
        const AutomationLane::Points points = lane.lane->copyPoints();
        bytes += chunkOf([&](ChunkFile& file) {
            ProjectAutomationChunk::write(file, lane, points, uint32_t(lane.targetId - first));
        });
    }
    return bytes;
}

} // namespace tonaro
