#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace tonaro {

class ChunkFile;

/** Reads single facts from a project file without loading it into the song: the song
    length of "HEAD", the audio file names of the audio tracks' "TREG" chunks and the
    instrument ids of the MIDI tracks' "TINF" chunks. The signature is skipped unchecked. */
class ProjectFileScan final {
public:
    using Path = std::filesystem::path;

    /** Seconds; 0 for a missing file or a "HEAD" that is not first, too short or of version 0. */
    static float songLengthSec(const Path& path);
    static std::set<std::string> audioFiles(const Path& path);
    /** Raises "ZipProjectException" for a "TINF" whose size is unreadable or below 44. */
    static std::set<uint32_t> instrumentIds(const Path& path);

private:
    /** Reads the "TREG" after an audio track's "TINF"; false ends the scan. */
    static bool readAudioRegionFiles(ChunkFile& file, uint16_t trackNumber, std::set<std::string>& names);
};

} // namespace tonaro
