#include "Model/File/TrackBytes.h"

#include <cstdint>
#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/File/ChunkFile.h"
#include "Model/File/ProjectAutomationChunk.h"
#include "Model/File/ProjectEffectChunk.h"
#include "Model/File/ProjectRegionChunk.h"
#include "Model/File/ProjectTrackChunk.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"

namespace tonaro {
namespace {

constexpr size_t kChunkHeader = 8;                   // id and size
constexpr size_t kTrackNumberInTrack = kChunkHeader; // "TINF": number, kind, name, instrument, colour, mute, solo, armed
constexpr size_t kArmedAfterName = 10;               // instrument, colour, mute and solo come first
constexpr size_t kBusInEffect = kChunkHeader + 4;    // "EFFX": offset, code, bus
constexpr size_t kTrackNumberInRegions = kChunkHeader + 2; // "TREG": header size, number
constexpr size_t kTargetInLane = kChunkHeader + 2;   // "AUTO": type, target
constexpr int32_t kTargetsPerTrack = 100;

/** One chunk written by `write` into memory. */
template <typename Write> std::string chunkOf(Write write) {
    std::string bytes;
    {
        const std::unique_ptr<ChunkFile> file = ChunkFile::createInMemory(bytes);
        write(*file);
    }
    return bytes;
}

/** Overwrites the bytes at `at` with `value` as the chunk writer writes it. */
template <typename Value> void replaceAt(std::string& chunk, size_t at, Value value) {
    const std::string written = chunkOf([&](ChunkFile& file) { file.write(value); });
    if (at + written.size() <= chunk.size()) chunk.replace(at, written.size(), written);
}

std::string trackChunk(Song& song, TrackTemplate& track) {
    std::string chunk = chunkOf([&](ChunkFile& file) { ProjectTrackChunk::write(file, song, track); });
    replaceAt(chunk, kTrackNumberInTrack, uint16_t(0));
    // The name's count and units sit between the kind and the instrument.
    const size_t nameAt = kTrackNumberInTrack + 3;
    if (nameAt + 2 <= chunk.size()) {
        const size_t units = ChunkFile::stringUnits(track.name());
        replaceAt(chunk, nameAt + 2 + 2 * units + kArmedAfterName, false);
    }
    return chunk;
}

} // namespace

std::string TrackBytes::of(Song& song, TrackTemplate& track) {
    const uint16_t number = track.trackNumber();
    std::string bytes = trackChunk(song, track);
    if (const auto bus = track.bus()) {
        const auto effects = bus->copyEffectsToArray();
        for (size_t i = 0; i < effects.size(); ++i) {
            std::string chunk = chunkOf([&](ChunkFile& file) {
                ProjectEffectChunk::writeEffect(*effects[i], file, int16_t(number), uint8_t(i), song.automator());
            });
            replaceAt(chunk, kBusInEffect, int16_t(0));
            bytes += chunk;
        }
    }
    std::string regions = chunkOf([&](ChunkFile& file) { ProjectRegionChunk::write(file, track); });
    replaceAt(regions, kTrackNumberInRegions, uint16_t(0));
    bytes += regions;

    const int32_t first = int32_t(number) * kTargetsPerTrack;
    for (const Automator::LaneWithFlags& lane : song.automator().copyAutomationsWithFlags()) {
        if (lane.targetId < first || lane.targetId >= first + kTargetsPerTrack) continue;
        const AutomationLane::Points points = lane.lane->copyPoints();
        std::string chunk = chunkOf([&](ChunkFile& file) { ProjectAutomationChunk::write(file, lane, points); });
        replaceAt(chunk, kTargetInLane, uint32_t(lane.targetId - first));
        bytes += chunk;
    }
    return bytes;
}

} // namespace tonaro
