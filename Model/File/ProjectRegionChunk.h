#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Model/File/ProjectLoad.h"

namespace tonaro {

class AudioRegion;
class ChunkFile;
class MidiRegion;
class MidiTrack;
class RegionTemplate;
class SoundLane;
class TrackTemplate;

/** The project file's "TREG" chunk: every region of one track, with each audio region's
    file name and stretch settings or each MIDI region's notes and events. */
class ProjectRegionChunk final {
public:
    static ChunkExtent read(ProjectLoad& load);
    /** Holds the region list's monitor, and each MIDI region's note and event locks while
        writing its content. */
    static void write(ChunkFile& file, TrackTemplate& track);
    /** The chunk with `trackNumber` written for the track's own. */
    static void write(ChunkFile& file, TrackTemplate& track, uint16_t trackNumber);

    /** The stored file name reduced to its last path component; nothing for "", "."
        and "..". */
    static std::optional<std::string> safeAudioFileName(const std::optional<std::string>& stored);

private:
    /** Reads the header into the region; answers its stored size plus the name's bytes. */
    static uint32_t readHeader(ProjectLoad& load, uint16_t headerSize, RegionTemplate& region);
    /** Each reads one region and adds its stored header and block bytes to `accounted`. */
    static void readAudioRegion(ProjectLoad& load, uint16_t headerSize, SoundLane& track, uint32_t& accounted);
    static void readMidiRegion(ProjectLoad& load, uint16_t headerSize, MidiTrack& track, uint32_t& accounted);
    static void findSound(ProjectLoad& load, SoundLane& track, AudioRegion& region, const std::string& fileName,
                          float fileTempo);
    static void readNotes(ProjectLoad& load, MidiRegion& region, uint32_t blockLeft, uint32_t& recordBytes);
    static void readEvents(ProjectLoad& load, MidiRegion& region, const MidiTrack& track, uint32_t blockLeft,
                           uint32_t& recordBytes);
    static void writeHeader(ChunkFile& file, const RegionTemplate& region);
    static void writeAudioBlock(ChunkFile& file, const AudioRegion& region);
    static void writeMidiBlock(ChunkFile& file, MidiRegion& region);
};

} // namespace tonaro
